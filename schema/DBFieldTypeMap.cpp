#include "schema/DBFieldTypeMap.h"

#include "db/DBKind.h"
#include "platform/AppConfig.h"
#include "platform/Log.h"

namespace {

const QString kOther = QStringLiteral("other");

QHash<QString, QString> Table(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    QHash<QString, QString> table;
    for (const auto &[from, to] : pairs)
        table.insert(QString::fromLatin1(from), QString::fromLatin1(to));
    return table;
}

//! The size in parentheses at the end of a type text, without them; empty when there is none.
QString SizeOf(const QString &type)
{
    const qsizetype open = type.indexOf(QLatin1Char('('));
    const qsizetype close = type.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return {};
    return type.mid(open + 1, close - open - 1);
}

} // namespace

QString KindTableName(const QString &kind)
{
    return NormalizeDBKind(kind).toLower();
}

TDBFieldTypeMap::TDBFieldTypeMap()
{
    // The catalogue reports an Access Integer (16 bits) as smallint: a number, not text.
    sourceTables_.insert(QStringLiteral("access"),
                         Table({{"varchar", "nvarchar"}, {"longchar", "nclob"}, {"byte", "int"}, {"smallint", "int"}, {"integer", "bigint"}, {"counter", "bigint"}, {"bigint", "bigint"},
                                {"real", "real"}, {"double", "double"}, {"numeric", "numeric"}, {"currency", "money"}, {"guid", "varchar"},
                                {"datetime", "datetime"}, {"date", "date"}, {"time", "time"}, {"timestamp", "timestamp"}, {"bit", "bit"},
                                {"longbinary", "blob"}, {"binary", "raw"},
                                // Access 2019's Date/Time Extended keeps seven fraction digits.
                                {"datetimeextended", "datetime2"}}));
    destTables_.insert(QStringLiteral("oracle"),
                       Table({{"char", "char"}, {"nchar", "nchar"}, {"varchar", "varchar2"}, {"nvarchar", "nvarchar2"}, {"blob", "blob"},
                              {"clob", "clob"}, {"nclob", "nclob"}, {"raw", "raw"}, {"bigint", "number"}, {"int", "number"},
                              {"bit", "number(1)"}, {"xml", "nclob"}, {"date", "date"}, {"time", "date"}, {"datetime", "date"},
                              {"timestamp", "timestamp"}, {"real", "number"}, {"double", "number"}, {"decimal", "number"},
                              {"float", "number"}, {"numeric", "number"}, {"money", "number"}, {"other", "varchar2"},
                              {"datetime2", "timestamp(7)"}}));
}

void TDBFieldTypeMap::SetSourceDBType(const QString &kind)
{
    sourceKind_ = kind;
    sourceName_ = KindTableName(kind);
    auto it = sourceTables_.constFind(sourceName_);
    if (it != sourceTables_.cend())
        sourceTable_ = &*it;
}

void TDBFieldTypeMap::SetDestDBType(const QString &kind)
{
    destKind_ = kind;
    destName_ = KindTableName(kind);
    auto it = destTables_.constFind(destName_);
    if (it != destTables_.cend())
        destTable_ = &*it;
}

TNameValueList TDBFieldTypeMap::ConvertTypes(const TNameValueList &fieldTypes) const
{
    TNameValueList result;
    const bool sameKind = sourceKind_ == destKind_;
    for (int i = 0; i < fieldTypes.Count(); ++i) {
        const QString &type = fieldTypes.ValueAt(i);
        if (!sameKind)
            result.SetValue(fieldTypes.Name(i), ConvertType(type));
        else if (destName_ == QLatin1String("oracle") && type == QLatin1String("number(,)"))
            result.SetValue(fieldTypes.Name(i), QStringLiteral("number"));
        else
            result.SetValue(fieldTypes.Name(i), type);
    }
    return result;
}

QString TDBFieldTypeMap::ConvertType(const QString &sourceType) const
{
    if (!sourceTable_ || !destTable_)
        return {};
    QString base = sourceType.trimmed().toLower();
    if (base.contains(QLatin1Char('(')) && !base.contains(QLatin1String("(max)")))
        base = base.left(base.indexOf(QLatin1Char('(')));
    // The size is looked for in the type as written, so a type in upper case loses it.
    const qsizetype at = sourceType.indexOf(base);
    QString size = at < 0 ? QString() : sourceType.mid(at + base.size());
    const QString intermediate = sourceTable_->value(base, kOther);
    QString dest = destTable_->contains(intermediate) ? destTable_->value(intermediate) : destTable_->value(kOther);
    if (size == QLatin1String("(,)"))
        size.clear();
    else if (size == QLatin1String("(0)"))
        size = QStringLiteral("(255)");
    const QString result = AdjustSize((dest + size).trimmed());
    TLog::GetLogger().Info(QStringLiteral("TDBFieldTypeMap.ConvertType: ") + sourceKind_ + QLatin1Char(' ') + sourceType + QStringLiteral(" => ")
                           + destKind_ + QLatin1Char(' ') + result);
    return result;
}

