#include "db/DBKind.h"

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
    if (kind == QLatin1String("MsSql"))
        return QStringLiteral("SQL Server");
    if (kind == QLatin1String("Mysql"))
        return QStringLiteral("MySQL");
    if (kind == QLatin1String("Postgres"))
        return QStringLiteral("PostgreSQL");
    if (kind == QLatin1String("Sqlite"))
        return QStringLiteral("SQLite");
    return kind;
}
