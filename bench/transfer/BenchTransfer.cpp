// bench-transfer: an Access table of N rows and 12 columns, made by our Jet writer, copied by the
// engine (reader, row loop, Oracle writer with its statement, conversions and array binding, Append).
//
//   bench-transfer [--rows N]               into the Oracle-dialect test server, beside a bare
//                                           program that binds the same rows, read into memory
//                                           beforehand, through the same ODBC driver in arrays of
//                                           the same size. Start the server first:
//                                           scripts/oracle-testdb start. Last lines "ratio: X"
//                                           (engine / bare) and "peak-rss-mb: Y".
//   bench-transfer --sink null [--rows N]   the same engine path with each filled array dropped by
//                                           the data layer's statement instead of going to the
//                                           driver (the server still describes the destination
//                                           table), at N/10 and N rows (default 1,000,000), each
//                                           in a process of its own, beside mdb-export of the
//                                           same table to /dev/null.
//                                           Rates are rows per CPU second (user + system), which a
//                                           busy machine disturbs far less than wall time. Last
//                                           lines "ratio: X" (engine / mdb-export at N rows),
//                                           "scaling: Y" (engine time at N / at N/10) and
//                                           "peak-rss-mb: Z" (at N rows).
//   --repeat K                              with --sink null: K runs of each (default 3); the run with
//                                           the fewest CPU seconds counts, since other work on the
//                                           machine only ever adds to a run's time.
//   --engine-only                           only the engine's run of N rows.
//   --verify off|count|full                 the check after the item of the engine's run (default
//                                           full, as a run of the product); printed as "verify: …".
//   --verify cost                           the engine's run into the server twice, without and
//                                           with full verification; last lines "verify-off-seconds",
//                                           "verify-full-seconds" and "verify-overhead: X %".

#include "app/Ferrymark.h"
#include "db/DBObjectFactory.h"
#include "engine/ConvertSessionExecutor.h"
#include "engine/ConvertStatus.h"
#include "engine/DBReader.h"
#include "engine/DBWriteExecutor.h"
#include "engine/DBWriter.h"
#include "engine/EngineClassInit.h"
#include "engine/GridDataConverter.h"
#include "engine/Outputer.h"
#include "parsing/DateFormatParser.h"
#include "platform/Error.h"
#include "platform/ProcessFlags.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetTableWriter.h"
#include "session/ConvertMiscOptions.h"
#include "session/ConvertSession.h"
#include "session/ConvertTypeOptions.h"
#include "session/DestSetOptions.h"
#include "session/SourceSetOptions.h"
#include "session/TableDestOptions.h"
#include "session/TableSourceOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <sql.h>
#include <sqlext.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <vector>

extern char **environ;

