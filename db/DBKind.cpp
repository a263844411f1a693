#include "db/DBKind.h"

#include "platform/TextUtil.h"

QString NormalizeDBKind(const QString &kind)
{
    const QString lower = kind.toLower();
    if (lower.contains(QLatin1String("postgres")))
        return QStringLiteral("Postgres");
    if (lower.contains(QLatin1String("sql server")))
        return QStringLiteral("MsSql");
    if (lower.contains(QLatin1String("mysql")))
        return QStringLiteral("Mysql");
    if (lower.contains(QLatin1String("sqlite")))
        return QStringLiteral("Sqlite");
    if (lower.contains(QLatin1String("dbf")))
        return QStringLiteral("DBF");
    return kind;
}

QString ProviderNameOfKind(const QString &kind)
{
    // A kind's provider goes by the name users know the database by.
    return DBTypeDisplayName(kind);
}
