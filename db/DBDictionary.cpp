#include "db/DBDictionary.h"

#include "db/ConnectionUtil.h"
#include "db/DBKind.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/TextUtil.h"
#include "platform/data/Connection.h"
#include "platform/data/MetaData.h"
#include "platform/data/Query.h"

namespace {

QString Text(const TDataSet &data, const char *column)
{
    const TField *field = data.FindField(QLatin1String(column));
    return field ? field->AsString() : QString();
}

//! The type text of a catalogue column; sizedTypes are written with their length.
QString TypeText(const TDataSet &columns, bool maxForUnknownLength)
{
    const QString type = Text(columns, "DATA_TYPE").toLower();
    if (type == QLatin1String("decimal") || type == QLatin1String("numeric"))
        return type + QLatin1Char('(') + Text(columns, "DATA_PRECISION") + QLatin1Char(',') + Text(columns, "DATA_SCALE") + QLatin1Char(')');
    QString length = Text(columns, "DATA_LENGTH");
    static const QStringList varying{QStringLiteral("varchar"), QStringLiteral("nvarchar"), QStringLiteral("varchar2"),
                                     QStringLiteral("nvarchar2"), QStringLiteral("vargraphic"), QStringLiteral("varbinary")};
    static const QStringList sized{QStringLiteral("varchar"), QStringLiteral("nvarchar"), QStringLiteral("char"),
                                   QStringLiteral("nchar"), QStringLiteral("vargraphic"), QStringLiteral("varbinary")};
    if (maxForUnknownLength) {
        if (varying.contains(type)) {
            if (length == QLatin1String("-1"))
                length = QStringLiteral("MAX");
            return type + QLatin1Char('(') + length + QLatin1Char(')');
        }
        if (type == QLatin1String("char") || type == QLatin1String("nchar"))
            return type + QLatin1Char('(') + length + QLatin1Char(')');
        return type;
    }
    if (sized.contains(type))
        return type + QLatin1Char('(') + length + QLatin1Char(')');
    return type;
}

} // namespace

TDBDictionary::TDBDictionary() = default;
TDBDictionary::~TDBDictionary() = default;

void TDBDictionary::GetFields(const QString &schema, const QString &table, TTableInfo &info)
{
    std::unique_ptr<TMetaData> columns = OpenMetaData(QStringLiteral("Columns"), schema, table);
    for (; !columns->Eof(); columns->Next()) {
        const QString name = Text(*columns, "COLUMN_NAME");
        info.FieldNames << name;
        info.FieldTypes.SetValue(name, TypeText(*columns, true));
        info.NotNulls.SetBool(name, Text(*columns, "NULLABLE") == QLatin1String("0"));
        info.DefaultValues.SetValue(name, Text(*columns, "DEFAULT_VALUE"));
        // Design properties only some kinds describe.
        if (const TField *zeroLength = columns->FindField(QStringLiteral("ALLOW_ZERO_LENGTH")); zeroLength && !zeroLength->IsNull())
            info.AllowEmptyTexts.SetBool(name, zeroLength->AsInteger() != 0);
        if (columns->FindField(QStringLiteral("REMARKS")))
            info.Comments.SetValue(name, Text(*columns, "REMARKS"));
        if (columns->FindField(QStringLiteral("VALIDATION_RULE"))) {
            info.CheckRules.SetValue(name, Text(*columns, "VALIDATION_RULE"));
            info.CheckTexts.SetValue(name, Text(*columns, "VALIDATION_TEXT"));
        }
    }
}

