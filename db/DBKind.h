#pragma once

#include <QString>

//! The kind name used for class names: texts holding "postgres", "sql server", "mysql",
//! "sqlite" or "dbf" (any case, tested in this order) give Postgres, MsSql, Mysql, Sqlite, DBF;
//! any other text ("Access", "Oracle") is kept.
QString NormalizeDBKind(const QString &kind);
//! The data provider name of a normalised kind ("MsSql" gives "SQL Server").
QString ProviderNameOfKind(const QString &kind);
