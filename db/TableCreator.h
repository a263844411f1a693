#pragma once

#include "db/DBHelper.h"
#include "db/TableInfo.h"
#include "platform/RttiUtil.h"

#include <QString>
#include <QStringList>
#include <memory>

class TSqlExecutor;

//! The line that reports an object whose name changed on its way into the destination:
//! "Renamed in the destination: " + what + " \"old\" -> \"new\" (" + why + ")".
QString RenameNote(const QString &what, const QString &oldName, const QString &newName, const QString &why);

//! One column as a table creator writes its clause; refilled for every column.
struct TFieldInfo {
    //! Destination column name after truncation and de-duplication.
    QString FieldName;
    //! Database type text; the creator's default type when empty.
    QString DataType;
    bool NotNull = false;
    bool PrimaryKey = false;
    bool AutoIncrement = false;
    //! Trimmed default value text; empty means none.
    QString DefaultValue;
    //! DefaultValue is an expression in the destination's SQL, written as it is.
    bool DefaultIsExpression = false;
};

//! What of the source's design a created table carries besides its columns, key and indexes.
struct TDesignRules {
    //! Columns the source requires (not null) are made NOT NULL.
    bool NotNulls = false;
    //! Table and column descriptions become comments.
    bool Comments = false;
    //! Columns keep their default values (translated from the source's expressions).
    bool Defaults = true;
    //! Validation rules become check constraints once the rows are in.
    bool Checks = false;
};

//! Writes the CREATE TABLE and CREATE INDEX text of one database kind from a table description
//! and runs it; also cleans and checks the names a user types. Created by name ("U" + kind +
//! "TableCreator.T" + kind + "TableCreator").
class TTableCreator : public TObject {
public:
    ~TTableCreator() override;

    virtual void BeforeExecute() {}
    virtual void AfterExecute() {}
    virtual QString GetQualifiedTableName() const;
    //! The type as the kind's DDL writes it.
    virtual QString GetFieldTypeText(const QString &dataType) const { return dataType; }
    //! The DEFAULT clause of the current column.
    virtual QString GetDefaultClause() const = 0;
    virtual QString GetAutoIncrementClause() const = 0;
    virtual QString GetTableSuffix() const { return {}; }
    //! False when index names get the table name appended (names are unique per schema there).
    virtual bool KeepIndexNames() const { return true; }
    virtual void SetExecutor(TSqlExecutor *executor) { Executor = executor; }
    virtual int GetMaxTableNameLength() const { return 255; }
    //! Also the limit of index and constraint names.
    virtual int GetMaxFieldNameLength() const { return 255; }
    virtual QString AdjustName(const QString &name) const { return name; }
    //! How long a name is for the kind's limits (characters here; Oracle counts bytes).
    virtual qsizetype NameSize(const QString &name) const { return name.size(); }
    //! An index or constraint name the kind accepts unquoted, made from a name that has been
    //! reduced to letters, digits and "_".
    virtual QString ValidIdentifier(const QString &name) const { return name; }
    virtual bool SupportsAutoIncrement() const { return false; }
    virtual bool SupportsDefaultValue() const { return true; }
    virtual bool SupportsNotNull() const { return true; }
    virtual bool SupportsIndexes() const { return true; }
    //! The kind keeps comments on tables and columns.
    virtual bool SupportsComments() const { return false; }
    //! The longest comment the kind keeps, in bytes as NameSize counts them.
    virtual int GetMaxCommentLength() const { return 0; }

    //! The description to create (not owned).
    void SetTableInfo(TTableInfo *info) { TableInfo = info; }
    //! Derives the not-null set and builds CreateSQL and IndexSQL.
    void BuildSQL();
    //! Builds and runs the CREATE TABLE; the index statements wait for CreateIndexes.
    bool CreateTable();
    //! Runs the index statements of the last build in order; each one that fails is named with
    //! the database's message, and the run fails once all have been tried.
    void CreateIndexes();
    bool CreateTableAndIndexes();
    //! Runs SQL the user edited.
    bool ExecuteSQL(const QString &sql);
    //! CreateSQL, the comment and the index statements, each ended by ";" and a line break: a
    //! script.
    QString GetSQLText() const;
    QString CleanTableName(const QString &name) const;
    QString CleanFieldName(const QString &name) const;
    //! A message when the name cannot be used as it is, else empty.
    QString CheckTableName(const QString &name) const;
    QString CheckFieldName(const QString &name) const;
    QString CheckIndexName(const QString &name) const;

    //! The name as the destination will hold it once quoted (a double quote becomes "_").
    QString HeldName(const QString &name) const;

