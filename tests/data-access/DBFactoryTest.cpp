// Kind names, creation of the kinds' classes by name, the SQL executor and connection texts.
#include "TestSupport.h"
#include "db/ConnectionUtil.h"
#include "db/DBDictionary.h"
#include "db/DBHelper.h"
#include "db/DBKind.h"
#include "db/DBObjectFactory.h"
#include "db/SqlExecutor.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"

#include <gtest/gtest.h>

namespace {

class TProbeDBDictionary : public TDBDictionary {
public:
    QString GetConnectionDescription() const override { return {}; }
    QStringList GetSchemas() override { return {}; }
    QString GetCurrentSchema() override { return {}; }
    QStringList GetTables(const QString &) override { return {}; }
    QStringList GetViews(const QString &) override { return {}; }
};
// The dictionary makes the helper of its connection's kind when it is bound.
class TProbeDBHelper : public TDBHelper {
public:
    bool UsesStringToDateFunction() const override { return false; }
};
class TProbeWrongDBDictionary : public TObject {
};

QString MessageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Error &e) {
        return e.Message();
    }
    return QStringLiteral("(no error)");
}

} // namespace

TEST(DBFactory, KindNamesNormaliseAndNameTheirProvider)
{
    struct Case {
        const char *kind;
        const char *normal;
        const char *provider;
    };
    const Case cases[] = {
        {"Access", "Access", "Access"},       {"Oracle", "Oracle", "Oracle"},
        {"SQL Server 2008", "MsSql", "SQL Server"}, {"my PostgreSQL", "Postgres", "PostgreSQL"},
        {"MySQL", "Mysql", "MySQL"},          {"SQLite3", "Sqlite", "SQLite"},
        {"dbf files", "DBF", "DBF"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NormalizeDBKind(QString::fromLatin1(c.kind)), QString::fromLatin1(c.normal)) << c.kind;
        EXPECT_EQ(ProviderNameOfKind(NormalizeDBKind(QString::fromLatin1(c.kind))), QString::fromLatin1(c.provider)) << c.kind;
    }
    EXPECT_EQ(TDBObjectFactory::CreateConnection(QStringLiteral("Oracle"))->ProviderName, QStringLiteral("Oracle"));
}

TEST(DBFactory, CreatesByNameAndChecksTheClass)
{
    EXPECT_EQ(MessageOf([] { TDBObjectFactory::CreateDBHelper(QStringLiteral("SQL Server 2008")); }),
              QStringLiteral("Can not find class type: UMsSqlDBHelper.TMsSqlDBHelper"));
    TRttiUtil::RegisterType<TProbeDBDictionary>(QStringLiteral("UProbeDBDictionary"));
    TRttiUtil::RegisterType<TProbeDBHelper>(QStringLiteral("UProbeDBHelper"));
    TConnection connection;
    connection.ProviderName = QStringLiteral("Probe");
    auto dictionary = TDBObjectFactory::CreateDictionary(connection);
    EXPECT_EQ(dictionary->ClassName(), QStringLiteral("TProbeDBDictionary"));
    EXPECT_EQ(dictionary->GetConnection(), &connection);
    connection.ProviderName = QStringLiteral("ProbeWrong");
    TRttiUtil::RegisterType(QStringLiteral("UProbeWrongDBDictionary.TProbeWrongDBDictionary"),
                            [] { return std::unique_ptr<TObject>(new TProbeWrongDBDictionary()); });
    EXPECT_EQ(MessageOf([&] { TDBObjectFactory::CreateDictionary(connection); }),
              QStringLiteral("Cast Error: TObject to TDBDictionary, Real type: TProbeWrongDBDictionary"));
}

TEST(DBFactory, DescribesConnections)
{
    struct Case {
        const char *user;
        const char *server;
        int port;
        const char *database;
        const char *text;
    };
    const Case cases[] = {
        {"scott", "", 0, "C:/data/a.mdb", "scott@C:/data/a.mdb"},
        {"", "", 0, "/data/a.mdb", "/data/a.mdb"},
        {"scott", "db1", 1521, "ORCL", "scott@db1:1521:ORCL"},
        {"scott", "ORATEST", 0, "", "scott@ORATEST"},
    };
    for (const Case &c : cases) {
        TConnection connection;
        connection.Username = QString::fromLatin1(c.user);
        connection.Server = QString::fromLatin1(c.server);
        connection.Port = c.port;
        connection.Database = QString::fromLatin1(c.database);
        EXPECT_EQ(GetConnectionDescription(connection), QString::fromLatin1(c.text));
    }
}

TEST(DBFactory, SqlExecutorRunsScriptsAndRaisesTheDatabaseMessage)
{
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    TConnection connection;
    connection.ProviderName = QStringLiteral("Access");
    connection.Database = SamplesDir() + QStringLiteral("/testV2003.mdb");
    connection.Connect();
    auto executor = TDBObjectFactory::CreateSqlExecutor(connection);
    EXPECT_TRUE(executor->Execute(QString()));
    EXPECT_TRUE(executor->Execute(QStringLiteral("select * from Table1;\nselect count(*) from Table2;")));
    EXPECT_TRUE(MessageOf([&] { executor->Execute(QStringLiteral("select * from Table1;\nupdate Table1 set A = 'x'")); })
                    .contains(QStringLiteral("read-only")));
    EXPECT_FALSE(executor->Succeeded);
}
