// Whole runs of the built program, as a user or a scheduled job starts it: the example sessions,
// a workspace, an SQL script and a batch script, each into the test server, with no display.
#include "../engine/EngineSupport.h"
#include "db/access/AccessDBLogonOption.h"
#include "db/oracle/OracleDBLogonOption.h"
#include "platform/IniFile.h"
#include "session/BatchFileCreator.h"
#include "session/BatchOptions.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("ferrytest");

struct TRun {
    int ExitCode = -1;
    QString Err;
    //! The log's lines without their time stamps.
    QStringList Log;
};

QProcessEnvironment NoDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Bad-row files go to the documents folder: one inside the test's folder.
    env.insert(QStringLiteral("HOME"), qEnvironmentVariable("FERRYMARK_BINARY_DIR") + QStringLiteral("/engine-tests/cli-run/home"));
    return env;
}

QStringList LogLines(const QString &logFile)
{
    QFile file(logFile);
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    static const QRegularExpression stamp(QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3}\\] "));
    for (QString line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (stamp.match(line).hasMatch())
            lines.append(line.remove(stamp).trimmed());
    return lines;
}

TRun RunProcess(const QString &program, const QStringList &args, const QString &logFile, const QProcessEnvironment &extra = {})
{
    QFile::remove(logFile);
    QProcess process;
    QProcessEnvironment env = NoDisplay();
    env.insert(extra);
    process.setProcessEnvironment(env);
    process.start(program, args);
    TRun run;
    if (process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit)
        run.ExitCode = process.exitCode();
    run.Err = QString::fromLocal8Bit(process.readAllStandardError());
    run.Log = LogLines(logFile);
    return run;
}

TRun Ferrymark(const QStringList &args, const QString &logFile)
{
    return RunProcess(QStringLiteral(FERRYMARK_EXE), args + QStringList{QStringLiteral("logfile=") + logFile}, logFile);
}

QStringList LogonKeys(const QString &accessFile, const QString &password = kPassword)
{
    return {QStringLiteral("access_database=") + accessFile, QStringLiteral("oracle_database=ORATEST"), QStringLiteral("oracle_username=FERRYTEST"),
            QStringLiteral("oracle_password=") + password};
}

//! The shop database the examples read, made the way the demo makes it.
QString MakeShop(const QString &folder)
{
    const QString file = folder + QStringLiteral("/shop.mdb");
    const QString orders = QStringLiteral("Id:autonumber:pk,Customer:text(50):notnull,Amount:currency,Ordered:datetime,Note:memo");
    const QString region = QStringLiteral("Id:long:pk,City:text(40),Sales:double,Day:datetime:index");
    const QString data = qEnvironmentVariable("FERRYMARK_SOURCE_DIR") + QStringLiteral("/examples/data/");
    QProcess mk;
    mk.start(QStringLiteral(FERRYMARK_MKACCESS), {file, QStringLiteral("--table"), QStringLiteral("Orders"), QStringLiteral("--rows"), QStringLiteral("2500"),
                                                  QStringLiteral("--columns"), orders, QStringLiteral("--table"), QStringLiteral("Archive"), QStringLiteral("--rows"),
                                                  QStringLiteral("300"), QStringLiteral("--columns"), orders, QStringLiteral("--table"), QStringLiteral("North"),
                                                  QStringLiteral("--columns"), region, QStringLiteral("--data"), data + QStringLiteral("north.csv"), QStringLiteral("--table"),
                                                  QStringLiteral("South"), QStringLiteral("--columns"), region, QStringLiteral("--data"), data + QStringLiteral("south.csv")});
    EXPECT_TRUE(mk.waitForFinished(60000));
    EXPECT_EQ(mk.exitCode(), 0) << mk.readAllStandardError().toStdString();
    return file;
}

QString Example(const QString &name, const QString &folder)
{
    const QString copy = folder + QLatin1Char('/') + name;
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(qEnvironmentVariable("FERRYMARK_SOURCE_DIR") + QStringLiteral("/examples/") + name, copy)) << name.toStdString();
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

//! The logons a batch file writes into a session file, the password kept.
void WriteLogonSections(const QString &sessionFile, const QString &accessFile, const QString &program = QString())
{
    TAccessDBLogonOption access;
    access.Database = accessFile;
    TOracleDBLogonOption oracle;
    oracle.Protocol = QStringLiteral("OCI Connect");
    oracle.Database = QStringLiteral("ORATEST");
    oracle.Username = QStringLiteral("FERRYTEST");
    oracle.Password = kPassword;
    oracle.SavePassword = true;
    TLogonBatchFileCreator creator(&access, &oracle);
    auto options = creator.NewOptions();
    TBatchFileCreator::SetSessionFile(*options, sessionFile);
    options->ProgramPath = program.isEmpty() ? QStringLiteral(FERRYMARK_EXE) : program;
    ASSERT_TRUE(options->Validate()) << options->ErrorText.toStdString();
    options->CreateBatchFile();
}

class CommandLine : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InitEngineProcess();
        folder_ = FreshFolder(QStringLiteral("cli-run"));
        shop_ = MakeShop(folder_);
    }
    static void TearDownTestSuite()
    {
        // No file any run wrote holds the password in the clear.
        QDirIterator it(folder_, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            EXPECT_FALSE(file.readAll().contains(kPassword.toUtf8())) << file.fileName().toStdString();
        }
    }

    static inline QString folder_;
    static inline QString shop_;
};

