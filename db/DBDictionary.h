#pragma once

#include "db/DBHelper.h"
#include "db/NameValueList.h"
#include "db/Relationship.h"
#include "db/TableInfo.h"
#include "platform/RttiUtil.h"
#include "platform/data/FieldType.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class TConnection;
class TMetaData;

//! The columns `select *` of a table gives: names in order with their data types.
struct TResultColumns {
    QStringList Names;
    QList<TFieldType> Types;
};

//! The catalogue reader of one connection: schemas, tables, views, and the columns, indexes and
//! keys of a table. The main window's trees, the session pages, the type mapper and the table
//! creators read the catalogue only through it. The kinds derive from TUniDBDictionary and are
//! created by name ("UAccessDBDictionary.TAccessDBDictionary").
class TDBDictionary : public TObject {
public:
    TDBDictionary();
    ~TDBDictionary() override;

    //! Columns into the description: names, type texts, not-null flags, defaults.
    virtual void GetFields(const QString &schema, const QString &table, TTableInfo &info);
    //! Indexes into the description: column lists and uniqueness.
    virtual void GetIndexes(const QString &schema, const QString &table, TTableInfo &info);
    //! Primary-key columns into the description; none in the base.
    virtual void GetConstraints(const QString &schema, const QString &table, TTableInfo &info);
    //! A schema or table name as the kind's catalogue expects it.
    virtual QString NormalizeName(const QString &name) const;
    //! user@server:port:database of the connection.
    virtual QString GetConnectionDescription() const = 0;
    virtual QStringList GetSchemas() = 0;
    //! The schema unqualified names belong to; empty when the kind has none or on any error.
    virtual QString GetCurrentSchema() = 0;
    virtual QStringList GetTables(const QString &schema) = 0;
    virtual QStringList GetViews(const QString &schema) = 0;
    //! Column = database type text, for the session's table structure; empty for a table that
    //! does not exist.
    TNameValueList GetDBFieldTypes(const QString &schema, const QString &table);
    //! Columns, indexes and keys of a table.
    virtual std::unique_ptr<TTableInfo> GetTableInfo(const QString &schema, const QString &table);
    //! The result columns of `select * from` the table (a query that returns no row); fails with
    //! the database's message when the table cannot be read.
    TResultColumns GetResultColumns(const QString &schema, const QString &table);
    //! Columns that alone form a unique index: the update keys offered to the user.
    virtual QStringList GetUniqueKeyColumns(const QString &schema, const QString &table);
    virtual QString GetDropTableSQL(const QString &schema, const QString &table) const;
    //! The relationships between the tables of the schema; none for kinds that do not keep any.
    virtual std::vector<TRelationship> GetRelationships(const QString &schema);

    //! Binds the connection (not owned) and creates the helper of its provider's kind.
    void SetConnection(TConnection *connection);
    TConnection *GetConnection() const { return Connection; }
    //! The connection's provider name ("Access", "Oracle"), also the kind's display name.
    QString GetProviderName() const;
    //! False for kinds without schemas (Access, SQLite, DBF): schema controls are hidden then.
    bool SupportsSchemas() const;
    QString GetDatabaseName() const;
    QString GetQualifiedName(const QString &schema, const QString &table) const;
    QString GetSelectAllSQL(const QString &schema, const QString &table) const;
    QString GetCountSQL(const QString &schema, const QString &table) const;
    //! The result column names of the table; empty, never an error, when it cannot be read.
    QStringList GetFieldNames(const QString &schema, const QString &table);

    //! While one lives, what is read of a table (types, description, result columns) is kept and
    //! served again until a statement that may change the catalogue runs on the connection. A
    //! run holds one, so that each table's catalogue is read once however often its items ask;
    //! outside runs every call reads afresh (another program may have changed the table).
    class TCacheScope {
    public:
        explicit TCacheScope(TDBDictionary &dictionary);
        ~TCacheScope();
        TCacheScope(const TCacheScope &) = delete;
        TCacheScope &operator=(const TCacheScope &) = delete;

    private:
        TDBDictionary &dictionary_;
    };
    bool CanUseRecordCount(const QString &sql) const;
    TDBHelper &GetHelper() const;

    //! The kind's connection (not owned).
    TConnection *Connection = nullptr;
    //! The schema last chosen in the main window's tree; written and read by the window only.
    QString PreferredSchema;
    //! The table selected in that tree; empty when none.
    QString SelectedTable;
    //! The dialect of the connection's kind.
    std::unique_ptr<TDBHelper> Helper;

protected:
    //! Columns, indexes and keys of a table, read by the kind's GetFields, GetIndexes and
    //! GetConstraints.
    std::unique_ptr<TTableInfo> ReadTableInfo(const QString &schema, const QString &table);
    //! Column = database type text, read from the catalogue.
    virtual TNameValueList ReadDBFieldTypes(const QString &schema, const QString &table);
    //! A metadata reader of the kind on this connection with the schema and table restrictions.
    std::unique_ptr<TMetaData> OpenMetaData(const QString &kind, const QString &schema, const QString &table);

private:
    struct TCachedTable {
        std::optional<TNameValueList> DBFieldTypes;
        std::unique_ptr<TTableInfo> Info;
        std::optional<TResultColumns> Columns;
    };
    //! The cache entry of the table, or null when no scope is open.
    TCachedTable *Cached(const QString &schema, const QString &table);

    int cacheScopes_ = 0;
    std::uint64_t cacheGeneration_ = 0;
    std::map<QString, TCachedTable> cache_;
};

//! The catalogue reader over the data layer's metadata ("Tables", "Columns", "Indexes", …).
class TUniDBDictionary : public TDBDictionary {
public:
    QString GetConnectionDescription() const override;
    QStringList GetTables(const QString &schema) override;
    QStringList GetViews(const QString &schema) override;
    //! TABLE_NAME of every "Tables" row of the schema and type.
    virtual QStringList GetObjects(const QString &schema, const QString &tableType);
};
