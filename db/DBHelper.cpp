#include "db/DBHelper.h"

#include "platform/Error.h"

QString TDBHelper::QuoteName(const QString &name) const
{
    return name;
}

QString TDBHelper::EscapeText(const QString &text) const
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('\''), QLatin1String("''"));
}

bool TDBHelper::UseTransaction() const
{
    return true;
}

int TDBHelper::GetCommitCount() const
{
    return 1000;
}

QString TDBHelper::GetMergeSQL(const QString &, const QString &, const MarkerSource &, const QStringList &, const QString &) const
{
    throw Error(QStringLiteral("Class: ") + ClassName() + QStringLiteral(" has no merge statement"));
}

QString TDBHelper::GetValueMarker(const QString &paramName, const QString &) const
{
    return QLatin1Char(':') + paramName;
}

QString TDBHelper::GetLobValueMarker(const QString &paramName, const QString &) const
{
    return QLatin1Char(':') + paramName;
}

QString TDBHelper::GetCurrentDateFunction() const
{
    return {};
}

QString TDBHelper::GetStringToDateFunction(TFieldType) const
{
    if (UsesStringToDateFunction())
        throw Error(QStringLiteral("Class: ") + ClassName() + QStringLiteral(" Should implement GetStringToDateFunction"));
    return {};
}

QString TDBHelper::GetTestSQL() const
{
    return {};
}

QString TDBHelper::LimitRows(const QString &sql, int) const
{
    return sql;
}

QString TDBHelper::FormatDateColumn(const QString &name, const QString &) const
{
    return QuoteName(name);
}

QString TDBHelper::FormatNumberColumn(const QString &name, const QString &) const
{
    return QuoteName(name);
}

QString TDBHelper::GetBlobTypeName() const
{
    return QStringLiteral("BLOB");
}

QString TDBHelper::GetClobTypeName() const
{
    return QStringLiteral("CLOB");
}

QString TDBHelper::GetLongTextTypeName() const
{
    return GetClobTypeName();
}

bool TDBHelper::CanUseLoader(const TConnection &) const
{
    return false;
}

bool TDBHelper::CanUseRecordCount(const TConnection &, const QString &) const
{
    return true;
}

QString TDBHelper::GetQualifiedName(const QString &schema, const QString &table) const
{
    const QString owner = schema.trimmed();
    const QString name = QuoteName(table.trimmed());
    return owner.isEmpty() ? name : QuoteName(owner) + QLatin1Char('.') + name;
}

QString TDBHelper::QuoteNameList(const QStringList &names) const
{
    QStringList quoted;
    quoted.reserve(names.size());
    for (const QString &name : names)
        quoted << QuoteName(name);
    return quoted.join(QLatin1Char(','));
}

QString TDBHelper::NumberRangeError(const QString &, const QString &) const
{
    return {};
}

bool TDBHelper::IsNationalTextType(const QString &) const
{
    return false;
}