int Count(TConnection &connection, const QString &table)
{
    return CountRows(connection, QStringLiteral("\"FERRYTEST\".\"%1\"").arg(table));
}

//! The example of orders pointed at a table of its own, made empty with the orders' columns.
QString OrdersInto(const QString &table, const QString &folder, const QString &check = {})
{
    auto oracle = ConnectOracle();
    Recreate(*oracle, table,
             QStringLiteral("\"Id\" number(10) primary key") + check +
                 QStringLiteral(", \"Customer\" varchar2(200), \"Amount\" number, \"Ordered\" date, \"Note\" clob"));
    const QString session = Example(QStringLiteral("orders.uld"), folder);
    TIniFile(session).WriteString(QStringLiteral("Load"), QStringLiteral("DestTable"), table);
    return session;
}

const std::vector<TNorm> kOrderNorms{TNorm::Exact, TNorm::Text, TNorm::Exact, TNorm::Date, TNorm::Text};

} // namespace

TEST_F(CommandLine, EveryExampleRunsFromKeysAndAgainFromItsOwnSectionsInBothPrograms)
{
    auto oracle = ConnectOracle();
    for (const char *table : {"Orders", "BigOrders", "Sales"})
        RunSql(*oracle, QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(QString::fromLatin1(table)));
    auto access = ConnectAccess(shop_);
    const int bigOrders = CountRows(*access, QStringLiteral("[Orders] where [Amount] > 500"));
    ASSERT_GT(bigOrders, 0);
    // The Tables To Tables example first: it creates the tables the others write to.
    struct TExample {
        QString Name;
        int Items;
        std::vector<std::pair<QString, int>> Tables;
    };
    const std::vector<TExample> examples{
        {QStringLiteral("shop.ula"), 3, {{QStringLiteral("Orders"), 2500}, {QStringLiteral("BigOrders"), 300}, {QStringLiteral("Sales"), 12}}},
        {QStringLiteral("orders.uld"), 1, {{QStringLiteral("Orders"), 2500}}},
        {QStringLiteral("big-orders.ulq"), 1, {{QStringLiteral("BigOrders"), bigOrders}}},
        {QStringLiteral("sales.uls"), 2, {{QStringLiteral("Sales"), 20}}},
    };
    // ferrymark-cli runs what ferrymark runs on the command line, with the same log and results.
    for (const QString &program : {QStringLiteral(FERRYMARK_EXE), QStringLiteral(FERRYMARK_CLI_EXE)})
    for (bool fromSections : {false, true}) {
        for (const TExample &example : examples) {
            SCOPED_TRACE(program.toStdString() + ": " + example.Name.toStdString() + (fromSections ? " from its sections" : " from keys"));
            const QString session = Example(example.Name, folder_);
            const QString log = folder_ + QStringLiteral("/run.log");
            QStringList args{QStringLiteral("session=") + session};
            if (fromSections)
                WriteLogonSections(session, shop_);
            else
                args += LogonKeys(shop_);
            const TRun run = RunProcess(program, args + QStringList{QStringLiteral("logfile=") + log}, log);
            ASSERT_EQ(run.ExitCode, 0) << run.Log.join(QLatin1Char('\n')).toStdString() << run.Err.toStdString();
            ASSERT_GE(run.Log.size(), 4);
            EXPECT_EQ(run.Log.first(), QStringLiteral("[info]\t") + session);
            EXPECT_EQ(run.Log[1], QStringLiteral("Start Convert"));
            EXPECT_EQ(run.Log.filter(QRegularExpression(QStringLiteral("^\\d+ records    Elapsed: \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))).size(), example.Items);
            EXPECT_TRUE(run.Log.contains(QStringLiteral("End Convert")));
            EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
            for (const auto &[table, rows] : example.Tables)
                EXPECT_EQ(Count(*oracle, table), rows) << table.toStdString();
        }
    }
    EXPECT_EQ(ReadRows(*oracle, QStringLiteral("select \"Id\", \"Customer\", \"Amount\", \"Ordered\", \"Note\" from \"FERRYTEST\".\"Orders\" order by \"Id\""), kOrderNorms),
              ReadAccessRows(*access, QStringLiteral("Orders"), kOrderNorms));
}

TEST_F(CommandLine, ExitCodesOfFailedRunsAndRefusedRows)
{
    const QString log = folder_ + QStringLiteral("/codes.log");
    const QString missing = folder_ + QStringLiteral("/missing.uld");
    TRun run = Ferrymark(LogonKeys(shop_) << QStringLiteral("session=") + missing, log);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Log, QStringList{QStringLiteral("[error]\tsession file: ") + missing + QStringLiteral(" not exists.")});

    run = Ferrymark(LogonKeys(shop_, QStringLiteral("wrong")) << QStringLiteral("session=") + Example(QStringLiteral("orders.uld"), folder_), log);
    EXPECT_EQ(run.ExitCode, 2);
    ASSERT_EQ(run.Log.size(), 1) << run.Log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(run.Log[0].startsWith(QStringLiteral("[error]\tCan not via cmd login database ORATEST. "))) << run.Log[0].toStdString();

    // The destination refuses one row by a check: the rest arrive, the run ends with 3.
    const QString session = OrdersInto(QStringLiteral("ORDERS_CHECK"), folder_, QStringLiteral(" check (\"Id\" <> 7)"));
    run = Ferrymark(LogonKeys(shop_) << QStringLiteral("session=") + session, log);
    EXPECT_EQ(run.ExitCode, 3) << run.Log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Count(*ConnectOracle(), QStringLiteral("ORDERS_CHECK")), 2499);
    EXPECT_EQ(run.Log.filter(QRegularExpression(QStringLiteral("^2499 records    Elapsed: .*\\.  1 rows can not convert\\.$"))).size(), 1)
        << run.Log.join(QLatin1Char('\n')).toStdString();
    // What cron mails: a line for the item that did not finish whole, then the totals.
    const QStringList err = run.Err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(err.size(), 2) << run.Err.toStdString();
    EXPECT_TRUE(err[err.size() - 2].startsWith(QStringLiteral("Failed: "))) << run.Err.toStdString();
    EXPECT_TRUE(err[err.size() - 2].endsWith(QStringLiteral(": 1 row(s) refused"))) << run.Err.toStdString();
    EXPECT_EQ(err.last(), session + QStringLiteral(": 1 item(s), 1 failed or partly, 2499 row(s) converted, 1 row(s) refused")) << run.Err.toStdString();
}

// A destination that changes a value as it arrives: the rows all arrived, the check finds the
// difference, and the run ends with its own exit code; verify=off does not look, and an unknown
// level is refused.
TEST_F(CommandLine, AVerificationThatFailsEndsWithItsOwnExitCode)
{
    const QString log = folder_ + QStringLiteral("/verify.log");
    const QString session = OrdersInto(QStringLiteral("ORDERS_VERIFY"), folder_);
    // Appended, so that every column's content is compared (rows written by key are counted).
    TIniFile(session).WriteString(QStringLiteral("Load"), QStringLiteral("LoadType"), QStringLiteral("0"));
    auto oracle = ConnectOracle();
    RunSql(*oracle, QStringLiteral("create or replace function \"FERRYTEST\".orders_verify() returns trigger language plpgsql as $$ "
                                   "begin if new.\"Id\" = 7 then new.\"Customer\" := 'someone else'; end if; return new; end $$"));
    RunSql(*oracle, QStringLiteral("create trigger orders_verify before insert on \"FERRYTEST\".\"ORDERS_VERIFY\" for each row "
                                   "execute function \"FERRYTEST\".orders_verify()"));
    TRun run = Ferrymark(LogonKeys(shop_) << QStringLiteral("session=") + session, log);
    EXPECT_EQ(run.ExitCode, 4) << run.Log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.Log.filter(QStringLiteral("Verification failed for To Table: \"FERRYTEST\".\"ORDERS_VERIFY\"")).size(), 1)
        << run.Log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.Log.filter(QStringLiteral("Rows read 2500, written 2500, refused 0, rows in the destination table 2500. Verification failed: 2500 rows in the table "
                                            "expected, 2500 found; content differs in Customer")).size(),
              1)
        << run.Log.join(QLatin1Char('\n')).toStdString();
    // The row the trigger changed is named by its key.
    EXPECT_GE(run.Log.filter(QRegularExpression(QStringLiteral("first difference: source row \\d+ \\(Id=7\\) holds other values in the table"))).size(), 1)
        << run.Log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(run.Err.contains(QStringLiteral("content differs in Customer"))) << run.Err.toStdString();

    Recreate(*oracle, QStringLiteral("ORDERS_VERIFY"), QStringLiteral("\"Id\" number(10), \"Customer\" varchar2(200), \"Amount\" number, \"Ordered\" date, \"Note\" clob"));
    RunSql(*oracle, QStringLiteral("create trigger orders_verify before insert on \"FERRYTEST\".\"ORDERS_VERIFY\" for each row "
                                   "execute function \"FERRYTEST\".orders_verify()"));
    run = Ferrymark(LogonKeys(shop_) << QStringLiteral("session=") + session << QStringLiteral("verify=off"), log);
    EXPECT_EQ(run.ExitCode, 0) << run.Log.join(QLatin1Char('\n')).toStdString();

    run = Ferrymark(LogonKeys(shop_) << QStringLiteral("session=") + session << QStringLiteral("verify=sometimes"), log);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Log.filter(QStringLiteral("verify=sometimes is no verification level: off, count or full.")).size(), 1)
        << run.Log.join(QLatin1Char('\n')).toStdString();
}

