#pragma once
// The source table page: schema, "Show Views" and table of the source database.

#include "session/SessionObjectFactory.h"
#include "ui/wizard/DataConvertController.h"
#include "ui/wizard/DataConvertView.h"
#include "ui/wizard/UIPackage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TTableSourceOptions;

//! The schema part of a source page: its label, list and "Show Views".
class TSourceSchemaUIPackage : public TUIPackage {
public:
    void Bind(QWidget *form) override;

    QLabel *lblSourceSchema = nullptr;
    QComboBox *cbbSourceSchema = nullptr;
    QCheckBox *chkShowViews = nullptr;
};

class TTableSourceUIPackage : public TSourceSchemaUIPackage, public TTypedWizardPart {
public:
    void Bind(QWidget *form) override;
    void SetPartTypes(const QString & /*type*/, const QString &setType) override { SetType = setType; }

    QLabel *lblSourceTable = nullptr;
    QComboBox *cbbSourceTable = nullptr;
    QPushButton *btnShowSourceTableData = nullptr;
    QString SetType;
};

//! The schema list and "Show Views" of a source page. A database without schemas hides the
//! list and its label.
class TSourceSchemaView : public TDataConvertView {
    Q_OBJECT
public:
    explicit TSourceSchemaView(TSourceSchemaUIPackage *package);

    //! Fills the list from the source dictionary and chooses its preferred (or current) schema.
    void FillSchemas();
    QString Schema() const;
    //! Chooses a schema; a schema the list lacks gives the message and no choice.
    void SetSchema(const QString &schema);
    bool ShowViews() const;
    void SetShowViews(bool show);
    //! The tables of the chosen schema, then its views when "Show Views" is checked.
    QStringList ListTables() const;
    //! The schema check: a list with entries needs a schema.
    bool CheckSchema();

signals:
    //! The schema or "Show Views" changed (before the page reports a change).
    void SchemaChanged();

private:
    TSourceSchemaUIPackage *schemaPackage_;
};

class TTableSourceView : public TSourceSchemaView {
    Q_OBJECT
public:
    explicit TTableSourceView(TTableSourceUIPackage *package);

    //! Fills the table list anew for the schema and keeps the chosen table when still there.
    void FillTables();
    QString Table() const;
    //! Chooses a table; a table the list lacks gives the message and no choice.
    void SetTable(const QString &table);
    //! Chooses the table when the list has it; false, and no message, when it does not.
    bool ChooseTableQuietly(const QString &table);
    bool CheckTable();

private:
    TTableSourceUIPackage *package_;
};

class TTableSourceController : public TDataConvertController {
public:
    void SaveToOptions() override;
    void LoadFromOptions() override;
    std::unique_ptr<TDataConvertView> CreateView() override;
    bool CheckPage() override;

    TTableSourceOptions *TableOptions() const;
    TTableSourceView *TableView() const { return static_cast<TTableSourceView *>(View.get()); }
};
