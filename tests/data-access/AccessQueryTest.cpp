// SELECT statements on an Access file: what the query engine runs gives exactly the right rows,
// and what it cannot run fails with a message saying so.
#include "TestSupport.h"
#include "platform/AppConfig.h"
#include "platform/Error.h"
#include "platform/StopSignals.h"
#include "platform/data/access/AccessSqlCursor.h"
#include "platform/data/Connection.h"
#include "platform/data/MetaData.h"
#include "platform/data/Query.h"

#include <QFile>
#include <atomic>
#include <functional>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class AccessQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (SamplesDir().isEmpty())
            GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
        connection.ProviderName = QStringLiteral("Access");
        connection.Database = SamplesDir() + QStringLiteral("/northwind-jet3.mdb");
        connection.Connect();
    }

    //! The first column of every row, joined with ",".
    QString FirstColumn(const QString &sql)
    {
        TQuery query(&connection);
        query.SetSQL(sql);
        query.Open();
        QStringList values;
        for (; !query.Eof(); query.Next())
            values << (query.Fields()[0].IsNull() ? QStringLiteral("NULL") : query.Fields()[0].AsString());
        return values.join(QLatin1Char(','));
    }

    TConnection connection;
};

} // namespace

TEST_F(AccessQuery, RunsWhatTheEngineSupportsWithExactRows)
{
    struct Case {
        const char *sql;
        const char *rows;
    };
    const Case cases[] = {
        {"select top 3 OrderID from [Order Details]", "10248,10248,10248"},
        {"select count(*) from Orders", "830"},
        {"select count(1) from Orders where Freight > 800", "4"},
        // Currency compared exactly (libmdb's own row test cannot compare currency at all).
        {"select OrderID from Orders where Freight > 890.77 and Freight < 890.79", "10372"},
        {"select OrderID from Orders where Freight = 890.78", "10372"},
        // NULL is neither equal nor unequal to anything; IS NULL finds it.
        {"select count(*) from Orders where ShipRegion = 'RJ' or not ShipRegion = 'RJ'", "323"},
        {"select count(*) from Orders where ShipRegion is null", "507"},
        {"select count(*) from Orders where ShipRegion is not null", "323"},
        {"select OrderID from Orders where ShipRegion = 'rj' and OrderID < 10254", "10250,10253"},
        {"select OrderID from Orders where ShipName like 'vins*' and OrderID < 10280", "10248,10274"},
        {"select OrderID from Orders where ShipName like 'Vins%' and OrderID < 10280", "10248,10274"},
        {"select OrderID from Orders where OrderDate >= '1996-06-05' and OrderDate < '1996-06-06'", "11074,11075,11076,11077"},
        {"select OrderID from Orders where OrderID > 11076.5", "11077"},
        {"select * from Orders where 1=0", ""},
        {"select ProductID from [Order Details] where OrderID = 10248 and Discount = 0", "11,42,72"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FirstColumn(QString::fromUtf8(c.sql)), QString::fromUtf8(c.rows)) << c.sql;
}

TEST_F(AccessQuery, RefusesWhatTheEngineCannotRun)
{
    struct Case {
        const char *sql;
        const char *message;
    };
    const Case cases[] = {
        {"select OrderID from Orders where NoSuch = 1", "Unknown name [NoSuch]"},
        {"select * from NoSuchTable", "No table or query NoSuchTable"},
        {"select OrderID from Orders where ShipName > 5", "comparing text column ShipName"},
        {"delete from Orders", "read-only"},
        {"select * from Orders where OrderID = :id", "does not take parameters"},
    };
    for (const Case &c : cases) {
        TQuery query(&connection);
        query.SetSQL(QString::fromUtf8(c.sql));
        try {
            query.Open();
            ADD_FAILURE() << "no error for " << c.sql;
        } catch (const Error &e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << c.sql << " gave: " << e.what();
        }
    }
}

TEST_F(AccessQuery, TellsNullFromEmptyTextAndKeepsTypes)
{
    TQuery query(&connection);
    query.SetSQL(QStringLiteral("select ShipRegion, Freight, OrderDate from Orders where OrderID = 10248"));
    query.Open();
    ASSERT_FALSE(query.Eof());
    EXPECT_TRUE(query.Fields()[0].IsNull());
    EXPECT_EQ(query.Fields()[0].AsString(), QString());
    EXPECT_EQ(query.Fields()[1].DataType(), TFieldType::ftCurrency);
    EXPECT_EQ(query.Fields()[1].AsString(), QStringLiteral("32.3800"));
    EXPECT_EQ(query.Fields()[2].DataType(), TFieldType::ftDateTime);
    EXPECT_EQ(query.Fields()[2].AsString(), QStringLiteral("1994-08-04 00:00:00"));
    query.Next();
    EXPECT_TRUE(query.Eof());
}

TEST(AccessConnect, FailuresNameWhatWasAsked)
{
    const QString samples = SamplesDir();
    const QString truncated = QString::fromLocal8Bit(qgetenv("FERRYMARK_BINARY_DIR")) + QStringLiteral("/truncated.mdb");
    if (!samples.isEmpty()) {
        QFile source(samples + QStringLiteral("/northwind-jet3.mdb"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QFile cut(truncated);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cut.write(source.read(100000));
    }
    struct Case {
        QString file;
        QString sql;
        const char *message;
    };
    const QList<Case> cases{
        {QStringLiteral("/nonexistent/folder/missing.mdb"), {}, "not found: /nonexistent/folder/missing.mdb"},
        {QStringLiteral("/etc/hostname"), {}, "/etc/hostname: it is not an Access database"},
        {truncated, QStringLiteral("select * from Orders"), "Orders"},
    };
    if (!samples.isEmpty()) {
        // Cut inside the index pages: the catalogue reads, the indexes do not.
        QFile source(samples + QStringLiteral("/testV2003.mdb"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QFile cut(truncated + QStringLiteral("2"));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cut.write(source.read(300000));
        cut.close();
        TConnection connection;
        connection.ProviderName = QStringLiteral("Access");
        connection.Database = truncated + QStringLiteral("2");
        connection.Connect();
        TMetaData meta(&connection);
        meta.MetaDataKind = QStringLiteral("Indexes");
        meta.SetRestriction(QStringLiteral("TABLE_NAME"), QStringLiteral("Table2"));
        try {
            meta.Open();
            ADD_FAILURE() << "no error for the indexes of a truncated file";
        } catch (const Error &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("indexes of table Table2"))) << e.what();
        }
    }
    for (const Case &c : cases) {
        if (c.file == truncated && samples.isEmpty())
            continue;
        TConnection connection;
        connection.ProviderName = QStringLiteral("Access");
        connection.Database = c.file;
        try {
            connection.Connect();
            TQuery query(&connection);
            query.SetSQL(c.sql);
            query.Open();
            for (; !query.Eof(); query.Next()) {
            }
            ADD_FAILURE() << "no error for " << c.file.toStdString();
        } catch (const Error &e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.what();
        }
    }
}

TEST_F(AccessQuery, ARunawayQueryEndsWithAMessageByStopBySignalAndByTheMemoryCeiling)
{
    // Four copies of Orders joined without a condition: hundreds of billions of rows to count.
    const QString endless = QStringLiteral("select count(*) from Orders as a, Orders as b, Orders as c, Orders as d");
    struct Case {
        const char *Name;
        std::function<void()> Stop;
        QString Message;
    };
    const std::vector<Case> cases{
        // The window's Stop, from another thread while the statement is in one long step.
        {"Stop", [] { TAccessSqlCursor::RequestStop(); }, QStringLiteral("The Access query was stopped before it finished: ") + endless},
        {"SIGTERM", [] { ::kill(::getpid(), SIGTERM); }, QStringLiteral("The Access query was stopped by signal SIGTERM before it finished: ") + endless},
    };
    TStopSignals::Install();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        std::atomic<bool> done{false};
        // Asked again and again until the query is over: a request before the statement
        // starts is forgotten by it.
        std::thread stopper([&] {
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                if (!done)
                    c.Stop();
            }
        });
        QString message;
        try {
            FirstColumn(endless);
        } catch (const std::exception &e) {
            message = ErrorMessage(e);
        }
        done = true;
        stopper.join();
        TStopSignals::Reset();
        EXPECT_EQ(message, c.Message);
    }

    // A text longer than the engine may hold is refused before it is made.
    TAppConfig::Instance().QueryMemoryLimitMB = 100;
    QString message;
    try {
        FirstColumn(QStringLiteral("select Len(Space(400000000)) from Orders"));
    } catch (const std::exception &e) {
        message = ErrorMessage(e);
    }
    TAppConfig::Instance().QueryMemoryLimitMB = 0;
    EXPECT_EQ(message, QStringLiteral("The Access query needs more memory than the query engine may use (100 MB, the setting QueryMemoryLimitMB in [DBRead] of "
                                      "config.ini): select Len(Space(400000000)) from Orders"));
    // Within the ceiling the same function works.
    EXPECT_EQ(FirstColumn(QStringLiteral("select top 1 Len(Space(1000)) from Orders")), QStringLiteral("1000"));
}

TEST_F(AccessQuery, MemoryThatRunsOutBelowTheCeilingIsSaidInWords)
{
    // The process may take little more than it has now, far below the engine's ceiling: the
    // function that builds a long text finds no memory. Run in a child, whose limit goes with it.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        QFile statm(QStringLiteral("/proc/self/statm"));
        statm.open(QIODevice::ReadOnly);
        const rlim_t now = rlim_t(statm.readAll().split(' ').value(0).toLongLong()) * rlim_t(::sysconf(_SC_PAGESIZE));
        const rlimit limit{now + 256u * 1024 * 1024, now + 256u * 1024 * 1024};
        ::setrlimit(RLIMIT_AS, &limit);
        TAppConfig::Instance().QueryMemoryLimitMB = 4000;
        QString message = QStringLiteral("no error");
        try {
            FirstColumn(QStringLiteral("select Len(Space(300000000)) from Orders"));
        } catch (const std::exception &e) {
            message = ErrorMessage(e);
        }
        const QByteArray utf8 = message.toUtf8();
        const ssize_t written = ::write(pipeEnds[1], utf8.constData(), size_t(utf8.size()));
        ::_exit(written == utf8.size() ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    QByteArray received;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        received.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended abnormally: " << status;
    EXPECT_EQ(QString::fromUtf8(received),
              QStringLiteral("Memory ran out while the Access query ran: the machine gave no more before the query engine reached its ceiling (4000 MB, "
                             "the setting QueryMemoryLimitMB in [DBRead] of config.ini, which a lower value keeps within what the machine has): "
                             "select Len(Space(300000000)) from Orders"));
}