//! Checks a summary file against the documented schema with the JSON Schema validator of the
//! machine's Python (python3-jsonschema); the validator's message when it does not hold.
static QString SchemaProblems(const QString &summaryFile)
{
    const QString schema = qEnvironmentVariable("FERRYMARK_SOURCE_DIR") + QStringLiteral("/docs/run-summary.schema.json");
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import json, sys, jsonschema\n"
                                                       "schema = json.load(open(sys.argv[1]))\n"
                                                       "jsonschema.Draft7Validator.check_schema(schema)\n"
                                                       "jsonschema.validate(json.load(open(sys.argv[2])), schema, cls=jsonschema.Draft7Validator)\n"),
                  schema, summaryFile});
    if (!python.waitForFinished(60000))
        return QStringLiteral("python3 did not finish");
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return QString::fromLocal8Bit(python.readAllStandardError());
    return {};
}

// The summary of the run, however it ends: each case is checked against the schema, names the
// logons without their password and gives the figures the log gives.
TEST_F(CommandLine, TheRunSummaryFollowsItsSchemaForRunsThatWorkAndRunsThatFail)
{
    const QString log = folder_ + QStringLiteral("/summary.log");
    const QString summary = folder_ + QStringLiteral("/summary.json");
    // Each session file of its own: OrdersInto gives the same file each time.
    const QString clean = folder_ + QStringLiteral("/clean.uld");
    const QString refusing = folder_ + QStringLiteral("/refusing.uld");
    QFile::remove(clean);
    QFile::remove(refusing);
    QFile::copy(OrdersInto(QStringLiteral("ORDERS_SUMMARY"), folder_), clean);
    QFile::copy(OrdersInto(QStringLiteral("ORDERS_SUMMARY_CK"), folder_, QStringLiteral(" check (\"Id\" <> 7)")), refusing);
    const struct {
        const char *what;
        QStringList args;
        int exitCode;
        int sessions;
        const char *status;  // of the first item; "" when no item ran
        int refused;
        bool errors;         // errors outside any item
        const char *user;    // the destination's user, as far as the run came to the logon
    } cases[] = {
        {"a clean upsert", LogonKeys(shop_) << QStringLiteral("session=") + clean, 0, 1, "Verified", 0, false, "FERRYTEST"},
        {"a refused row", LogonKeys(shop_) << QStringLiteral("session=") + refusing, 3, 1, "Partly", 1, false, "FERRYTEST"},
        {"a missing session file", LogonKeys(shop_) << QStringLiteral("session=") + folder_ + QStringLiteral("/none.uld"), 2, 1, "", 0, true, "FERRYTEST"},
        {"a refused logon", LogonKeys(shop_, QStringLiteral("not-the-password")) << QStringLiteral("session=") + clean, 2, 0, "", 0, true, "FERRYTEST"},
        {"an unknown key", LogonKeys(shop_) << QStringLiteral("session=") + clean << QStringLiteral("summery=x"), 1, 0, "", 0, true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(summary);
        const TRun run = RunProcess(QStringLiteral(FERRYMARK_CLI_EXE), c.args + QStringList{QStringLiteral("logfile=") + log, QStringLiteral("summary=") + summary}, log);
        EXPECT_EQ(run.ExitCode, c.exitCode) << run.Err.toStdString();
        QFile file(summary);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no summary written";
        const QByteArray text = file.readAll();
        EXPECT_EQ(SchemaProblems(summary), QString()) << text.toStdString();
        EXPECT_FALSE(text.contains(kPassword.toUtf8()));
        EXPECT_FALSE(text.contains("not-the-password"));
        const QJsonObject json = QJsonDocument::fromJson(text).object();
        EXPECT_EQ(json[QStringLiteral("exitCode")].toInt(), c.exitCode);
        EXPECT_LE(json[QStringLiteral("started")].toString(), json[QStringLiteral("ended")].toString());
        EXPECT_EQ(json[QStringLiteral("destination")].toObject()[QStringLiteral("user")].toString(), QString::fromLatin1(c.user));
        EXPECT_EQ(json[QStringLiteral("destination")].toObject()[QStringLiteral("kind")].toString(), QStringLiteral("Oracle"));
        EXPECT_EQ(json[QStringLiteral("source")].toObject()[QStringLiteral("kind")].toString(), QStringLiteral("Access"));
        EXPECT_EQ(json[QStringLiteral("errors")].toArray().isEmpty(), !c.errors) << text.toStdString();
        const QJsonArray sessions = json[QStringLiteral("sessions")].toArray();
        ASSERT_EQ(sessions.size(), c.sessions) << text.toStdString();
        if (*c.status == 0)
            continue;
        const QJsonArray items = sessions[0].toObject()[QStringLiteral("items")].toArray();
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        const QJsonObject item = items[0].toObject();
        EXPECT_EQ(item[QStringLiteral("status")].toString(), QString::fromLatin1(c.status));
        EXPECT_EQ(item[QStringLiteral("rowsRead")].toInt(), 2500);
        EXPECT_EQ(item[QStringLiteral("rowsRefused")].toInt(), c.refused);
        EXPECT_EQ(item[QStringLiteral("rowsWritten")].toInt(), 2500 - c.refused);
        // Upsert into an empty table: every row is new.
        EXPECT_EQ(item[QStringLiteral("rowsInserted")].toInt(), 2500 - c.refused);
        EXPECT_EQ(item[QStringLiteral("rowsUpdated")].toInt(), 0);
        EXPECT_EQ(item[QStringLiteral("destinationRows")].toInt(), 2500 - c.refused);
        EXPECT_EQ(item[QStringLiteral("verification")].toObject()[QStringLiteral("result")].toString(), QStringLiteral("verified"));
        if (c.refused > 0) {
            const QString badFile = item[QStringLiteral("badRowFile")].toString();
            EXPECT_TRUE(QFileInfo::exists(badFile)) << badFile.toStdString();
            EXPECT_FALSE(item[QStringLiteral("error")].toString().isEmpty());
        } else {
            EXPECT_TRUE(item[QStringLiteral("badRowFile")].isNull());
            EXPECT_TRUE(item[QStringLiteral("error")].isNull());
        }
    }
}

TEST_F(CommandLine, WorkspaceRunsTheGoodLinesAndLogsTheOthers)
{
    const QString good = OrdersInto(QStringLiteral("ORDERS_WS"), folder_);
    const QString missing = folder_ + QStringLiteral("/gone.uld");
    const QString invalid = folder_ + QStringLiteral("/notes.txt");
    QFile notes(invalid);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a session\n");
    notes.close();
    const QString workspace = folder_ + QStringLiteral("/nightly.txt");
    QFile file(workspace);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((invalid + QStringLiteral("\r\n\r\n") + missing + QStringLiteral("\r\n") + good + QStringLiteral("\r\n")).toUtf8());
    file.close();

    const TRun run = Ferrymark(LogonKeys(shop_) << QStringLiteral("workspace=") + workspace, folder_ + QStringLiteral("/workspace.log"));
    EXPECT_EQ(run.ExitCode, 2);
    ASSERT_GE(run.Log.size(), 8) << run.Log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.Log.mid(0, 7), (QStringList{QStringLiteral("[info]\t") + workspace, QStringLiteral("[info]\t") + invalid,
                                              QStringLiteral("[error]\tinvalid session file: ") + invalid, QStringLiteral("[error]\tsession file:  not exists."),
                                              QStringLiteral("[error]\tsession file: ") + missing + QStringLiteral(" not exists."), QStringLiteral("[info]\t") + good,
                                              QStringLiteral("Start Convert")}));
    EXPECT_EQ(run.Log.last(), QStringLiteral("End Convert"));
    EXPECT_TRUE(run.Log.contains(QStringLiteral("Total Convert Records: 2500")));
    EXPECT_EQ(Count(*ConnectOracle(), QStringLiteral("ORDERS_WS")), 2500);
}

