// bench-transfer: an Access table of N rows and 12 columns, made by our Jet writer, copied into
// the Oracle-dialect test server (a) by the engine (reader, row loop, Oracle writer, Append) and
// (b) by a bare program that binds the same rows, read into memory beforehand, through the same
// ODBC driver in arrays of the same size. Start the server first: scripts/oracle-testdb start.
//
// Prints both rates, their ratio and the engine's peak memory; the last two lines are
// "ratio: X" and "peak-rss-mb: Y".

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

#include <sql.h>
#include <sqlext.h>
#include <sys/resource.h>

#include <cstdio>
#include <vector>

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

//! (a) The engine: a Table To Table session made by the product's factory, run from the Access
//! file into the test server after the application object logged on to both.
double EngineRate(const QString &file, TConnection &oracle, int64_t rows)
{
    TDBObjectFactory::Source()->GetConnection().Database = file;
    TDBObjectFactory::Source()->GetConnection().Connect();
    TConnection &dest = TDBObjectFactory::Dest()->GetConnection();
    dest.Server = oracle.Server;
    dest.Username = oracle.Username;
    dest.Password = oracle.Password;
    dest.Connect();

    auto session = TSessionObjectFactory::Current()->NewSession(TConvertTypeOptions::CreateByConvertType(QStringLiteral("TableToTable")));
    dynamic_cast<TTableSourceOptions &>(*session->SourceSetOptions->SourceOptions).SetTable(QString::fromLatin1(Table));
    auto &destOptions = dynamic_cast<TTableDestOptions &>(*session->DestSetOptions->DestOptions);
    destOptions.SetTable(QString::fromLatin1(Table));
    destOptions.SetLoadType(QStringLiteral("Append"));
    destOptions.Refresh();
    const QString dateFormat = TDateFormatParser::CreateForKind(QStringLiteral("Oracle"))->DefaultFormat();
    for (const TColumnDef &c : Columns)
        destOptions.AddField({QString::fromLatin1(c.Name), dateFormat, QString(), false});

    TConvertSessionExecutor executor;
    TLogConvertOutputer outputer;
    executor.SetSession(session.get());
    executor.SetOutputer(&outputer);
    QElapsedTimer timer;
    timer.start();
    executor.Execute();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const int errors = executor.Converter->Status->ErrorRows;
    if (errors != 0)
        std::fprintf(stderr, "engine: %d rows failed: %s\n", errors, qPrintable(executor.Converter->Status->ErrorText));
    const int written = CountRows(oracle);
    if (written != rows)
        throw Error(QStringLiteral("engine wrote %1 rows of %2").arg(written).arg(rows));
    return double(rows) / seconds;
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int64_t rows = 1000000;
    bool engineOnly = false;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rows") && i + 1 < args.size())
            rows = args[++i].toLongLong();
        else if (args[i] == QLatin1String("--engine-only"))
            engineOnly = true;
        else {
            std::fprintf(stderr, "Usage: bench-transfer [--rows N] [--engine-only]\n");
            return 2;
        }
    }
    try {
        InitializeModules();
        TFerrymark::GetInstance();
        const QString file = MakeSource(rows);

        TConnection oracle;
        oracle.ProviderName = QStringLiteral("Oracle");
        oracle.Server = QStringLiteral("ORATEST");
        oracle.Username = QStringLiteral("FERRYTEST");
        oracle.Password = QStringLiteral("ferrytest");
        oracle.Connect();

        const double rssBefore = PeakRssMb();
        RecreateDest(oracle);
        const double engine = EngineRate(file, oracle, rows);
        // Measured before the bare program fills its in-memory rows.
        const double peak = PeakRssMb();
        std::printf("rows: %lld, columns: %d\n", (long long)rows, ColumnCount);
        std::printf("engine: %.0f rows/s\n", engine);
        std::fflush(stdout);
        if (engineOnly) {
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
        std::printf("ratio: %.3f\n", engine / bare);
        std::printf("peak-rss-mb: %.1f\n", peak);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-transfer: %s\n", qPrintable(ErrorMessage(e)));
        TFerrymark::Release();
        return 1;
    }
    TFerrymark::Release();
    return 0;
}