    //! A RenameNote per column, index and key of the last build whose name is not the source's
    //! (cut to the limit, made unique, characters replaced); written to the log at warning level
    //! when the table is created, so each renamed object is reported once.
    QStringList Renames;
    //! The CREATE TABLE text built last.
    QString CreateSQL;
    //! The CREATE INDEX statements built last.
    QStringList IndexSQL;
    //! What of the source's design the table carries (session options; none by default).
    TDesignRules Rules;
    //! The COMMENT statements built last, run right after the CREATE TABLE.
    QStringList CommentSQL;
    //! What of the source's design the last build changes or leaves out, one line each; logged
    //! as warnings when the table is created.
    QStringList DesignNotes;
    //! Why indexes of the description get no statement (on the column list of the key or of an
    //! earlier index): CreateIndexes logs them as warnings.
    QStringList LeftOutIndexes;
    //! Characters removed from names: the double quote and brackets.
    QStringList QuoteChars;
    //! Characters removed from names.
    QStringList RemovedChars;
    //! Texts replaced by "_" in names.
    QStringList ReplacedChars;
    //! Full-width parentheses, replaced by "_".
    QStringList WideReplacedChars;
    //! The description to create (not owned).
    TTableInfo *TableInfo = nullptr;
    //! Refilled per column.
    std::unique_ptr<TFieldInfo> FieldInfo;
    //! Runs the statements (not owned).
    TSqlExecutor *Executor = nullptr;
    //! The kind's dialect.
    std::unique_ptr<TDBHelper> Helper;
    //! Destination column names after truncation and de-duplication, in column order.
    QStringList FieldNames;
    //! The description's not-null flags are the user's choices (the create-table dialog) and
    //! stand; otherwise only keys are made NOT NULL, as for tables created without a dialog.
    bool KeepNotNulls = false;
    //! Type of a column that has none.
    QString DefaultType;
    //! Type names the create-table dialog offers.
    QStringList TypeNames;
    //! The dialog's field-type modes after "Auto Detect".
    QStringList TypeModes;
    //! The kind's large-object type names.
    QStringList LobTypes;

    //! The name cut to at most max by NameSize, never inside a character.
    QString FitName(const QString &name, int max) const;
    //! ALTER TABLE text giving schema.table a foreign key over columns that refers to refColumns
    //! of refSchema.refTable (pair by pair), named "fk_" and the relationship's name made unique
    //! in the schema; ON DELETE CASCADE when deletes cascade.
    QString ForeignKeySQL(const QString &schema, const QString &table, const QStringList &columns, const QString &refSchema,
                          const QString &refTable, const QStringList &refColumns, const QString &relationship, bool cascadeDelete) const;
    //! ALTER TABLE text giving schema.table a unique key over columns (a foreign key may refer to
    //! a primary or unique key only, not to a unique index).
    QString UniqueKeySQL(const QString &schema, const QString &table, const QStringList &columns) const;
    //! ALTER TABLE text giving schema.table a check constraint on condition (in the kind's SQL),
    //! named "ck_" + table + "_" + what, made unique in the schema.
    QString CheckSQL(const QString &schema, const QString &table, const QString &what, const QString &condition) const;
    //! The name cut to at most max like FitName; a name that must be cut ends in "_" and a mark
    //! of its whole text, so names that differ only beyond the limit stay apart, in this run and
    //! in every later one.
    QString FitMarkedName(const QString &name, int max) const;

protected:
    //! Fills the lists and the helper; the kinds call it from their constructors once their
    //! overrides are in place.
    void Construct();
    virtual std::unique_ptr<TDBHelper> CreateHelper() const = 0;
    virtual void InitTypeNames() = 0;
    virtual void InitLobTypes() = 0;

private:
    void BuildNotNulls();
    void BuildFieldNames();
    void BuildCreateSQL();
    void BuildIndexSQL();
    void BuildCommentSQL();
    //! Runs CommentSQL; a refused comment is a warning.
    void CreateComments();
    //! An identifier written without quotes: only letters, digits and "_" are kept.
    static QString PlainIdentifier(const QString &name);
    //! An index or constraint name within the kind's rules and limit.
    QString GeneratedName(const QString &name) const;
    //! GeneratedName made unique in the table's schema: index and constraint names share one
    //! namespace per schema, so a name cut to the limit carries a mark of its whole text, and a
    //! name another table of the schema took in this process gets a number.
    QString SchemaUniqueName(const QString &name) const;
    QString SchemaUniqueName(const QString &name, const QString &schema, const QString &table) const;
    QString CheckName(const QString &name, const QString &what, int maxLength) const;
    //! Why a generated index or key name is not the one wanted.
    QString NameRule() const;
    void LogRenames() const;
    QString StripChars(const QString &name) const;
    QString ReplaceChars(QString name) const;
};
