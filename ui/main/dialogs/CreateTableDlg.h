#pragma once

#include "db/NameValueList.h"
#include "schema/CreateTableDialog.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TTableCreateExecuteForm;

//! The create-table dialog: schema, name, columns (type, default, not null, key, auto
//! increment) and indexes; shows the statements and runs them through the kind's table
//! creator. In the read-only variant it shows a table's structure.
class TCreateTableDlg : public QDialog, public TCreateTableDialog {
    Q_OBJECT
public:
    explicit TCreateTableDlg(QWidget *parent = nullptr);
    ~TCreateTableDlg() override;

    void SetViewOnly(bool viewOnly);
    //! The creator of the target kind (not owned): type names, the optional columns, the modes.
    void SetCreator(TTableCreator *creator);
    void SelectSchema(const QString &name);
    void SetTableName(const QString &name);
    QString GetTableName() const;
    //! name=type list (not owned) for FillFromSourceFields.
    void SetSourceFields(const TNameValueList *fields) { sourceFields_ = fields; }
    void FillFromSourceFields();
    void FillFromTableInfo(const TTableInfo &info);
    //! Checks the input in order; false after showing the first problem.
    bool Validate();
    //! The description the grids describe.
    std::unique_ptr<TTableInfo> BuildTableInfo() const;
    //! The statements the creator writes for the grids.
    QString BuildSQLText();
    bool Created() const { return created_; }
    TTableCreateExecuteForm *ExecuteForm() const { return executeForm_; }

    // TCreateTableDialog
    void SetDictionary(TDBDictionary *dictionary) override;
    void SetTableCreator(TTableCreator *creator) override { SetCreator(creator); }
    bool ShowForTableInfo(TTableInfo &info) override;
    bool ShowForFields(const QString &tableName, const TNameValueList &fields) override;
    QString GetCreatedTableName() const override { return createdName_; }

    //! Column grid positions.
    enum Column { colName, colType, colDefault, colNotNull, colPrimaryKey, colAutoIncrement };

private:
    void AddColumnRow(int row, const QString &name, const QString &type, const QString &defaultValue, bool notNull, bool primaryKey,
                      bool autoIncrement);
    //! A row of a grid made read-only (view only) or editable again.
    void LockRow(QTableWidget *grid, int row);
    void AddIndexRow(int row, const QString &name, const QString &columns, bool unique);
    QString UniqueName(const QString &name, int beforeRow) const;
    QString CellText(int row, int column) const;
    bool Checked(int row, int column) const;
    void SetChecked(int row, int column, bool on);
    QString TypeText(int row) const;
    void SetTypeText(int row, const QString &type);
    void ModeChanged();
    void InsertRow(QTableWidget *grid);
    void DeleteRow(QTableWidget *grid);
    void ViewSQL();
    void ViewForm();
    void Ok();
    void Fail(const QString &message, QWidget *focus, int row = -1, int column = -1);

    TTableCreator *creator_ = nullptr;
    TDBDictionary *dictionary_ = nullptr;
    const TNameValueList *sourceFields_ = nullptr;
    TNameValueList detectedTypes_;
    //! Column = the default it was given as an expression of the destination's SQL (translated
    //! from the source's); written as it is while the user leaves it unchanged.
    TNameValueList expressionDefaults_;
    TTableCreateExecuteForm *executeForm_;
    bool viewOnly_ = false;
    bool created_ = false;
    QString createdName_;

    QLabel *lblSchema_;
    QComboBox *cbbSchema_;
    QLineEdit *edtTableName_;
    QComboBox *cbbFieldType_;
    QTabWidget *pages_;
    QTableWidget *grdColumns_;
    QTableWidget *grdIndexes_;
    QWidget *columnButtons_;
    QWidget *indexButtons_;
    QStackedWidget *views_;
    QPlainTextEdit *memSQL_;
    QToolButton *btnViewForm_;
};
