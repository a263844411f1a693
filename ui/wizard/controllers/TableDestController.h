#pragma once
// The destination table page: schema, table, load type, update key and "Save To".

#include "ui/wizard/DataConvertController.h"
#include "ui/wizard/DataConvertView.h"
#include "ui/wizard/UIPackage.h"

class QComboBox;
class QLabel;
class QToolButton;
class TFileNameEdit;
class TRadioGroup;
class TSourceOptions;
class TTableDestOptions;

//! The destination schema's label and list.
class TDestSchemaUIPackage : public TUIPackage {
public:
    void Bind(QWidget *form) override;

    QLabel *lblDestSchema = nullptr;
    QComboBox *cbbDestSchema = nullptr;
};

class TTableDestUIPackage : public TDestSchemaUIPackage {
public:
    void Bind(QWidget *form) override;

    QComboBox *cbbDestTable = nullptr;
    QToolButton *btnNewTable = nullptr;
    QToolButton *btnRefreshTables = nullptr;
    QComboBox *cbbLoadType = nullptr;
    QLabel *lblUpdateKey = nullptr;
    QComboBox *cbbUpdateKey = nullptr;
    TRadioGroup *rgSaveTo = nullptr;
    QLabel *lblSqlFile = nullptr;
    TFileNameEdit *edtSqlFile = nullptr;
    QLabel *lblEncoding = nullptr;
    QComboBox *cbbEncoding = nullptr;
};

//! Fills a destination schema list: hidden with its label when the database has no schemas.
void FillDestSchemas(QLabel *label, QComboBox *list);
//! Chooses a schema of the list; the first one when the list lacks it. A schema a loaded
//! session names is never replaced by another (Replace would empty another schema's table):
//! when the list lacks it, the page says so and is left without a choice.
void ChooseDestSchema(QComboBox *list, const QString &schema, bool fromSession = false);
//! The destination schema check: a list with entries needs a choice.
bool CheckDestSchema(QComboBox *list);

class TTableDestView : public TDataConvertView {
    Q_OBJECT
public:
    explicit TTableDestView(TTableDestUIPackage *package);

    QString Schema() const;
    void SetSchema(const QString &schema);
    //! Fills the table list for the schema; keeps the chosen table when it is still there.
    void FillTables();
    QString Table() const;
    void SetTable(const QString &table);
    //! Chooses the table named so without regard to case; false when there is none.
    bool ChooseTableLike(const QString &name);
    //! The table's key columns first, then its other fields; for Update and Upsert the table's
    //! one-column primary key is chosen, else none.
    void FillUpdateKeys();
    QString LoadType() const;
    void SetLoadType(const QString &type);
    QString UpdateKey() const;
    void SetUpdateKey(const QString &key);
    QString SaveTo() const;
    void SetSaveTo(const QString &saveTo);
    QString SqlFile() const;
    void SetSqlFile(const QString &name);
    QString Encoding() const;
    void SetEncoding(const QString &encoding);
    bool CheckTable();

    TTableDestUIPackage *Package() const { return package_; }

private:
    void ShowModeControls();
    //! Update and Upsert with no key chosen yet take the primary key.
    void ChoosePrimaryKey();

    TTableDestUIPackage *package_;
    //! The destination table's primary key when it is one column.
    QString primaryKey_;
};

class TTableDestController : public TDataConvertController {
public:
    void SaveToOptions() override;
    void LoadFromOptions() override;
    std::unique_ptr<TDataConvertView> CreateView() override;
    bool CheckPage() override;

    //! The source page changed: the table named like the source's default destination name
    //! is chosen when there is one, and the page reports a change. A table chosen so for the
    //! previous source is let go when the new source has none.
    void SourceChanged();
    //! "Create New Table": the create-table dialog for the source, then the new table chosen.
    void CreateNewTable();
    //! "View": the SQL file, or the table's rows.
    void ViewData();

    TTableDestOptions *DestOptions() const;
    TTableDestView *DestView() const { return static_cast<TTableDestView *>(View.get()); }
    //! The source the destination is made for (borrowed).
    TSourceOptions *SourceOptions = nullptr;

private:
    //! The table SourceChanged chose for the source, empty when the user's own.
    QString derivedTable_;
};