void TDBDictionary::GetIndexes(const QString &schema, const QString &table, TTableInfo &info)
{
    std::unique_ptr<TMetaData> indexes = OpenMetaData(QStringLiteral("Indexes"), schema, table);
    for (; !indexes->Eof(); indexes->Next())
        info.IndexTypes.SetValue(Text(*indexes, "INDEX_NAME"),
                                 TextToBool(Text(*indexes, "UNIQUE")) ? QStringLiteral("UNIQUE") : QStringLiteral("NON_UNIQUE"));
    std::unique_ptr<TMetaData> columns = OpenMetaData(QStringLiteral("IndexColumns"), schema, table);
    for (; !columns->Eof(); columns->Next()) {
        const QString index = Text(*columns, "INDEX_NAME");
        const QString column = Text(*columns, "COLUMN_NAME");
        info.Indexes.AddColumn(index, column);
        // The description keeps column names only: an index is made ascending, which serves the
        // same look-ups (an index is read both ways), but the change is the user's to know.
        if (Text(*columns, "SORT_ORDER").compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
            TLog::GetLogger().Log(TLogLevel::Warn, QStringLiteral("Table %1: index %2 sorts column %3 descending; the destination's index "
                                                                  "sorts it ascending.")
                                                       .arg(table, index, column));
    }
}

void TDBDictionary::GetConstraints(const QString &, const QString &, TTableInfo &)
{
}

std::vector<TRelationship> TDBDictionary::GetRelationships(const QString &)
{
    return {};
}

QString TDBDictionary::NormalizeName(const QString &name) const
{
    return name;
}

TDBDictionary::TCacheScope::TCacheScope(TDBDictionary &dictionary) : dictionary_(dictionary)
{
    ++dictionary_.cacheScopes_;
}

TDBDictionary::TCacheScope::~TCacheScope()
{
    if (--dictionary_.cacheScopes_ == 0)
        dictionary_.cache_.clear();
}

TDBDictionary::TCachedTable *TDBDictionary::Cached(const QString &schema, const QString &table)
{
    if (cacheScopes_ == 0 || !Connection)
        return nullptr;
    if (cacheGeneration_ != Connection->CatalogueGeneration()) {
        cache_.clear();
        cacheGeneration_ = Connection->CatalogueGeneration();
    }
    return &cache_[NormalizeName(schema) + QChar(0x1f) + NormalizeName(table)];
}

TNameValueList TDBDictionary::GetDBFieldTypes(const QString &schema, const QString &table)
{
    TCachedTable *cached = Cached(schema, table);
    if (cached && cached->DBFieldTypes)
        return *cached->DBFieldTypes;
    TNameValueList types = ReadDBFieldTypes(schema, table);
    if (cached)
        cached->DBFieldTypes = types;
    return types;
}

TNameValueList TDBDictionary::ReadDBFieldTypes(const QString &schema, const QString &table)
{
    TLog::GetLogger().Info(QStringLiteral("TDBDictionary.GetDBFieldTypes: ") + schema + QLatin1Char('.') + table);
    TNameValueList types;
    std::unique_ptr<TMetaData> columns = OpenMetaData(QStringLiteral("Columns"), schema, table);
    for (; !columns->Eof(); columns->Next())
        types.SetValue(Text(*columns, "COLUMN_NAME"), TypeText(*columns, false));
    return types;
}

std::unique_ptr<TTableInfo> TDBDictionary::GetTableInfo(const QString &schema, const QString &table)
{
    TCachedTable *cached = Cached(schema, table);
    if (cached && cached->Info)
        return std::make_unique<TTableInfo>(*cached->Info);
    TLog::GetLogger().Info(QStringLiteral("GetTableInfo: ") + schema + QLatin1Char('.') + table);
    std::unique_ptr<TTableInfo> info = ReadTableInfo(schema, table);
    if (cached)
        cached->Info = std::make_unique<TTableInfo>(*info);
    return info;
}

TResultColumns TDBDictionary::GetResultColumns(const QString &schema, const QString &table)
{
    TCachedTable *cached = Cached(schema, table);
    if (cached && cached->Columns)
        return *cached->Columns;
    const QString sql = GetSelectAllSQL(schema, table) + QStringLiteral(" where 1=0");
    TLog::GetLogger().Info(QStringLiteral("GetResultColumns: ") + sql);
    TQuery query(Connection);
    query.UniDirectional = true;
    query.FetchRows = 1;
    query.SetSQL(sql);
    query.Open();
    TResultColumns columns;
    for (int i = 0; i < query.FieldCount(); ++i) {
        columns.Names << query.Fields()[i].FieldName();
        columns.Types << query.Fields()[i].DataType();
    }
    if (cached)
        cached->Columns = columns;
    return columns;
}

std::unique_ptr<TTableInfo> TDBDictionary::ReadTableInfo(const QString &schema, const QString &table)
{
    auto info = std::make_unique<TTableInfo>();
    info->Schema = schema;
    info->TableName = table;
    GetFields(schema, table, *info);
    GetIndexes(schema, table, *info);
    GetConstraints(schema, table, *info);
    return info;
}

QStringList TDBDictionary::GetUniqueKeyColumns(const QString &schema, const QString &table)
{
    TTableInfo info;
    GetIndexes(schema, table, info);
    QStringList keys;
    for (int i = 0; i < info.Indexes.Count(); ++i) {
        const QStringList &columns = info.Indexes.Columns(i);
        if (info.IndexTypes.Value(info.Indexes.Name(i)) == QLatin1String("UNIQUE") && columns.size() == 1)
            keys << columns.first();
    }
    return keys;
}

QString TDBDictionary::GetDropTableSQL(const QString &schema, const QString &table) const
{
    return QStringLiteral("drop table ") + GetQualifiedName(schema, table);
}

void TDBDictionary::SetConnection(TConnection *connection)
{
    Connection = connection;
    Helper = TRttiUtil::CreateAs<TDBHelper>(TRttiUtil::QualifiedName(NormalizeDBKind(GetProviderName()), QStringLiteral("DBHelper")));
}

QString TDBDictionary::GetProviderName() const
{
    return Connection ? Connection->ProviderName : QString();
}

bool TDBDictionary::SupportsSchemas() const
{
    const QString provider = GetProviderName().toLower();
    return provider != QLatin1String("access") && provider != QLatin1String("sqlite") && provider != QLatin1String("dbf");
}

QString TDBDictionary::GetDatabaseName() const
{
    return Connection ? Connection->Database : QString();
}

QString TDBDictionary::GetQualifiedName(const QString &schema, const QString &table) const
{
    return GetHelper().GetQualifiedName(schema, table);
}

QString TDBDictionary::GetSelectAllSQL(const QString &schema, const QString &table) const
{
    return QStringLiteral("select * from ") + GetQualifiedName(schema, table);
}

QString TDBDictionary::GetCountSQL(const QString &schema, const QString &table) const
{
    return QStringLiteral("select count(1) from ") + GetQualifiedName(schema, table);
}

QStringList TDBDictionary::GetFieldNames(const QString &schema, const QString &table)
{
    try {
        return GetResultColumns(schema, table).Names;
    } catch (const std::exception &) {
        // A table that cannot be read has no names to offer; the caller shows an empty list.
        return {};
    }
}

bool TDBDictionary::CanUseRecordCount(const QString &sql) const
{
    return GetHelper().CanUseRecordCount(*Connection, sql);
}

TDBHelper &TDBDictionary::GetHelper() const
{
    if (!Helper)
        throw Error(QStringLiteral("TDBDictionary: no connection is set"));
    return *Helper;
}

std::unique_ptr<TMetaData> TDBDictionary::OpenMetaData(const QString &kind, const QString &schema, const QString &table)
{
    auto data = std::make_unique<TMetaData>(Connection);
    data->MetaDataKind = kind;
    data->SetRestriction(QStringLiteral("TABLE_SCHEMA"), NormalizeName(schema));
    data->SetRestriction(QStringLiteral("TABLE_NAME"), NormalizeName(table));
    data->Open();
    return data;
}

QString TUniDBDictionary::GetConnectionDescription() const
{
    return Connection ? ::GetConnectionDescription(*Connection) : QString();
}

QStringList TUniDBDictionary::GetTables(const QString &schema)
{
    return GetObjects(schema, QStringLiteral("TABLE"));
}

QStringList TUniDBDictionary::GetViews(const QString &schema)
{
    return GetObjects(schema, QStringLiteral("VIEW"));
}

QStringList TUniDBDictionary::GetObjects(const QString &schema, const QString &tableType)
{
    QStringList names;
    TMetaData tables(Connection);
    try {
        tables.MetaDataKind = QStringLiteral("Tables");
        tables.SetRestriction(QStringLiteral("TABLE_CATALOG"), GetDatabaseName());
        tables.SetRestriction(QStringLiteral("TABLE_SCHEMA"), NormalizeName(schema));
        tables.SetRestriction(QStringLiteral("TABLE_TYPE"), tableType);
        tables.Open();
        for (; !tables.Eof(); tables.Next())
            names << Text(tables, "TABLE_NAME");
    } catch (const std::exception &e) {
        tables.Close();
        throw Error(ErrorMessage(e));
    }
    return names;
}