TEST_F(CommandLine, DestSqlStopsAtTheFailingStatement)
{
    const QString script = folder_ + QStringLiteral("/setup.sql");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("create table \"FERRYTEST\".\"SQLRUN\" (\"N\" number(5));\n"
               "insert into \"FERRYTEST\".\"SQLRUN\" (\"N\") values (1);\n"
               "insert into \"FERRYTEST\".\"NO_SUCH_TABLE\" (\"N\") values (2);\n"
               "insert into \"FERRYTEST\".\"SQLRUN\" (\"N\") values (3);\n");
    file.close();
    auto oracle = ConnectOracle();
    RunSql(*oracle, QStringLiteral("drop table if exists \"FERRYTEST\".\"SQLRUN\""));
    // Both sides log on from the keys, so the Access file is named too.
    const TRun run = Ferrymark(LogonKeys(shop_) << QStringLiteral("dest_sql=") + script, folder_ + QStringLiteral("/sql.log"));
    EXPECT_EQ(run.ExitCode, 2);
    ASSERT_GE(run.Log.size(), 4);
    EXPECT_EQ(run.Log.first(), QStringLiteral("[info]\tstart execute sql."));
    EXPECT_TRUE(run.Log[1].startsWith(QStringLiteral("[info]\tcreate table")));
    const QString error = run.Log.filter(QStringLiteral("[error]\texception: ")).value(0);
    EXPECT_TRUE(error.contains(QStringLiteral("NO_SUCH_TABLE"), Qt::CaseInsensitive)) << run.Log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.Log.last(), QStringLiteral("[info]\tend execute sql."));
    EXPECT_EQ(Count(*oracle, QStringLiteral("SQLRUN")), 1) << "the statements after the failing one did not run";
}