namespace {

const char *const Table = "BENCH_ROWS";

struct TColumnDef {
    const char *Name;
    TJetColumnType JetType;
    int Size;
    const char *Ddl;
    TFieldType Type;
};

const TColumnDef Columns[] = {
    {"Id", TJetColumnType::LongInteger, 0, "NUMBER(10)", TFieldType::ftInteger},
    {"Quantity", TJetColumnType::LongInteger, 0, "NUMBER(10)", TFieldType::ftInteger},
    {"Code", TJetColumnType::Integer, 0, "NUMBER(5)", TFieldType::ftSmallint},
    {"Price", TJetColumnType::Double, 0, "FLOAT", TFieldType::ftFloat},
    {"Weight", TJetColumnType::Double, 0, "FLOAT", TFieldType::ftFloat},
    {"Amount", TJetColumnType::Currency, 0, "NUMBER(19,4)", TFieldType::ftBCD},
    {"Ordered", TJetColumnType::DateTime, 0, "DATE", TFieldType::ftDateTime},
    {"Sku", TJetColumnType::Text, 20, "VARCHAR2(20)", TFieldType::ftString},
    {"Customer", TJetColumnType::Text, 50, "NVARCHAR2(50)", TFieldType::ftWideString},
    {"City", TJetColumnType::Text, 50, "NVARCHAR2(50)", TFieldType::ftWideString},
    {"Note", TJetColumnType::Text, 100, "NVARCHAR2(100)", TFieldType::ftWideString},
    {"Active", TJetColumnType::Boolean, 0, "NUMBER(1)", TFieldType::ftSmallint},
};
constexpr int ColumnCount = int(sizeof Columns / sizeof Columns[0]);

std::vector<TJetValue> RowValues(int64_t r)
{
    static const char *const cities[] = {"Lisboa", "København", "Zürich", "Łódź", "Gent", "Ålesund", "Cork", "Brno"};
    return {int64_t(r + 1),
            int64_t((r * 7919) % 100000),
            int64_t(r % 30000),
            double(r % 10000) / 4.0 + 0.5,
            double((r * 31) % 5000) / 8.0,
            TJetCurrency{(r * 12345) % 100000000},
            QDateTime(QDate(2020, 1, 1).addDays(r % 2000), QTime(0, 0).addSecs(int((r * 97) % 86400)), Qt::UTC),
            QStringLiteral("SKU-%1").arg(r % 1000000, 8, 10, QLatin1Char('0')),
            QStringLiteral("Customer %1").arg(r % 50000),
            QString::fromUtf8(cities[r % 8]),
            r % 5 == 0 ? TJetValue{} : TJetValue{QStringLiteral("note for order %1, \"handle with care\"").arg(r)},
            r % 3 == 0};
}

QString MakeSource(int64_t rows)
{
    const QString folder = QDir::currentPath() + QStringLiteral("/bench-transfer-data");
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/rows-%1.mdb").arg(rows);
    if (QFile::exists(file))
        return file;
    std::fprintf(stderr, "writing %lld rows to %s\n", (long long)rows, qPrintable(file));
    // Written under a temporary name, so that an interrupted run leaves no half file behind.
    const QString part = file + QStringLiteral(".part");
    {
        TJetDatabase db(part, TJetFormat::Jet4);
        TJetTableDef def;
        def.Name = QString::fromLatin1(Table);
        for (const TColumnDef &c : Columns) {
            TJetColumn column;
            column.Name = QString::fromLatin1(c.Name);
            column.Type = c.JetType;
            column.Size = c.Size;
            def.Columns.push_back(column);
        }
        TJetTableWriter &writer = db.CreateTable(def);
        for (int64_t r = 0; r < rows; ++r)
            writer.AddRow(RowValues(r));
        writer.Finish();
    }
    QFile::remove(file);
    if (!QFile::rename(part, file))
        throw Error(QStringLiteral("Cannot rename ") + part);
    return file;
}

void Run(TConnection &c, const QString &sql)
{
    TQuery q(&c);
    q.SetSQL(sql);
    q.Execute();
}

void RecreateDest(TConnection &oracle)
{
    QStringList ddl;
    for (const TColumnDef &c : Columns)
        ddl << QStringLiteral("\"%1\" %2").arg(QString::fromLatin1(c.Name), QString::fromLatin1(c.Ddl));
    Run(oracle, QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(QString::fromLatin1(Table)));
    Run(oracle, QStringLiteral("create table \"FERRYTEST\".\"%1\" (%2)").arg(QString::fromLatin1(Table), ddl.join(QLatin1Char(','))));
}

TWriteTable DestTable()
{
    TWriteTable t;
    t.DBKind = QStringLiteral("Oracle");
    t.Schema = QStringLiteral("FERRYTEST");
    t.Table = QString::fromLatin1(Table);
    t.WriteMode = QStringLiteral("Append");
    const QString dateFormat = TDateFormatParser::CreateForKind(QStringLiteral("Oracle"))->DefaultFormat();
    for (const TColumnDef &c : Columns) {
        TWriteColumn column;
        column.Name = QString::fromLatin1(c.Name);
        column.FieldType = c.Type;
        column.DBType = QString::fromLatin1(c.Ddl).section(QLatin1Char('('), 0, 0);
        if (c.Type == TFieldType::ftDateTime)
            column.DateFormat = dateFormat;
        t.Columns.push_back(column);
    }
    return t;
}

int CountRows(TConnection &oracle)
{
    TQuery q(&oracle);
    q.SetSQL(QStringLiteral("select count(*) from \"FERRYTEST\".\"%1\"").arg(QString::fromLatin1(Table)));
    q.Open();
    return q.Fields()[0].AsInteger();
}

double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double CpuSeconds(const rusage &usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double SelfCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return CpuSeconds(usage);
}

//! Wall and CPU seconds of one run.
struct TTimes {
    double Seconds = 0;
    double CpuSeconds = 0;
};

//! (a) The engine: a Table To Table session made by the product's factory, run from the Access
//! file into the test server after the application object logged on to both.
TTimes EngineRun(const QString &file, TConnection &oracle, int64_t rows, TVerifyLevel verify = TVerifyLevel::Full)
{
    TDBObjectFactory::Source()->GetConnection().Database = file;
    TDBObjectFactory::Source()->GetConnection().Connect();
    TConnection &dest = TDBObjectFactory::Dest()->GetConnection();
    dest.Server = oracle.Server;
    dest.Username = oracle.Username;
    dest.Password = oracle.Password;
    dest.NullSink = oracle.NullSink;
    dest.Connect();

    auto session = TSessionObjectFactory::Current()->NewSession(TConvertTypeOptions::CreateByConvertType(QStringLiteral("TableToTable")));
    dynamic_cast<TTableSourceOptions &>(*session->SourceSetOptions->SourceOptions).SetTable(QString::fromLatin1(Table));
    auto &destOptions = dynamic_cast<TTableDestOptions &>(*session->DestSetOptions->DestOptions);
    destOptions.SetTable(QString::fromLatin1(Table));
    destOptions.SetLoadType(QStringLiteral("Append"));
    destOptions.Refresh();
    session->MiscOptions->Verify = verify;
    const QString dateFormat = TDateFormatParser::CreateForKind(QStringLiteral("Oracle"))->DefaultFormat();
    for (const TColumnDef &c : Columns)
        destOptions.AddField({QString::fromLatin1(c.Name), dateFormat, QString(), false});

    TConvertSessionExecutor executor;
    TLogConvertOutputer outputer;
    executor.SetSession(session.get());
    executor.SetOutputer(&outputer);
    QElapsedTimer timer;
    const double cpuBefore = SelfCpuSeconds();
    timer.start();
    executor.Execute();
    TTimes times;
    times.Seconds = double(timer.nsecsElapsed()) / 1e9;
    times.CpuSeconds = SelfCpuSeconds() - cpuBefore;
    const TConvertStatus &status = *executor.Converter->Status;
    if (status.ErrorRows != 0)
        std::fprintf(stderr, "engine: %d rows failed: %s\n", status.ErrorRows, qPrintable(status.ErrorText));
    // Through the null sink nothing arrives: the rows the loop counted as converted stand for it.
    const int written = oracle.NullSink ? status.ConvertedRows : CountRows(oracle);
    if (written != rows)
        throw Error(QStringLiteral("engine wrote %1 rows of %2").arg(written).arg(rows));
    if (!oracle.NullSink && status.Verify.Done && !status.Verify.Passed)
        throw Error(QStringLiteral("verification failed: ") + status.Verify.Text());
    return times;
}

//! One column of the bare program: its bound buffer for a whole array, filled beforehand.
struct TBareColumn {
    SQLSMALLINT CType = SQL_C_WCHAR;
    SQLSMALLINT SqlType = SQL_WVARCHAR;
    SQLULEN Size = 0;
    SQLLEN Width = 0;
    std::vector<char> Data;     // all rows
    std::vector<SQLLEN> Lengths; // all rows
};

void OdbcCheck(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE h, const char *what)
{
    if (SQL_SUCCEEDED(rc))
        return;
    SQLCHAR state[6] = {}, text[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    SQLGetDiagRecA(type, h, 1, state, &native, text, sizeof text, &len);
    throw Error(QStringLiteral("%1: %2 %3").arg(QString::fromLatin1(what), QString::fromLatin1(reinterpret_cast<char *>(state)),
                                                  QString::fromUtf8(reinterpret_cast<char *>(text))));
}

//! (b) The same rows, already in memory in the forms the engine binds, through bare ODBC.
double BareRate(const QString &file, int64_t rows, int batch)
{
    // Read every row first (not timed), as the values the engine's writer would bind.
    std::vector<TBareColumn> columns(ColumnCount);
    const int kinds[ColumnCount] = {0, 0, 0, 1, 1, 2, 3, 3, 3, 3, 3, 0}; // 0 integer, 1 double, 2 decimal text, 3 wide text
    for (int c = 0; c < ColumnCount; ++c) {
        TBareColumn &b = columns[size_t(c)];
        switch (kinds[c]) {
        case 0: b.CType = SQL_C_SBIGINT; b.SqlType = SQL_BIGINT; b.Size = 19; b.Width = 8; break;
        case 1: b.CType = SQL_C_DOUBLE; b.SqlType = SQL_DOUBLE; b.Size = 15; b.Width = 8; break;
        case 2: b.CType = SQL_C_CHAR; b.SqlType = SQL_DECIMAL; b.Size = 38; b.Width = 48; break;
        default: b.CType = SQL_C_WCHAR; b.SqlType = SQL_WVARCHAR; b.Size = 100; b.Width = 202; break;
        }
        b.Data.assign(size_t(rows) * size_t(b.Width), 0);
        b.Lengths.assign(size_t(rows), SQL_NULL_DATA);
    }
    {
        TConnection access;
        access.ProviderName = QStringLiteral("Access");
        access.Database = file;
        access.Connect();
        TUniDBReader reader;
        reader.SetConnection(&access);
        reader.SelectSql = QStringLiteral("select * from [%1]").arg(QString::fromLatin1(Table));
        reader.Open();
        for (int64_t r = 0; reader.HasNext(); reader.Next(), ++r) {
            for (int c = 0; c < ColumnCount; ++c) {
                TBareColumn &b = columns[size_t(c)];
                const QString v = reader.GetValue(c);
                if (v.isEmpty())
                    continue;
                char *at = b.Data.data() + size_t(r) * size_t(b.Width);
                switch (kinds[c]) {
                case 0: {
                    const qint64 n = c == 11 ? (v == QLatin1String("True") ? 1 : 0) : v.toLongLong();
                    std::memcpy(at, &n, 8);
                    b.Lengths[size_t(r)] = 0;
                    break;
                }
                case 1: {
                    const double d = v.toDouble();
                    std::memcpy(at, &d, 8);
                    b.Lengths[size_t(r)] = 0;
                    break;
                }
                case 2: {
                    const QByteArray t = v.toLatin1();
                    std::memcpy(at, t.constData(), size_t(t.size()));
                    b.Lengths[size_t(r)] = t.size();
                    break;
                }
                default:
                    std::memcpy(at, v.utf16(), size_t(v.size()) * 2);
                    b.Lengths[size_t(r)] = v.size() * 2;
                    break;
                }
            }
        }
    }

    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLHSTMT stmt = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    SQLCHAR connect[] = "DSN=ORATEST;UID=FERRYTEST;PWD=ferrytest";
    OdbcCheck(SQLDriverConnectA(dbc, nullptr, connect, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT), SQL_HANDLE_DBC, dbc, "connect");
    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    QStringList names, markers;
    for (const TColumnDef &c : Columns) {
        names << QStringLiteral("\"%1\"").arg(QString::fromLatin1(c.Name));
        markers << (c.Type == TFieldType::ftDateTime ? QStringLiteral("to_date(?,'yyyy-mm-dd hh24:mi:ss')") : QStringLiteral("?"));
    }
    const QByteArray sql = QStringLiteral("insert into \"FERRYTEST\".\"%1\" (%2) values (%3)")
                               .arg(QString::fromLatin1(Table), names.join(QLatin1Char(',')), markers.join(QLatin1Char(',')))
                               .toUtf8();
    OdbcCheck(SQLPrepareA(stmt, reinterpret_cast<SQLCHAR *>(const_cast<char *>(sql.constData())), SQL_NTS), SQL_HANDLE_STMT, stmt, "prepare");
    SQLSetStmtAttr(stmt, SQL_ATTR_PARAM_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN), 0);

    QElapsedTimer timer;
    timer.start();
    for (int64_t first = 0; first < rows; first += batch) {
        const SQLULEN n = SQLULEN(std::min<int64_t>(batch, rows - first));
        for (int c = 0; c < ColumnCount; ++c) {
            TBareColumn &b = columns[size_t(c)];
            OdbcCheck(SQLBindParameter(stmt, SQLUSMALLINT(c + 1), SQL_PARAM_INPUT, b.CType, b.SqlType, b.Size, 0,
                                       b.Data.data() + size_t(first) * size_t(b.Width), b.Width, b.Lengths.data() + first),
                      SQL_HANDLE_STMT, stmt, "bind");
        }
        SQLSetStmtAttr(stmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(n), 0);
        OdbcCheck(SQLExecute(stmt), SQL_HANDLE_STMT, stmt, "execute");
        OdbcCheck(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT), SQL_HANDLE_DBC, dbc, "commit");
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return double(rows) / seconds;
}

//! mdb-export of the table to /dev/null, as the yardstick of the null sink: its CPU seconds
//! (user + system of the whole process) and wall seconds.
TTimes ExportRun(const QString &file)
{
    const QByteArray path = file.toLocal8Bit();
    const char *argv[] = {"mdb-export", "-b", "hex", "-D", "%Y-%m-%d %H:%M:%S", path.constData(), Table, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "mdb-export", &actions, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw Error(QStringLiteral("Cannot start mdb-export: %1").arg(QString::fromLocal8Bit(std::strerror(rc))));
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw Error(QStringLiteral("mdb-export failed on %1").arg(file));
    TTimes times;
    times.Seconds = double(timer.nsecsElapsed()) / 1e9;
    times.CpuSeconds = CpuSeconds(usage);
    return times;
}

//! One engine run in a process of its own, so that each size reports its own peak memory.
struct TChildRun {
    TTimes Times;
    double PeakMb = 0;
};

TChildRun EngineChildRun(int64_t rows)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--sink"), QStringLiteral("null"), QStringLiteral("--engine-only"), QStringLiteral("--rows"), QString::number(rows)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw Error(QStringLiteral("The engine's run of %1 rows failed").arg(rows));
    TChildRun run;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QByteArray value = line.mid(line.indexOf(':') + 1).trimmed();
        if (line.startsWith("seconds:"))
            run.Times.Seconds = value.toDouble();
        else if (line.startsWith("cpu-seconds:"))
            run.Times.CpuSeconds = value.toDouble();
        else if (line.startsWith("peak-rss-mb:"))
            run.PeakMb = value.toDouble();
    }
    if (run.Times.CpuSeconds <= 0)
        throw Error(QStringLiteral("The engine's run of %1 rows reported no time").arg(rows));
    return run;
}