QString TDBFieldTypeMap::AdjustSize(const QString &type) const
{
    static const QStringList unsized{QStringLiteral("varchar"),   QStringLiteral("varchar2"), QStringLiteral("nvarchar"),
                                     QStringLiteral("nvarchar2"), QStringLiteral("char"),     QStringLiteral("nchar")};
    if (unsized.contains(type))
        return type + QStringLiteral("(255)");
    // Oracle has no RAW without a length; 2000 bytes holds any Access binary value.
    if (destName_ == QLatin1String("oracle") && type == QLatin1String("raw"))
        return QStringLiteral("raw(2000)");
    if (destName_ == QLatin1String("oracle") && type.startsWith(QLatin1String("number(")))
        return OracleNumber(type);
    if (!type.contains(QLatin1String("varchar")))
        return type;
    const QString size = SizeOf(type);
    if (size.isEmpty())
        return type;
    bool isInteger = false;
    const int length = size.toInt(&isInteger);
    if (!isInteger && size.compare(QLatin1String("MAX"), Qt::CaseInsensitive) != 0)
        return type.left(type.indexOf(QLatin1Char('('))) + QStringLiteral("(255)");
    // Oracle's limit for character columns is taken as 2000 characters, not 4000 bytes.
    if (destName_ == QLatin1String("oracle") && isInteger && length > 2000)
        return type.contains(QLatin1String("nvarchar2")) ? QStringLiteral("nclob") : QStringLiteral("clob");
    return type;
}

QString TDBFieldTypeMap::OracleNumber(const QString &type)
{
    // NUMBER takes a precision of 1 to 38 and a scale of -84 to 127; a source that declares
    // precision 0 (an Access Decimal left at 0) or more digits than that gets a plain NUMBER,
    // which holds any value of such a column.
    const QStringList parts = SizeOf(type).split(QLatin1Char(','));
    bool precisionOk = false, scaleOk = true;
    const int precision = parts.value(0).trimmed().toInt(&precisionOk);
    const int scale = parts.size() > 1 ? parts[1].trimmed().toInt(&scaleOk) : 0;
    if (!precisionOk || !scaleOk || precision < 1 || precision > 38 || scale < -84 || scale > 127 || parts.size() > 2)
        return QStringLiteral("number");
    return type;
}

TDataFieldTypeMap::TDataFieldTypeMap()
{
    tables_.insert(QStringLiteral("oracle"),
                   Table({{"integer", "number"}, {"largeint", "number"}, {"bytes", "blob"}, {"boolean", "number(1)"},
                          {"string", "varchar2(255)"}, {"datetime", "date"}, {"date", "date"}, {"time", "date"}, {"float", "number"},
                          {"blob", "blob"}, {"widestring", "nvarchar2(255)"}, {"memo", "clob"}, {"unknown", "varchar2(255)"},
                          {"timestamp", "timestamp"}}));
    tables_.insert(QStringLiteral("access"),
                   Table({{"integer", "integer"}, {"largeint", "number"}, {"bytes", "longbinary"}, {"boolean", "yesno"},
                          {"string", "text(255)"}, {"datetime", "datetime"}, {"date", "date"}, {"time", "time"},
                          {"timestamp", "timestamp"}, {"float", "number"}, {"blob", "longbinary"}, {"widestring", "text(255)"},
                          {"memo", "memo"}, {"unknown", "text(255)"}}));
}

void TDataFieldTypeMap::SetDBType(const QString &kind)
{
    auto it = tables_.constFind(KindTableName(kind));
    if (it != tables_.cend())
        table_ = &*it;
}

QString TDataFieldTypeMap::GetFieldDBType(const QString &fieldTypeName) const
{
    if (!table_)
        return {};
    const QString name = fieldTypeName.toLower().remove(QLatin1String("ft"));
    if (name == QLatin1String("string")) {
        const QString configured = TAppConfig::Instance().DefaultFieldType;
        if (!configured.isEmpty())
            return configured;
    }
    return table_->value(name, table_->value(QStringLiteral("unknown")));
}