TEST_F(CommandLine, BatchScriptInAFolderWithABlankAndADollarRuns)
{
    const QString jobs = folder_ + QStringLiteral("/night jobs/$HOME");
    ASSERT_TRUE(QDir().mkpath(jobs));
    const QString session = OrdersInto(QStringLiteral("ORDERS_BATCH"), jobs);
    const QStringList load = TIniFile(session).ReadSectionValues(QStringLiteral("Load"));
    WriteLogonSections(session, shop_);

    const QString batch = jobs + QStringLiteral("/orders.sh");
    const QString log = jobs + QStringLiteral("/orders.log");
    const TRun run = RunProcess(QStringLiteral("/bin/sh"), {batch}, log);
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString() << run.Log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(run.Log.contains(QStringLiteral("Total Convert Records: 2500")));
    EXPECT_EQ(Count(*ConnectOracle(), QStringLiteral("ORDERS_BATCH")), 2500);
    EXPECT_EQ(TIniFile(session).ReadSectionValues(QStringLiteral("Load")), load) << "the session itself is untouched";
    EXPECT_EQ(QFile::permissions(session) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
}

TEST_F(CommandLine, PasswordsFromTheEnvironmentOrAnOwnerOnlyFile)
{
    const QString session = OrdersInto(QStringLiteral("ORDERS_SECRET"), folder_);
    const QString log = folder_ + QStringLiteral("/secret.log");
    const QString cli = QStringLiteral(FERRYMARK_CLI_EXE);
    QStringList keys = LogonKeys(shop_);
    keys.removeIf([](const QString &key) { return key.startsWith(QLatin1String("oracle_password=")); });
    keys << QStringLiteral("session=") + session << QStringLiteral("logfile=") + log;

    // The environment variable is the password: a wrong one fails the logon, the right one runs.
    QProcessEnvironment env;
    env.insert(QStringLiteral("FERRYMARK_ORACLE_PASSWORD"), QStringLiteral("wrong"));
    EXPECT_EQ(RunProcess(cli, keys, log, env).ExitCode, 2);
    env.insert(QStringLiteral("FERRYMARK_ORACLE_PASSWORD"), kPassword);
    TRun run = RunProcess(cli, keys, log, env);
    EXPECT_EQ(run.ExitCode, 0) << run.Log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Count(*ConnectOracle(), QStringLiteral("ORDERS_SECRET")), 2500);
    EXPECT_FALSE(run.Log.join(QLatin1Char('\n')).contains(kPassword));

    // A password file others can read is refused, saying why; the owner's own file is used.
    const QString file = folder_ + QStringLiteral("/oracle.pw");
    QFile pw(file);
    ASSERT_TRUE(pw.open(QIODevice::WriteOnly | QIODevice::Truncate));
    pw.write(kPassword.toUtf8() + "\n");
    pw.close();
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QStringList withFile = keys;
    withFile << QStringLiteral("oracle_password_file=") + file;
    run = RunProcess(cli, withFile, log);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Log.join(QLatin1Char('\n')).contains(QStringLiteral("can be read or written by other users"))) << run.Log.join(QLatin1Char('\n')).toStdString();
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    run = RunProcess(cli, withFile, log);
    EXPECT_EQ(run.ExitCode, 0) << run.Log.join(QLatin1Char('\n')).toStdString();
    // The suite checks that no file of its folder holds the password.
    QFile::remove(file);
}