template <class T, class Key>
T Fastest(const std::vector<T> &runs, Key key)
{
    return *std::min_element(runs.begin(), runs.end(), [&](const T &a, const T &b) { return key(a) < key(b); });
}

//! The null sink: the engine at rows / 10 and rows beside mdb-export, repeat runs of each.
int NullSinkComparison(int64_t rows, int repeat)
{
    const int64_t sizes[2] = {rows / 10, rows};
    TChildRun engine[2];
    TTimes exporter[2];
    for (int k = 0; k < 2; ++k) {
        const QString file = MakeSource(sizes[k]);
        std::vector<TChildRun> engineRuns;
        std::vector<TTimes> exportRuns;
        for (int r = 0; r < repeat; ++r) {
            engineRuns.push_back(EngineChildRun(sizes[k]));
            exportRuns.push_back(ExportRun(file));
        }
        engine[k] = Fastest(engineRuns, [](const TChildRun &run) { return run.Times.CpuSeconds; });
        exporter[k] = Fastest(exportRuns, [](const TTimes &t) { return t.CpuSeconds; });
        std::printf("rows: %lld, columns: %d (fastest of %d)\n", (long long)sizes[k], ColumnCount, repeat);
        std::printf("  engine, null sink: %.0f rows/s (%.3f s cpu, %.3f s wall), peak %.1f MB\n", double(sizes[k]) / engine[k].Times.CpuSeconds,
                    engine[k].Times.CpuSeconds, engine[k].Times.Seconds, engine[k].PeakMb);
        std::printf("  mdb-export: %.0f rows/s (%.3f s cpu, %.3f s wall)\n", double(sizes[k]) / exporter[k].CpuSeconds, exporter[k].CpuSeconds,
                    exporter[k].Seconds);
        std::fflush(stdout);
    }
    std::printf("ratio: %.3f\n", exporter[1].CpuSeconds / engine[1].Times.CpuSeconds);
    std::printf("scaling: %.2f\n", engine[1].Times.CpuSeconds / engine[0].Times.CpuSeconds);
    std::printf("peak-rss-mb: %.1f\n", engine[1].PeakMb);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int64_t rows = 1000000;
    bool engineOnly = false;
    bool nullSink = false;
    int repeat = 3;
    TVerifyLevel verify = TVerifyLevel::Full;
    bool verifyCost = false;
    const QStringList args = app.arguments();
    bool usage = false;
    for (qsizetype i = 1; i < args.size() && !usage; ++i) {
        if (args[i] == QLatin1String("--rows") && i + 1 < args.size())
            rows = args[++i].toLongLong();
        else if (args[i] == QLatin1String("--engine-only"))
            engineOnly = true;
        else if (args[i] == QLatin1String("--sink") && i + 1 < args.size() && (args[i + 1] == QLatin1String("null") || args[i + 1] == QLatin1String("server")))
            nullSink = args[++i] == QLatin1String("null");
        else if (args[i] == QLatin1String("--repeat") && i + 1 < args.size())
            repeat = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--verify") && i + 1 < args.size() && args[i + 1] == QLatin1String("cost"))
            verifyCost = (++i, true);
        else if (args[i] == QLatin1String("--verify") && i + 1 < args.size()) {
            bool known = false;
            verify = VerifyLevelOf(args[++i], &known);
            usage = !known;
        } else
            usage = true;
    }
    if (usage || rows < 10) {
        std::fprintf(stderr, "Usage: bench-transfer [--rows N] [--sink server|null] [--repeat K] [--engine-only] [--verify off|count|full|cost]\n");
        return 2;
    }
    try {
        InitializeModules();
        TFerrymark::GetInstance();
        if (nullSink && !engineOnly) {
            const int rc = NullSinkComparison(rows, repeat);
            TFerrymark::Release();
            return rc;
        }
        const QString file = MakeSource(rows);

        TConnection oracle;
        oracle.ProviderName = QStringLiteral("Oracle");
        oracle.Server = QStringLiteral("ORATEST");
        oracle.Username = QStringLiteral("FERRYTEST");
        oracle.Password = QStringLiteral("ferrytest");
        oracle.NullSink = nullSink;
        oracle.Connect();

        if (verifyCost) {
            // The fastest of the repeats of each, in turn, so that a busy moment weighs on both alike.
            double off = 0, full = 0;
            for (int r = 0; r < repeat; ++r) {
                RecreateDest(oracle);
                const double o = EngineRun(file, oracle, rows, TVerifyLevel::Off).Seconds;
                RecreateDest(oracle);
                const double f = EngineRun(file, oracle, rows, TVerifyLevel::Full).Seconds;
                off = r == 0 ? o : std::min(off, o);
                full = r == 0 ? f : std::min(full, f);
            }
            std::printf("rows: %lld, columns: %d (fastest of %d)\n", (long long)rows, ColumnCount, repeat);
            std::printf("verify-off-seconds: %.3f\n", off);
            std::printf("verify-full-seconds: %.3f\n", full);
            std::printf("verify-overhead: %.1f %%\n", (full / off - 1) * 100);
            TFerrymark::Release();
            return 0;
        }
        const double rssBefore = PeakRssMb();
        RecreateDest(oracle);
        const TTimes engine = EngineRun(file, oracle, rows, verify);
        // Measured before the bare program fills its in-memory rows.
        const double peak = PeakRssMb();
        std::printf("rows: %lld, columns: %d\n", (long long)rows, ColumnCount);
        std::printf("verify: %s\n", qPrintable(VerifyLevelName(verify)));
        std::printf("engine: %.0f rows/s\n", double(rows) / engine.Seconds);
        std::fflush(stdout);
        if (engineOnly) {
            std::printf("seconds: %.4f\n", engine.Seconds);
            std::printf("cpu-seconds: %.4f\n", engine.CpuSeconds);
            std::printf("peak-rss-mb: %.1f\n", peak);
            TFerrymark::Release();
            return 0;
        }
        TSqlCreator creator;
        creator.SetTableStruct(DestTable());
        const int batch = TBatchOperateExecutor::BatchSizeFor(creator);
        RecreateDest(oracle);
        const double bare = BareRate(file, rows, batch);
        std::printf("bare odbc (batch %d): %.0f rows/s\n", batch, bare);
        std::printf("memory before the run: %.1f MB\n", rssBefore);
        std::printf("ratio: %.3f\n", double(rows) / engine.Seconds / bare);
        std::printf("peak-rss-mb: %.1f\n", peak);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-transfer: %s\n", qPrintable(ErrorMessage(e)));
        TFerrymark::Release();
        return 1;
    }
    TFerrymark::Release();
    return 0;
}
