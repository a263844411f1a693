#include "Support.h"

#include "db/access/AccessDBClassInit.h"
#include "db/oracle/OracleDBClassInit.h"
#include "parsing/ParsingClassInit.h"
#include "platform/RttiUtil.h"
#include "platform/data/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

void RegisterKindClasses()
{
    static const bool done = [] {
        RegisterAccessDBClasses();
        RegisterOracleDBClasses();
        RegisterDateFormatParsers();
        return true;
    }();
    (void)done;
}

QStringList SampleFiles()
{
    const QString dir = QDir(qEnvironmentVariable("FERRYMARK_SOURCE_DIR") + QStringLiteral("/../shared/access-samples")).absolutePath();
    QStringList files;
    for (const QString &name : QDir(dir).entryList({QStringLiteral("*.mdb"), QStringLiteral("*.accdb")}, QDir::Files, QDir::Name)) {
        // Files protected by a password (password-*, encrypted-*) open only with it: their own tests read them.
        if (name.startsWith(QLatin1String("password-")) || name.startsWith(QLatin1String("encrypted-")))
            continue;
        files << dir + QLatin1Char('/') + name;
    }
    return files;
}

QString WorkDir()
{
    static const QString dir = [] {
        const QString path = qEnvironmentVariable("FERRYMARK_BINARY_DIR") + QStringLiteral("/test-work/catalogue-")
            + QString::number(QCoreApplication::applicationPid());
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return path;
    }();
    return dir;
}

namespace {

std::unique_ptr<TOpenDatabase> Open(const QString &provider, const QString &server, const QString &database, const QString &user,
                                    const QString &password)
{
    RegisterKindClasses();
    auto db = std::make_unique<TOpenDatabase>();
    db->Connection.ProviderName = provider;
    db->Connection.Server = server;
    db->Connection.Database = database;
    db->Connection.Username = user;
    db->Connection.Password = password;
    db->Connection.Connect();
    db->Dictionary = TRttiUtil::CreateAs<TDBDictionary>(TRttiUtil::QualifiedName(provider, QStringLiteral("DBDictionary")));
    db->Dictionary->SetConnection(&db->Connection);
    return db;
}

} // namespace

std::unique_ptr<TOpenDatabase> OpenAccess(const QString &file)
{
    return Open(QStringLiteral("Access"), QString(), file, QString(), QString());
}

std::unique_ptr<TOpenDatabase> OpenOracle()
{
    try {
        return Open(QStringLiteral("Oracle"), QStringLiteral("ORATEST"), QString(), QStringLiteral("FERRYTEST"), QStringLiteral("ferrytest"));
    } catch (const std::exception &e) {
        ADD_FAILURE() << "cannot reach the test server (start it with scripts/oracle-testdb start): " << e.what();
        throw;
    }
}

void RunStatement(TConnection &connection, const QString &sql)
{
    TQuery query(&connection);
    query.SetSQL(sql);
    query.Execute();
}