namespace {

//! The first column of each row of a bad-row file (UTF-8 with byte-order mark, quoted values
//! that may hold line breaks, a header line of column names first).
QList<int> BadFileIds(const QString &path)
{
    QFile file(path);
    QList<int> ids;
    if (!file.open(QIODevice::ReadOnly))
        return ids;
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QString first;
    bool inQuotes = false;
    bool firstDone = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
        } else if (!inQuotes && c == QLatin1Char(',')) {
            firstDone = true;
        } else if (!inQuotes && c == QLatin1Char('\n')) {
            bool ok = false;
            const int id = first.trimmed().toInt(&ok);
            if (ok)
                ids.append(id);
            first.clear();
            firstDone = false;
        } else if (!firstDone) {
            first += c;
        }
    }
    return ids;
}

} // namespace

TEST_F(CommandLine, SigtermMidRunStopsLikeStopWithTotalsEqualToTheRowsStored)
{
    const QString folder = FreshFolder(QStringLiteral("cli-signal"));
    // Every group of rows holds a refused one, so each is written row by row: a slow run that
    // is surely still going when the signal comes, with a growing bad-row file.
    constexpr int kRows = 100000;
    const QString access = folder + QStringLiteral("/signal.mdb");
    QProcess mk;
    mk.start(QStringLiteral(FERRYMARK_MKACCESS), {access, QStringLiteral("--table"), QStringLiteral("Signalled"), QStringLiteral("--rows"), QString::number(kRows),
                                                  QStringLiteral("--columns"), QStringLiteral("Id:long:pk,Customer:text(50),Amount:currency")});
    ASSERT_TRUE(mk.waitForFinished(300000));
    ASSERT_EQ(mk.exitCode(), 0) << mk.readAllStandardError().toStdString();
    auto oracle = ConnectOracle();
    Recreate(*oracle, QStringLiteral("SIGNALLED"), QStringLiteral("\"Id\" number(10) primary key check (mod(\"Id\", 997) <> 5), \"Customer\" varchar2(200), \"Amount\" number"));
    const QString session = Example(QStringLiteral("orders.uld"), folder);
    TIniFile ini(session);
    ini.WriteString(QStringLiteral("Load"), QStringLiteral("SourceTable"), QStringLiteral("Signalled"));
    ini.WriteString(QStringLiteral("Load"), QStringLiteral("DestTable"), QStringLiteral("SIGNALLED"));
    ini.WriteString(QStringLiteral("Load"), QStringLiteral("DestFields"), QStringLiteral("Id;NUMBER;;|Customer;VARCHAR2;;|Amount;NUMBER;;"));
    const QString badFile = qEnvironmentVariable("FERRYMARK_BINARY_DIR") + QStringLiteral("/engine-tests/cli-run/home/Documents/Ferrymark/signalled_bad.csv");
    QFile::remove(badFile);

    const QString log = folder + QStringLiteral("/signal.log");
    QProcess process;
    process.setProcessEnvironment(NoDisplay());
    process.start(QStringLiteral(FERRYMARK_EXE), LogonKeys(access) << QStringLiteral("session=") + session << QStringLiteral("logfile=") + log);
    ASSERT_TRUE(process.waitForStarted());
    // The signal comes once rows are stored and refused rows kept: in the middle of the run.
    bool midRun = false;
    for (int i = 0; i < 3000 && process.state() == QProcess::Running && !midRun; ++i) {
        process.waitForFinished(100);
        midRun = CountRows(*oracle, QStringLiteral("\"FERRYTEST\".\"SIGNALLED\"")) > 0 && !BadFileIds(badFile).isEmpty();
    }
    ASSERT_TRUE(midRun) << "the run ended before it could be stopped";
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(300000));
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 2);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    const QStringList lines = LogLines(log);
    const std::string shown = lines.join(QLatin1Char('\n')).toStdString() + "\n" + err.toStdString();

    // What the log and standard error say is what the table and the bad-row file hold.
    const int stored = CountRows(*oracle, QStringLiteral("\"FERRYTEST\".\"SIGNALLED\""));
    const QList<int> refused = BadFileIds(badFile);
    EXPECT_LT(stored + int(refused.size()), kRows) << shown;
    EXPECT_TRUE(lines.contains(QStringLiteral("Stopped by signal SIGTERM"))) << shown;
    EXPECT_TRUE(lines.contains(QStringLiteral("Total Convert Records: %1").arg(stored))) << shown;
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^%1 records    Elapsed: .*\\.  %2 rows can not convert\\.$").arg(stored).arg(refused.size()))).size(), 1) << shown;
    const QString summary = QStringLiteral("[error]\tStopped by signal SIGTERM: %1 rows stored, %2 rows refused into the bad-row file.").arg(stored).arg(refused.size());
    EXPECT_TRUE(err.contains(summary)) << shown;
    EXPECT_EQ(lines.last(), summary) << shown;

    // Every row read before the stop is either stored or in the bad-row file, none in both.
    const QList<QStringList> rows = ReadRows(*oracle, QStringLiteral("select \"Id\" from \"FERRYTEST\".\"SIGNALLED\" order by \"Id\""), {TNorm::Exact});
    QList<int> seen;
    for (const QStringList &row : rows)
        seen.append(row[0].toInt());
    for (int id : refused)
        EXPECT_EQ(id % 997, 5) << id;
    seen += refused;
    std::sort(seen.begin(), seen.end());
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), 1);
    EXPECT_EQ(seen.last(), int(seen.size())) << "a gap or a row twice among the rows stored and kept";
}

