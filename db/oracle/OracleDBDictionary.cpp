#include "db/oracle/OracleDBDictionary.h"

#include "platform/Log.h"
#include "platform/data/Query.h"

namespace {

QString At(TQuery &query, int column)
{
    return query.Fields()[column].AsString();
}

//! The owner's condition: the given schema, else the session's own.
QString OwnerCondition(const QString &column, const QString &schema)
{
    return column + (schema.isEmpty() ? QStringLiteral("=SYS_CONTEXT('USERENV','CURRENT_SCHEMA') ") : QStringLiteral("=:OWNER "));
}

} // namespace

std::unique_ptr<TQuery> TOracleDBDictionary::OpenCatalogue(const QString &sql, const QString &schema, const QString &table)
{
    auto query = std::make_unique<TQuery>(Connection);
    query->SetSQL(sql);
    query->ParamByName(QStringLiteral("TABLE_NAME")).SetAsString(NormalizeName(table));
    if (!schema.isEmpty())
        query->ParamByName(QStringLiteral("OWNER")).SetAsString(NormalizeName(schema));
    query->Open();
    return query;
}

void TOracleDBDictionary::GetFields(const QString &schema, const QString &table, TTableInfo &info)
{
    QString sql = QStringLiteral("SELECT COLUMN_NAME,DATA_TYPE,CHAR_LENGTH,DATA_PRECISION,DATA_SCALE, NULLABLE, DATA_DEFAULT FROM ALL_TAB_COLUMNS"
                                 " WHERE TABLE_NAME=:TABLE_NAME ");
    if (!schema.isEmpty())
        sql += QStringLiteral(" and OWNER=:OWNER ");
    sql += QStringLiteral(" order by COLUMN_ID");
    std::unique_ptr<TQuery> query = OpenCatalogue(sql, schema, table);
    for (; !query->Eof(); query->Next()) {
        const QString name = At(*query, 0);
        const QString type = At(*query, 1).toLower();
        QString text = type;
        if (type == QLatin1String("number"))
            text = QStringLiteral("number(") + At(*query, 3) + QLatin1Char(',') + At(*query, 4) + QLatin1Char(')');
        else if (type.contains(QLatin1String("char")))
            text = type + QLatin1Char('(') + At(*query, 2) + QLatin1Char(')');
        info.FieldNames << name;
        info.FieldTypes.SetValue(name, text);
        info.NotNulls.SetBool(name, At(*query, 5) == QLatin1String("N"));
        info.DefaultValues.SetValue(name, At(*query, 6));
    }
}

void TOracleDBDictionary::GetIndexes(const QString &schema, const QString &table, TTableInfo &info)
{
    // ALL_ views with the owner: the table may belong to another schema than the user's. Columns
    // come in their order within each index.
    QString sql = QStringLiteral("SELECT c.column_name, i.index_name, i.uniqueness FROM all_ind_columns c, all_indexes i"
                                 " where c.index_name=i.index_name and c.index_owner=i.owner and c.table_name=i.table_name"
                                 " and c.table_owner=i.table_owner and i.TABLE_NAME=:TABLE_NAME ");
    sql += OwnerCondition(QStringLiteral(" and i.TABLE_OWNER"), schema) + QStringLiteral(" order by i.index_name, c.column_position");
    std::unique_ptr<TQuery> query = OpenCatalogue(sql, schema, table);
    for (; !query->Eof(); query->Next()) {
        const QString column = At(*query, 0);
        const QString index = At(*query, 1);
        info.Indexes.AddColumn(index, column);
        info.IndexTypes.SetValue(index, At(*query, 2) == QLatin1String("UNIQUE") ? QStringLiteral("UNIQUE") : QStringLiteral("NON_UNIQUE"));
    }
}

void TOracleDBDictionary::GetConstraints(const QString &schema, const QString &table, TTableInfo &info)
{
    QString sql = QStringLiteral("SELECT cols.column_name FROM all_constraints cons, all_cons_columns cols WHERE cons.constraint_type = 'P'"
                                 " AND cons.constraint_name = cols.constraint_name AND cons.table_name = cols.table_name"
                                 " AND cons.owner = cols.owner AND cons.table_name=:TABLE_NAME ");
    sql += OwnerCondition(QStringLiteral("AND cons.owner"), schema) + QStringLiteral("order by cols.position");
    std::unique_ptr<TQuery> query = OpenCatalogue(sql, schema, table);
    for (; !query->Eof(); query->Next())
        info.PrimaryKeys.SetBool(At(*query, 0), true);
}

QString TOracleDBDictionary::NormalizeName(const QString &name) const
{
    QString text = name.trimmed();
    if (text.startsWith(QLatin1Char('"'))) {
        text.remove(0, 1);
        if (text.endsWith(QLatin1Char('"')))
            text.chop(1);
    }
    return text;
}

QStringList TOracleDBDictionary::GetSchemas()
{
    TQuery query(Connection);
    query.SetSQL(QStringLiteral("select username from sys.all_users  union all  select 'PUBLIC' username from dual  order by 1"));
    query.Open();
    QStringList schemas;
    for (; !query.Eof(); query.Next())
        schemas << At(query, 0);
    return schemas;
}

QString TOracleDBDictionary::GetCurrentSchema()
{
    try {
        TQuery query(Connection);
        query.SetSQL(QStringLiteral("select SYS_CONTEXT('USERENV','CURRENT_SCHEMA') CURRENT_SCHEMA from dual"));
        query.Open();
        return query.Eof() ? QString() : At(query, 0).trimmed();
    } catch (const std::exception &) {
        return {};
    }
}

TNameValueList TOracleDBDictionary::ReadDBFieldTypes(const QString &schema, const QString &table)
{
    QString sql = QStringLiteral("SELECT COLUMN_NAME,DATA_TYPE FROM ALL_TAB_COLUMNS WHERE TABLE_NAME=:TABLE_NAME ");
    if (!schema.isEmpty())
        sql += QStringLiteral(" and OWNER=:OWNER ");
    sql += QStringLiteral(" order by COLUMN_ID");
    TNameValueList types;
    std::unique_ptr<TQuery> query = OpenCatalogue(sql, schema, table);
    for (; !query->Eof(); query->Next())
        types.SetValue(At(*query, 0), At(*query, 1));
    return types;
}