TEST_F(CommandLine, ALogThatCannotBeWrittenToTheEndFailsTheRunAndSaysSo)
{
    // The copy itself is done; only whoever reads the log must know that it stops short.
    const QString session = OrdersInto(QStringLiteral("ORDERS_FULL_LOG"), folder_);
    const TRun run = RunProcess(QStringLiteral(FERRYMARK_EXE), LogonKeys(shop_) << QStringLiteral("session=") + session << QStringLiteral("logfile=/dev/full"),
                                folder_ + QStringLiteral("/no-log-here.log"));
    EXPECT_EQ(run.ExitCode, 2) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QStringLiteral("The log \"/dev/full\" is incomplete, lines of this run are missing from it: I/O error: cannot write log file \"/dev/full\": ")))
        << run.Err.toStdString();
    EXPECT_EQ(Count(*ConnectOracle(), QStringLiteral("ORDERS_FULL_LOG")), 2500);
}

TEST_F(CommandLine, ASecretInADestSqlStatementIsMaskedInTheLogAndOnStandardError)
{
    // The user does not exist, so the statement fails and is named in the error as well.
    const QString script = folder_ + QStringLiteral("/secret.sql");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("alter user NO_SUCH_USER_FM identified by \"Hush-4711\" replace Old4711;\n");
    file.close();
    const TRun run = Ferrymark(LogonKeys(shop_) << QStringLiteral("dest_sql=") + script, folder_ + QStringLiteral("/secret.log"));
    EXPECT_EQ(run.ExitCode, 2);
    const QString all = run.Log.join(QLatin1Char('\n')) + run.Err;
    EXPECT_TRUE(run.Log.contains(QStringLiteral("[info]\talter user NO_SUCH_USER_FM identified by *** replace ***;"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("4711"))) << all.toStdString();
}

TEST_F(CommandLine, FilesThatAreNoSessionsAndUnknownOptionValuesAreRefusedWithTheReason)
{
    const QString folder = FreshFolder(QStringLiteral("cli-broken"));
    QFile example(qEnvironmentVariable("FERRYMARK_SOURCE_DIR") + QStringLiteral("/examples/orders.uld"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QByteArray orders = example.readAll();
    QByteArray noise;
    for (int i = 0; i < 600; ++i)
        noise.append(char((i * 37 + 11) % 256));
    struct Case {
        const char *Name;
        QByteArray Content;
        //! The start of the error line after the file name.
        QString Error;
    };
    const std::vector<Case> cases{
        {"empty.uld", QByteArray(), QStringLiteral(" is not a session: it is empty.")},
        {"blank.uld", QByteArray("\r\n  \r\n"), QStringLiteral(" is not a session: it is empty.")},
        {"noise.uld", noise, QStringLiteral(" is not a session: it is not a text file (character ")},
        {"renamed.uld", QByteArray(orders).replace("[Load]", "[Lode]"), QStringLiteral(" is not a session: it has no [Load] section.")},
        {"kind.uld", QByteArray(orders).replace("ConvertType=TableToTable", "ConvertType=TableToNowhere"),
         QStringLiteral(" is not a session: ConvertType=TableToNowhere is no kind of session this program runs (QueryToTable, TableSetToTable, TableSetToTableSet, "
                        "TableToTable).")},
        {"mode99.uld", QByteArray(orders).replace("LoadType=3", "LoadType=99"),
         QStringLiteral("LoadType=99 in the session file is no write mode: 0 Append, 1 Replace, 2 Update, 3 Upsert or 4 Struct Only.")},
        {"bogus.uld", QByteArray(orders).replace("LoadType=3", "LoadType=Bogus"),
         QStringLiteral("LoadType=Bogus in the session file is no write mode: 0 Append, 1 Replace, 2 Update, 3 Upsert or 4 Struct Only.")},
        // Cut short after [Load]: what is left loads, but names nothing to copy or nowhere to.
        {"cut-after-load.uld", orders.left(orders.indexOf("[Load]") + 8),
         QStringLiteral(" is not a complete session: it names no source table (SourceTable); a file cut short loses its last keys.")},
        {"cut-before-dest.uld", orders.left(orders.indexOf("DestTable=")),
         QStringLiteral(" is not a complete session: it names no destination table (DestTable); a file cut short loses its last keys.")},
        {"cut-query.ulq", QByteArray("[Load]\r\nConvertType=QueryToTable\r\nSourceType=Query\r\nDestType=Table\r\nSourceStoreType=\r\nSql="),
         QStringLiteral(" is not a complete session: it holds no query (Sql); a file cut short loses its last keys.")},
        {"cut-set.ula", QByteArray("[Load]\r\nConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\nSourceSch"),
         QStringLiteral(" is not a complete session: it names no table to copy (SelectedItems, TableMaps); a file cut short loses its last keys.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(c.Name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.Content);
        file.close();
        const TRun run = Ferrymark(LogonKeys(shop_) << QStringLiteral("session=") + path, folder + QStringLiteral("/broken.log"));
        EXPECT_EQ(run.ExitCode, 2);
        const QString expected = c.Error.startsWith(QLatin1String(" is not")) ? QStringLiteral("[error]\tThe file \"") + path + QLatin1Char('"') + c.Error
                                                                             : QStringLiteral("[error]\t") + c.Error;
        ASSERT_EQ(run.Log.size(), 2) << run.Log.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(run.Log[0], QStringLiteral("[info]\t") + path);
        EXPECT_TRUE(run.Log[1].startsWith(expected)) << run.Log[1].toStdString();
        EXPECT_TRUE(run.Err.startsWith(expected)) << run.Err.toStdString();
    }
    // A device is there, but it is no list of sessions.
    const TRun device = Ferrymark(LogonKeys(shop_) << QStringLiteral("workspace=/dev/null"), folder + QStringLiteral("/broken.log"));
    EXPECT_EQ(device.ExitCode, 2);
    EXPECT_EQ(device.Log, QStringList{QStringLiteral("[error]\tworkspace file: /dev/null is not a file.")});
}

TEST_F(CommandLine, ASessionSavedAsUtf16WithAByteOrderMarkRunsAsItsUtf8Twin)
{
    const QString session = OrdersInto(QStringLiteral("ORDERS_UTF16"), folder_);
    QFile file(session);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll()).replace(QLatin1String("\n"), QLatin1String("\r\n"));
    file.close();
    const QString utf16 = folder_ + QStringLiteral("/orders-utf16.uld");
    QFile out(utf16);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("\xFF\xFE");
    out.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    out.close();
    const TRun run = Ferrymark(LogonKeys(shop_) << QStringLiteral("session=") + utf16, folder_ + QStringLiteral("/utf16.log"));
    EXPECT_EQ(run.ExitCode, 0) << run.Log.join(QLatin1Char('\n')).toStdString() << run.Err.toStdString();
    EXPECT_TRUE(run.Log.contains(QStringLiteral("Total Convert Records: 2500")));
    EXPECT_EQ(Count(*ConnectOracle(), QStringLiteral("ORDERS_UTF16")), 2500);
}

TEST_F(CommandLine, ProtectedAccessFilesRunWithTheirPasswordOnly)
{
    // The protected samples (password "password", the samples' README): Jet 4 files with a
    // database password and .accdb files encrypted with RC4 CryptoAPI and with agile AES. Each
    // copies its Table1 by a Tables To Tables session; a wrong or missing password ends the run
    // with exit code 2 and Access's message, before anything is copied.
    const char *samples[] = {"password-V2000_with-password.mdb", "password-V2003_with-password.mdb", "password-V2010_with-password.accdb",
                             "encrypted-office-agile-4.2.accdb", "encrypted-office-agile-4.4.accdb"};
    int n = 0;
    for (const char *sample : samples) {
        SCOPED_TRACE(sample);
        const QString file = SamplesDir() + QLatin1Char('/') + QLatin1String(sample);
        const QString dest = QStringLiteral("PROTECTED_%1").arg(++n);
        RunSql(*ConnectOracle(), QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(dest));
        const QString session = Example(QStringLiteral("shop.ula"), folder_);
        TIniFile ini(session);
        ini.WriteString(QStringLiteral("Load"), QStringLiteral("SelectedItems"), QStringLiteral("Table1"));
        ini.WriteString(QStringLiteral("Load"), QStringLiteral("SourceTable"), QStringLiteral("Table1"));
        ini.WriteString(QStringLiteral("Load"), QStringLiteral("TableMaps"), QStringLiteral("-1;Table1;") + dest);
        ini.WriteString(QStringLiteral("Load"), QStringLiteral("FieldsMaps"), QStringLiteral("\"Table1=-1;ID;ID;;0|-1;Data;Data;;0\""));
        const QString log = folder_ + QStringLiteral("/protected.log");

        for (const QString &password : {QString(), QStringLiteral("Password")}) {
            QStringList keys = LogonKeys(file) << QStringLiteral("session=") + session;
            if (!password.isEmpty())
                keys << QStringLiteral("access_password=") + password;
            const TRun refused = Ferrymark(keys, log);
            EXPECT_EQ(refused.ExitCode, 2) << refused.Log.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(refused.Log.filter(QStringLiteral("Not a valid password.")).size(), 1) << refused.Log.join(QLatin1Char('\n')).toStdString();
            EXPECT_FALSE(refused.Log.join(QLatin1Char('\n')).contains(QLatin1String("records")));
        }

        const TRun run = Ferrymark(LogonKeys(file) << QStringLiteral("access_password=password") << QStringLiteral("session=") + session, log);
        EXPECT_EQ(run.ExitCode, 0) << run.Log.join(QLatin1Char('\n')).toStdString();
        auto oracle = ConnectOracle();
        EXPECT_EQ(ReadRows(*oracle, QStringLiteral("select \"ID\", \"Data\" from \"FERRYTEST\".\"%1\" order by 1").arg(dest), {TNorm::Exact, TNorm::Text}),
                  QList<QStringList>({{QStringLiteral("1"), QStringLiteral("One")}, {QStringLiteral("2"), QStringLiteral("Two")}, {QStringLiteral("3"), QStringLiteral("Three")}}));
    }
}
