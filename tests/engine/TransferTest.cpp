// Access files copied into the test server through the row loop, the reader and the Oracle
// writer, compared value by value; the write modes, failed rows, stops, the error limit and the
// SQL script writer.
#include "EngineSupport.h"

#include "engine/ConvertSessionExecutor.h"
#include "engine/DBWriter.h"
#include "engine/SqlWriter.h"
#include "platform/data/Query.h"
#include "platform/data/Script.h"
#include "platform/data/SqlText.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetSampleTable.h"
#include "platform/jet/JetTableDescription.h"
#include "platform/jet/JetTableWriter.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace jet::sample;

//! How each column of the Jet writer's sample table lands in the destination.
struct TSampleTarget {
    int Column;
    const char *Ddl;
    TFieldType Type;
    TNorm Norm;
};

const TSampleTarget kSampleTargets[] = {
    {Id, "NUMBER(10)", TFieldType::ftInteger, TNorm::Exact},
    {Flag, "NUMBER(1)", TFieldType::ftSmallint, TNorm::Boolean},
    {ByteValue, "NUMBER(3)", TFieldType::ftSmallint, TNorm::Exact},
    {Short, "NUMBER(5)", TFieldType::ftSmallint, TNorm::Exact},
    {Long, "NUMBER(10)", TFieldType::ftInteger, TNorm::Exact},
    {Money, "NUMBER(19,4)", TFieldType::ftBCD, TNorm::Exact},
    {Real, "NUMBER", TFieldType::ftFMTBcd, TNorm::Approx},
    // A Double keeps values such as -1e300 only in an IEEE column: FLOAT is a NUMBER to Oracle.
    {Float, "BINARY_DOUBLE", TFieldType::ftFloat, TNorm::Approx},
    {When, "DATE", TFieldType::ftDateTime, TNorm::Date},
    {Name, "NVARCHAR2(50)", TFieldType::ftWideString, TNorm::Text},
    {Note, "NVARCHAR2(255)", TFieldType::ftWideString, TNorm::Text},
    {Story, "CLOB", TFieldType::ftOraClob, TNorm::Text},
    {Picture, "BLOB", TFieldType::ftOraBlob, TNorm::Binary},
    {Raw, "RAW(32)", TFieldType::ftBytes, TNorm::Binary},
    {Guid, "VARCHAR2(38)", TFieldType::ftString, TNorm::Text},
    {Amount, "NUMBER(28,6)", TFieldType::ftFMTBcd, TNorm::Exact},
};

//! A table of the test schema to write to, appended to unless told otherwise.
TWriteTable OracleDest(const QString &table, std::vector<TWriteColumn> columns = {}, const QString &mode = QStringLiteral("Append"))
{
    TWriteTable dest;
    dest.DBKind = QStringLiteral("Oracle");
    dest.Schema = QStringLiteral("FERRYTEST");
    dest.Table = table;
    dest.WriteMode = mode;
    dest.Columns = std::move(columns);
    return dest;
}

class Transfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitEngineProcess();
        oracle = ConnectOracle();
        ASSERT_TRUE(oracle->Connected());
    }

    //! An Access file with the sample table of the given columns (all when empty).
    QString MakeSample(const QString &name, int rows, const std::vector<int> &columns = {})
    {
        const QString file = FreshFolder(name) + QStringLiteral("/source.mdb");
        TJetDatabase db(file, TJetFormat::Jet4);
        WriteSampleTable(db, QStringLiteral("Sample"), rows, columns);
        return file;
    }

    //! The destination table for those columns, created afresh, and its description.
    TWriteTable MakeDest(const QString &table, const std::vector<int> &columns, const QString &mode = QStringLiteral("Append"))
    {
        TWriteTable dest = OracleDest(table, {}, mode);
        dest.UpdateKey = QStringLiteral("Id");
        QStringList ddl;
        norms.clear();
        for (int c : columns) {
            const TSampleTarget &t = kSampleTargets[c];
            const QString name = SampleColumns()[size_t(c)].Name;
            ddl << QLatin1Char('"') + name + QStringLiteral("\" ") + QLatin1String(t.Ddl);
            TWriteColumn column;
            column.Name = name;
            column.FieldType = t.Type;
            column.DBType = QString::fromLatin1(t.Ddl).section(QLatin1Char('('), 0, 0);
            if (t.Type == TFieldType::ftDateTime)
                column.DateFormat = OracleDateFormat();
            dest.Columns.push_back(column);
            norms.push_back(t.Norm);
        }
        Recreate(*oracle, table, ddl.join(QLatin1Char(',')));
        return dest;
    }

    static std::vector<int> AllColumns()
    {
        std::vector<int> all;
        for (int c = 0; c < ColumnCount; ++c)
            all.push_back(c);
        return all;
    }

    //! Both sides, row by row in Id order, value by value.
    void ExpectSameContent(TConnection &access, const QString &table)
    {
        const QList<QStringList> source = ReadAccessRows(access, QStringLiteral("Sample"), norms);
        const QList<QStringList> dest = ReadRows(*oracle, QStringLiteral("select * from \"FERRYTEST\".\"%1\" order by \"Id\"").arg(table), norms);
        ASSERT_EQ(source.size(), dest.size());
        for (qsizetype r = 0; r < source.size(); ++r)
            for (qsizetype c = 0; c < source[r].size(); ++c)
                ASSERT_EQ(dest[r][c], source[r][c]) << "row " << r + 1 << " column " << c;
    }

    std::unique_ptr<TConnection> oracle;
    std::vector<TNorm> norms;
};

TEST_F(Transfer, EveryColumnTypeArrivesUnchangedRowByRow)
{
    // 60 rows reach every value pattern of the sample, the 1 MB OLE value and the 70,000
    // character Memo among them; the BLOB column makes the writer go one row at a time.
    const QString file = MakeSample(QStringLiteral("all-types"), 60);
    const TWriteTable dest = MakeDest(QStringLiteral("EN_ALL"), AllColumns());
    auto access = ConnectAccess(file);
    const TCopyRun run = CopyTable(*access, QStringLiteral("Sample"), *oracle, dest);
    ASSERT_TRUE(run.Succeeded) << run.ErrorText.toStdString();
    EXPECT_EQ(run.ErrorRows, 0) << run.ErrorText.toStdString();
    EXPECT_EQ(run.ConvertedRows, 60);
    EXPECT_FALSE(run.BadFileExists);
    ExpectSameContent(*access, QStringLiteral("EN_ALL"));
}

std::vector<int> BatchColumns()
{
    // Every column but the OLE one, so that the writer uses array execution.
    std::vector<int> columns;
    for (int c = 0; c < ColumnCount; ++c)
        if (c != Picture)
            columns.push_back(c);
    return columns;
}

TEST_F(Transfer, AppendAndReplaceWriteInArraysAndKeepEveryValue)
{
    const QString file = MakeSample(QStringLiteral("batch"), 2500, BatchColumns());
    auto access = ConnectAccess(file);
    TWriteTable dest = MakeDest(QStringLiteral("EN_BATCH"), BatchColumns());
    const QString qualified = QStringLiteral("\"FERRYTEST\".\"EN_BATCH\"");

    TCopyRun run = CopyTable(*access, QStringLiteral("Sample"), *oracle, dest);
    ASSERT_TRUE(run.Succeeded);
    EXPECT_EQ(run.ErrorRows, 0) << run.ErrorText.toStdString();
    ExpectSameContent(*access, QStringLiteral("EN_BATCH"));

    // Append adds, Replace truncates first.
    run = CopyTable(*access, QStringLiteral("Sample"), *oracle, dest);
    EXPECT_EQ(CountRows(*oracle, qualified), 5000);
    dest.WriteMode = QStringLiteral("Replace");
    run = CopyTable(*access, QStringLiteral("Sample"), *oracle, dest);
    EXPECT_EQ(run.ErrorRows, 0) << run.ErrorText.toStdString();
    ExpectSameContent(*access, QStringLiteral("EN_BATCH"));
}

TEST_F(Transfer, ReplaceFallsBackToDeleteWhenTruncateIsRefused)
{
    const std::vector<int> columns = {Id, Name};
    const QString file = MakeSample(QStringLiteral("replace-delete"), 30, columns);
    auto access = ConnectAccess(file);
    RunSql(*oracle, QStringLiteral("drop table if exists \"FERRYTEST\".\"EN_CHILD\""));
    TWriteTable dest = MakeDest(QStringLiteral("EN_PARENT"), columns, QStringLiteral("Replace"));
    RunSql(*oracle, QStringLiteral("alter table \"FERRYTEST\".\"EN_PARENT\" add primary key (\"Id\")"));
    // A table that other tables refer to cannot be truncated, but its rows can be deleted.
    Recreate(*oracle, QStringLiteral("EN_CHILD"), QStringLiteral("\"P\" NUMBER(10) references \"FERRYTEST\".\"EN_PARENT\" (\"Id\")"));
    RunSql(*oracle, QStringLiteral("insert into \"FERRYTEST\".\"EN_PARENT\" (\"Id\",\"Name\") values (1000, 'old')"));
    const TCopyRun run = CopyTable(*access, QStringLiteral("Sample"), *oracle, dest);
    EXPECT_TRUE(run.Succeeded);
    EXPECT_EQ(run.ErrorRows, 0) << run.ErrorText.toStdString();
    ExpectSameContent(*access, QStringLiteral("EN_PARENT"));
    RunSql(*oracle, QStringLiteral("drop table \"FERRYTEST\".\"EN_CHILD\""));
}

TEST_F(Transfer, UpdateAndUpsertChangeRowsByKey)
{
    const std::vector<int> columns = {Id, Name, Amount, When};
    const QString file = MakeSample(QStringLiteral("upsert"), 40, columns);
    auto access = ConnectAccess(file);
    struct Case {
        const char *Mode;
        int Existing; // rows with Id 1..Existing present before the run, with other values
        int Expected; // rows afterwards
    };
    const Case cases[] = {{"Update", 40, 40}, {"Update", 10, 10}, {"Upsert", 15, 40}};
    for (const Case &c : cases) {
        TWriteTable dest = MakeDest(QStringLiteral("EN_KEYED"), columns, QString::fromLatin1(c.Mode));
        for (int id = 1; id <= c.Existing; ++id)
            RunSql(*oracle, QStringLiteral("insert into \"FERRYTEST\".\"EN_KEYED\" (\"Id\",\"Name\") values (%1,'before')").arg(id));
        const TCopyRun run = CopyTable(*access, QStringLiteral("Sample"), *oracle, dest);
        EXPECT_EQ(run.ErrorRows, 0) << c.Mode << run.ErrorText.toStdString();
        const QList<QStringList> rows = ReadRows(*oracle, QStringLiteral("select * from \"FERRYTEST\".\"EN_KEYED\" order by \"Id\""), norms);
        ASSERT_EQ(rows.size(), c.Expected) << c.Mode;
        const QList<QStringList> source = ReadAccessRows(*access, QStringLiteral("Sample"), norms);
        for (qsizetype r = 0; r < rows.size(); ++r)
            EXPECT_EQ(rows[r], source[r]) << c.Mode << " row " << r + 1;
    }
}

TEST_F(Transfer, StructOnlyWritesNoRows)
{
    const std::vector<int> columns = {Id, Name};
    const QString file = MakeSample(QStringLiteral("struct-only"), 5, columns);
    auto access = ConnectAccess(file);
    const TWriteTable dest = MakeDest(QStringLiteral("EN_STRUCT"), columns, QStringLiteral("Struct Only"));
    TCopyOptions options;
    options.WritesRows = false;
    const TCopyRun run = CopyTable(*access, QStringLiteral("Sample"), *oracle, dest, options);
    EXPECT_TRUE(run.Succeeded);
    EXPECT_EQ(CountRows(*oracle, QStringLiteral("\"FERRYTEST\".\"EN_STRUCT\"")), 0);
}

//! A file in a new folder with a table Id, `column` (Text 50) of the texts, Id counting from 1.
QString MakeTextSource(const QString &folder, const QString &table, const QString &column, const QStringList &texts)
{
    const QString file = FreshFolder(folder) + QStringLiteral("/source.mdb");
    TJetDatabase db(file, TJetFormat::Jet4);
    TJetTableDef def;
    def.Name = table;
    TJetColumn id;
    id.Name = QStringLiteral("Id");
    TJetColumn text;
    text.Name = column;
    text.Type = TJetColumnType::Text;
    text.Size = 50;
    def.Columns = {id, text};
    TJetTableWriter &writer = db.CreateTable(def);
    int64_t row = 0;
    for (const QString &t : texts)
        writer.AddRow({++row, t});
    writer.Finish();
    return file;
}

//! A text table whose row `bad` holds a value too long for the destination's VARCHAR2(12).
QString MakeLongValueSource(int rows, const std::vector<int> &bad)
{
    QStringList codes;
    for (int r = 1; r <= rows; ++r) {
        const bool tooLong = std::find(bad.begin(), bad.end(), r) != bad.end();
        codes << (tooLong ? QStringLiteral("much too long for twelve") : QStringLiteral("code %1").arg(r));
    }
    return MakeTextSource(QStringLiteral("long-value"), QStringLiteral("Codes"), QStringLiteral("Code"), codes);
}

TWriteTable CodesDest(TConnection &oracle, const QString &mode = QStringLiteral("Append"))
{
    Recreate(oracle, QStringLiteral("EN_CODES"), QStringLiteral("\"Id\" NUMBER(10), \"Code\" VARCHAR2(12)"));
    TWriteTable dest = OracleDest(QStringLiteral("EN_CODES"),
                                  {{QStringLiteral("Id"), TFieldType::ftInteger, QStringLiteral("NUMBER"), {}, {}},
                                   {QStringLiteral("Code"), TFieldType::ftString, QStringLiteral("VARCHAR2"), {}, {}}},
                                  mode);
    dest.UpdateKey = QStringLiteral("Id");
    return dest;
}

TEST_F(Transfer, ARefusedRowInAnArrayIsWrittenAloneToTheBadRowFile)
{
    // The first array of 1,000 holds the bad row; the 500 rows after it go in a second array,
    // which must not carry any row of the first one again.
    auto access = ConnectAccess(MakeLongValueSource(1500, {500}));
    const TCopyRun run = CopyTable(*access, QStringLiteral("Codes"), *oracle, CodesDest(*oracle));
    EXPECT_EQ(CountRows(*oracle, QStringLiteral("\"FERRYTEST\".\"EN_CODES\"")), 1499);
    EXPECT_EQ(CountRows(*oracle, QStringLiteral("(select distinct \"Id\" from \"FERRYTEST\".\"EN_CODES\") d")), 1499);
    EXPECT_EQ(run.ErrorRows, 1);
    EXPECT_EQ(run.ConvertedRows, 1499);
    ASSERT_FALSE(run.Errors.isEmpty());
    const QString error = run.Errors.first();
    EXPECT_TRUE(error.startsWith(QStringLiteral("At: 500, "))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral("Write error at index:  500"))) << error.toStdString();
    ASSERT_TRUE(run.BadFileExists);
    QFile bad(run.BadFile);
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(bad.readAll());
    EXPECT_TRUE(content.contains(QStringLiteral("\"500\",\"much too long for twelve\"\r\n"))) << content.toStdString();
    EXPECT_FALSE(content.contains(QStringLiteral("code 499")));
}

TEST_F(Transfer, TheErrorLimitStopsTheItemAndAStopRequestEndsItBetweenRows)
{
    // One row at a time (Update mode is never batched): rows 3, 6, 9, … fail.
    std::vector<int> bad;
    for (int r = 3; r <= 60; r += 3)
        bad.push_back(r);
    auto access = ConnectAccess(MakeLongValueSource(60, bad));
    TWriteTable dest = CodesDest(*oracle, QStringLiteral("Upsert"));
    TCopyOptions limit;
    limit.ErrorsToAllow = 2;
    TCopyRun run = CopyTable(*access, QStringLiteral("Codes"), *oracle, dest, limit);
    EXPECT_EQ(run.ErrorRows, 3);
    EXPECT_TRUE(run.Message.startsWith(QStringLiteral("Maxinum error count (2) exceeded."))) << run.Message.toStdString();
    EXPECT_EQ(CountRows(*oracle, QStringLiteral("\"FERRYTEST\".\"EN_CODES\"")), 6);

    // A stop while batching: rows count once their array is stored, nothing is written after
    // the stop.
    dest = CodesDest(*oracle);
    auto clean = ConnectAccess(MakeLongValueSource(3000, {}));
    TCopyOptions stop;
    stop.OnProgress = [](TConvertSessionExecutor &executor, int converted) {
        if (converted == 1000)
            executor.Stop();
    };
    run = CopyTable(*clean, QStringLiteral("Codes"), *oracle, dest, stop);
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("Stopped")));
    EXPECT_EQ(CountRows(*oracle, QStringLiteral("\"FERRYTEST\".\"EN_CODES\"")), 1000);
    EXPECT_EQ(run.ConvertedRows, 1000);
}

TEST_F(Transfer, TheScriptWriterWritesWhatTheServerRunsToTheSameContent)
{
    // Every column, binary ones included: bytes go as HEXTORAW, and pictures over 2,000 bytes
    // (5,000 bytes and 1 MiB among these rows) through a PL/SQL block.
    const std::vector<int> columns = AllColumns();
    const QString folder = FreshFolder(QStringLiteral("script"));
    const QString file = MakeSample(QStringLiteral("script-source"), 120, columns);
    auto access = ConnectAccess(file);
    const TWriteTable dest = MakeDest(QStringLiteral("EN_SCRIPT"), columns, QStringLiteral("Replace"));
    RunSql(*oracle, QStringLiteral("insert into \"FERRYTEST\".\"EN_SCRIPT\" (\"Id\") values (-1)"));

    auto writer = std::make_unique<TSqlWriter>();
    writer->SetTableStruct(dest);
    writer->SetEncoding(QStringLiteral("UTF-8"));
    writer->SetFileName(folder + QStringLiteral("/export_#yyyy#.sql"));
    const QString scriptFile = writer->FileName;
    const TCopyRun run = CopyWith(*access, QStringLiteral("Sample"), std::move(writer));
    ASSERT_TRUE(run.Succeeded);
    EXPECT_EQ(run.ErrorRows, 0) << run.ErrorText.toStdString();

    QFile script(scriptFile);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << scriptFile.toStdString();
    const QString text = QString::fromUtf8(script.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("delete from \"FERRYTEST\".\"EN_SCRIPT\";\r\n")));
    // The 70,000-character memo goes in pieces Oracle takes as literals; national text through
    // UNISTR, bytes as RAW, long ones appended to a LOB.
    EXPECT_TRUE(text.contains(QStringLiteral("TO_CLOB('")));
    EXPECT_TRUE(text.contains(QStringLiteral("UNISTR('")));
    EXPECT_TRUE(text.contains(QStringLiteral("HEXTORAW('")));
    EXPECT_TRUE(text.contains(QStringLiteral("DBMS_LOB.WRITEAPPEND(")));
    const QStringList statements = SplitStatements(text);
    EXPECT_EQ(OracleLimitFaults(statements), QStringList());
    RunOracleScript(*oracle, text);
    ExpectSameContent(*access, QStringLiteral("EN_SCRIPT"));
}

} // namespace

namespace {

//! Columns of the awkward-input table: text as it comes, numbers in their layouts, date texts.
struct TOddColumn {
    const char *Name;
    const char *Ddl;
    TFieldType Type;
    TNorm Norm;
    bool AutoDetectDate;
};

const TOddColumn kOddColumns[] = {
    {"Id", "NUMBER(10)", TFieldType::ftInteger, TNorm::Exact, false},
    {"Txt", "NVARCHAR2(255)", TFieldType::ftWideString, TNorm::Text, false},
    {"Big", "CLOB", TFieldType::ftOraClob, TNorm::Text, false},
    {"Comma", "NUMBER(18,4)", TFieldType::ftFMTBcd, TNorm::Exact, false},
    {"YesNo", "NUMBER(1)", TFieldType::ftSmallint, TNorm::Exact, false},
    {"Hex", "NUMBER(10)", TFieldType::ftInteger, TNorm::Exact, false},
    {"Dollar", "NUMBER(18,4)", TFieldType::ftFMTBcd, TNorm::Exact, false},
    {"NInt", "NUMBER(10)", TFieldType::ftInteger, TNorm::Exact, false},
    {"NLong", "NUMBER(19)", TFieldType::ftLargeint, TNorm::Exact, false},
    {"Plain", "NUMBER(18,4)", TFieldType::ftFMTBcd, TNorm::Exact, false},
    {"DayFirst", "DATE", TFieldType::ftDateTime, TNorm::Date, true},
    {"Compact", "DATE", TFieldType::ftDateTime, TNorm::Date, true},
    {"Iso", "DATE", TFieldType::ftDateTime, TNorm::Date, true},
};

//! Source texts per row (NULL where the pointer is null) and what the destination must hold.
struct TOddRow {
    QStringList Source;   // Txt, Comma, YesNo, Hex, Dollar, NInt, NLong, Plain, DayFirst, Compact, Iso
    QStringList Expected; // the same columns in the destination, normalised
};

QString MakeOddSource(const QList<TOddRow> &rows, const QString &big)
{
    const QString file = FreshFolder(QStringLiteral("odd-input")) + QStringLiteral("/source.mdb");
    TJetDatabase db(file, TJetFormat::Jet4);
    TJetTableDef def;
    def.Name = QStringLiteral("Odd");
    for (const TOddColumn &c : kOddColumns) {
        TJetColumn column;
        column.Name = QString::fromLatin1(c.Name);
        column.Type = c.Type == TFieldType::ftInteger && QByteArray(c.Name) == "Id" ? TJetColumnType::LongInteger
                      : c.Type == TFieldType::ftOraClob                        ? TJetColumnType::Memo
                                                                                : TJetColumnType::Text;
        column.Size = 255;
        def.Columns.push_back(column);
    }
    TJetTableWriter &writer = db.CreateTable(def);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        std::vector<TJetValue> values{int64_t(r + 1)};
        const QStringList &s = rows[r].Source;
        values.push_back(s[0].isNull() ? TJetValue{} : TJetValue{s[0]});
        values.push_back(r == 0 ? TJetValue{big} : TJetValue{});
        for (qsizetype i = 1; i < s.size(); ++i)
            values.push_back(s[i].isNull() ? TJetValue{} : TJetValue{s[i]});
        writer.AddRow(values);
    }
    writer.Finish();
    return file;
}

} // namespace

TEST_F(Transfer, AwkwardTextNumbersAndDatesArriveUnchangedOrAsNamedRowErrors)
{
    const QString null;
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    // Every number column keeps the layout of its first value; dates are detected from samples.
    const QList<TOddRow> rows = {
        {{"He said \"hi\", it's 'ok' & '&x", "1.234,5", "Yes", "FF", "$12.50", "NumberInt(7)", "NumberLong(42)", "12.5", "31/01/2024", "20240131", "2024-01-31 10:00:00"},
         {"He said \"hi\", it's 'ok' & '&x", "1234.5", "1", "255", "12.5", "7", "42", "12.5", "2024-01-31 00:00:00", "2024-01-31 00:00:00", "2024-01-31 10:00:00"}},
        {{"line\r\nbreak\nand\rmore", "0,5", "No", "1A", "$0.99", "NumberInt(-3)", "NumberLong(9007199254740993)", "(5)", "13/12/1999", "19991213", "1999-12-13 23:59:59"},
         {"line\r\nbreak\nand\rmore", "0.5", "0", "26", "0.99", "-3", "9007199254740993", "5", "1999-12-13 00:00:00", "1999-12-13 00:00:00", "1999-12-13 23:59:59"}},
        {{"", "", "", "", "", "", "", "N/A", "", "", ""}, {"", "", "", "", "", "", "", "", "", "", ""}},
        {{null, null, null, null, null, null, null, null, null, null, null}, {"", "", "", "", "", "", "", "", "", "", ""}},
        {{"   spaces kept   ", "-12,25", "yes", "ff", "$1,250.00", "NumberInt(0)", "NumberLong(-1)", "-0.0001", "01/02/2003", "20030201", "2003-02-01 00:00:01"},
         {"   spaces kept   ", "-12.25", "1", "255", "1250", "0", "-1", "-0.0001", "2003-02-01 00:00:00", "2003-02-01 00:00:00", "2003-02-01 00:00:01"}},
        {{nul, "1,0", "No", "10", "$2", "NumberInt(1)", "NumberLong(1)", "1", "28/02/2000", "20000228", "2000-02-28 12:00:00"}, {}},
        {{"bad number follows", "1,5", "No", "10", "$2", "NumberInt(1)", "NumberLong(1)", "1); drop table x; --", "28/02/2000", "20000228", "2000-02-28 12:00:00"},
         {}},
        // The database would round it: a fraction for an integer column is a row error.
        {{"fraction follows", "1,5", "No", "10", "$2", "NumberInt(2.5)", "NumberLong(1)", "1", "28/02/2000", "20000228", "2000-02-28 12:00:00"},
         {}},
    };
    QString big;
    big.reserve(1 << 20);
    while (big.size() < (1 << 20))
        big += QStringLiteral("1 MB of memo text, 'quoted' and \"double\"; ünïcödé 日本 ");
    auto access = ConnectAccess(MakeOddSource(rows, big));

    TWriteTable dest = OracleDest(QStringLiteral("EN_ODD"));
    QStringList ddl;
    norms.clear();
    for (const TOddColumn &c : kOddColumns) {
        ddl << QStringLiteral("\"%1\" %2").arg(QString::fromLatin1(c.Name), QString::fromLatin1(c.Ddl));
        TWriteColumn column{QString::fromLatin1(c.Name), c.Type, QString::fromLatin1(c.Ddl).section(QLatin1Char('('), 0, 0), {}, {}};
        if (c.AutoDetectDate)
            column.DateFormat = QStringLiteral("Auto Detect");
        dest.Columns.push_back(column);
        norms.push_back(c.Norm);
    }
    Recreate(*oracle, dest.Table, ddl.join(QLatin1Char(',')));
    const TCopyRun run = CopyTable(*access, QStringLiteral("Odd"), *oracle, dest);

    // The rows that cannot be stored as they are fail, named with their column: a number that
    // is no number, and a text with a NUL character (the database client would cut it there).
    const QString all = run.Errors.join(QStringLiteral("\n"));
    EXPECT_TRUE(all.contains(QStringLiteral("Set Value Error, at  Row 7, Col: 9 [Plain]"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Set Value Error, at  Row 6, Col: 1 [Txt]"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Set Value Error, at  Row 8, Col: 7 [NInt]"))) << all.toStdString();
    const QList<QStringList> stored = ReadRows(*oracle, QStringLiteral("select * from \"FERRYTEST\".\"EN_ODD\" order by \"Id\""), norms);
    QSet<int> storedIds;
    for (const QStringList &row : stored)
        storedIds.insert(row[0].toInt());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const int id = int(r + 1);
        if (rows[r].Expected.isEmpty()) {
            EXPECT_FALSE(storedIds.contains(id)) << "row " << id;
            continue;
        }
        ASSERT_TRUE(storedIds.contains(id)) << "row " << id << " went missing: " << all.toStdString();
        const QStringList &got = *std::find_if(stored.begin(), stored.end(), [&](const QStringList &row) { return row[0].toInt() == id; });
        QStringList expected = rows[r].Expected;
        expected.insert(0, QString::number(id));
        expected.insert(2, id == 1 ? big : QString());
        for (qsizetype c = 0; c < expected.size(); ++c)
            EXPECT_EQ(got[c], expected[c]) << "row " << id << " column " << kOddColumns[c].Name;
    }
    EXPECT_TRUE(run.BadFileExists);
}

TEST_F(Transfer, WholeNumberTextsKeepEveryDigitUpToTheRangeOfTheColumn)
{
    // Source text and what NUMBER(19) must hold: the longest digit runs on both sides of the
    // 64-bit range, signs, spaces and leading zeros.
    const std::pair<const char *, const char *> cases[] = {
        {"999999999999999999", "999999999999999999"},   {"-999999999999999999", "-999999999999999999"},
        {"9223372036854775807", "9223372036854775807"}, {"-9223372036854775808", "-9223372036854775808"},
        {"1000000000000000000", "1000000000000000000"}, {"0042", "42"},
        {" 17 ", "17"},                                 {"-0", "0"},
        {"+5", "5"},                                    {"(12)", "12"},
        {"9999999999999999999", "9999999999999999999"},
    };
    QStringList texts;
    for (const auto &c : cases)
        texts << QString::fromLatin1(c.first);
    const QString file = MakeTextSource(QStringLiteral("whole-numbers"), QStringLiteral("Whole"), QStringLiteral("N"), texts);
    auto access = ConnectAccess(file);
    const TWriteTable dest = OracleDest(QStringLiteral("EN_WHOLE"), {{QStringLiteral("Id"), TFieldType::ftInteger, QStringLiteral("NUMBER"), {}, {}},
                                                                  {QStringLiteral("N"), TFieldType::ftLargeint, QStringLiteral("NUMBER"), {}, {}}});
    Recreate(*oracle, dest.Table, QStringLiteral("\"Id\" NUMBER(10), \"N\" NUMBER(19)"));
    const TCopyRun run = CopyTable(*access, QStringLiteral("Whole"), *oracle, dest);
    EXPECT_EQ(run.ErrorRows, 0) << run.Errors.join(QLatin1Char('\n')).toStdString();

    const QList<QStringList> stored =
        ReadRows(*oracle, QStringLiteral("select * from \"FERRYTEST\".\"EN_WHOLE\" order by \"Id\""), {TNorm::Exact, TNorm::Exact});
    ASSERT_EQ(stored.size(), qsizetype(std::size(cases)));
    for (qsizetype r = 0; r < stored.size(); ++r)
        EXPECT_EQ(stored[r][1], QString::fromLatin1(cases[r].second)) << "source " << cases[r].first;
}

TEST_F(Transfer, DateTimeExtendedValuesKeepTheirFractionsInATimestampColumn)
{
    // Access 2019's 100-nanosecond dates through the reader, the date parser and the writer.
    // The test server keeps six fraction digits of a TIMESTAMP(7) column, so the seventh is
    // checked in the text the writer sends and the first six in what the server stored.
    const QString file = FreshFolder(QStringLiteral("datetime-extended")) + QStringLiteral("/source.accdb");
    const QStringList stamps = {"2024-01-31 10:11:12.1234567", "0001-01-01 00:00:00.0000001", "9999-12-31 23:59:59.9999999",
                                "2000-02-29 12:00:00.5000000", "1999-12-31 23:59:59.0000000"};
    {
        TJetDatabase db(file, TJetFormat::Ace12);
        TJetColumn id{QStringLiteral("Id"), TJetColumnType::LongInteger};
        TJetColumn stamp{QStringLiteral("Stamp"), TJetColumnType::DateTimeExtended};
        TJetTableWriter &writer = db.CreateTable({QStringLiteral("Stamps"), {id, stamp}, {}});
        for (qsizetype i = 0; i < stamps.size(); ++i)
            writer.AddRow({int64_t(i + 1), stamps[i]});
        writer.AddRow({int64_t(stamps.size() + 1), TJetValue()});
        db.Close();
    }
    auto access = ConnectAccess(file);
    for (const char *format : {"Auto Detect", "yyyy-mm-dd hh24:mi:ss.fffffff"}) {
        SCOPED_TRACE(format);
        const TWriteTable dest =
            OracleDest(QStringLiteral("EN_STAMPS"), {{QStringLiteral("Id"), TFieldType::ftInteger, QStringLiteral("NUMBER"), {}, {}},
                                                     {QStringLiteral("Stamp"), TFieldType::ftTimeStamp, QStringLiteral("TIMESTAMP"),
                                                      QString::fromLatin1(format), {}}});
        Recreate(*oracle, dest.Table, QStringLiteral("\"Id\" NUMBER(10), \"Stamp\" TIMESTAMP(7)"));
        const TCopyRun run = CopyTable(*access, QStringLiteral("Stamps"), *oracle, dest);
        ASSERT_TRUE(run.Succeeded) << run.ErrorText.toStdString();
        EXPECT_EQ(run.ErrorRows, 0) << run.Errors.join(QLatin1Char('\n')).toStdString();
        const QList<QStringList> stored =
            ReadRows(*oracle, QStringLiteral("select \"Id\", to_char(\"Stamp\", 'YYYY-MM-DD HH24:MI:SS.FF6') from \"FERRYTEST\".\"EN_STAMPS\" order by \"Id\""),
                     {TNorm::Exact, TNorm::Text});
        ASSERT_EQ(stored.size(), stamps.size() + 1);
        for (qsizetype i = 0; i < stamps.size(); ++i)
            EXPECT_EQ(stored[i][1], stamps[i].chopped(1)) << "row " << i + 1;
        EXPECT_EQ(stored.back()[1], QString());

        // What a real Oracle receives keeps all seven digits: the SQL script carries the text.
        auto writer = std::make_unique<TSqlWriter>();
        writer->SetTableStruct(dest);
        writer->SetEncoding(QStringLiteral("UTF-8"));
        writer->SetFileName(FreshFolder(QStringLiteral("datetime-extended-script")) + QStringLiteral("/stamps.sql"));
        const QString scriptFile = writer->FileName;
        ASSERT_TRUE(CopyWith(*access, QStringLiteral("Stamps"), std::move(writer)).Succeeded);
        QFile script(scriptFile);
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(script.readAll());
        for (const QString &stamp : stamps)
            EXPECT_TRUE(text.contains(QStringLiteral("to_timestamp('%1','YYYY-MM-DD HH24:MI:SS.FF7')").arg(stamp))) << text.toStdString();
    }
}

TEST_F(Transfer, ComplexColumnsArriveAsTheTextOfTheirValues)
{
    // Multi-valued, attachment and version-history columns of an .accdb land in text columns
    // as what they hold: the values, the file names, the newest text.
    const QString file = FreshFolder(QStringLiteral("complex-columns")) + QStringLiteral("/source.accdb");
    {
        TJetDatabase db(file, TJetFormat::Ace12);
        const TJetTableDef def = jet::description::ParseTableDescription(
            QStringLiteral("Things"), QStringLiteral("Id:long:pk,Tags:multi(text(20)),Files:attachment,Notes:memo,History:history(Notes)"));
        TJetTableWriter &writer = db.CreateTable(def);
        const QStringList rows[] = {{"1", "Red;Grün", "a.pdf;b, c.txt", "latest", "first;latest"}, {"2", "", "", "", ""}};
        for (const QStringList &row : rows) {
            std::vector<TJetValue> values;
            for (size_t c = 0; c < def.Columns.size(); ++c)
                values.push_back(jet::description::ParseValue(def.Columns[c], row[qsizetype(c)], false));
            writer.AddRow(values);
        }
        db.Close();
    }
    auto access = ConnectAccess(file);
    TWriteTable dest = OracleDest(QStringLiteral("EN_COMPLEX"), {{QStringLiteral("Id"), TFieldType::ftInteger, QStringLiteral("NUMBER"), {}, {}}});
    for (const char *name : {"Tags", "Files", "Notes", "History"})
        dest.Columns.push_back({QString::fromLatin1(name), TFieldType::ftOraClob, QStringLiteral("CLOB"), {}, {}});
    Recreate(*oracle, dest.Table, QStringLiteral("\"Id\" NUMBER(10), \"Tags\" CLOB, \"Files\" CLOB, \"Notes\" CLOB, \"History\" CLOB"));
    const TCopyRun run = CopyTable(*access, QStringLiteral("Things"), *oracle, dest);
    ASSERT_TRUE(run.Succeeded) << run.ErrorText.toStdString();
    EXPECT_EQ(run.ErrorRows, 0) << run.Errors.join(QLatin1Char('\n')).toStdString();
    const QList<QStringList> stored = ReadRows(*oracle, QStringLiteral("select * from \"FERRYTEST\".\"EN_COMPLEX\" order by \"Id\""),
                                               {TNorm::Exact, TNorm::Text, TNorm::Text, TNorm::Text, TNorm::Text});
    EXPECT_EQ(stored, (QList<QStringList>{{"1", "Red, Grün", "a.pdf; b, c.txt", "latest", "latest"}, {"2", "", "", "", ""}}));
}

namespace {

TEST_F(Transfer, DoublesBeyondOracleNumberAreRefusedPerRowOnEveryPath)
{
    // Oracle's NUMBER holds magnitudes from 1E-130 to below 1E126: it refuses 1e300 and stores
    // a denormal as 0. Each such row is refused with its reason, by the database writer and by
    // the SQL script writer alike; the other rows arrive.
    const QString file = FreshFolder(QStringLiteral("number-range")) + QStringLiteral("/source.mdb");
    {
        TJetDatabase db(file, TJetFormat::Jet4);
        TJetTableDef def;
        def.Name = QStringLiteral("Measures");
        TJetColumn id;
        id.Name = QStringLiteral("Id");
        id.Type = TJetColumnType::LongInteger;
        TJetColumn value;
        value.Name = QStringLiteral("Value");
        value.Type = TJetColumnType::Double;
        def.Columns = {id, value};
        TJetTableWriter &writer = db.CreateTable(def);
        const double values[] = {1.5, 1e300, 7e-323, -2e126, 9.5e125, 1e-130};
        for (int r = 0; r < 6; ++r)
            writer.AddRow({int64_t(r + 1), values[r]});
        writer.Finish();
    }
    auto access = ConnectAccess(file);
    TWriteTable dest = OracleDest(QStringLiteral("EN_RANGE"), {{QStringLiteral("Id"), TFieldType::ftInteger, QStringLiteral("NUMBER"), {}, {}},
                                                               {QStringLiteral("Value"), TFieldType::ftFloat, QStringLiteral("NUMBER"), {}, {}}});
    const auto expectRefusals = [](const TCopyRun &run, const char *path) {
        const QString all = run.Errors.join(QStringLiteral("\n"));
        EXPECT_EQ(run.ErrorRows, 3) << path << ": " << all.toStdString();
        EXPECT_EQ(all.count(QStringLiteral("too large for an Oracle NUMBER")), 2) << path << ": " << all.toStdString();
        EXPECT_EQ(all.count(QStringLiteral("too small for an Oracle NUMBER")), 1) << path << ": " << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("column Value"))) << path << ": " << all.toStdString();
    };
    const QString ddl = QStringLiteral("\"Id\" NUMBER(10), \"Value\" NUMBER");
    Recreate(*oracle, dest.Table, ddl);
    expectRefusals(CopyTable(*access, QStringLiteral("Measures"), *oracle, dest, TCopyOptions{10}), "database writer");
    const std::vector<TNorm> idOnly{TNorm::Exact};
    EXPECT_EQ(ReadRows(*oracle, QStringLiteral("select \"Id\" from \"FERRYTEST\".\"EN_RANGE\" order by \"Id\""), idOnly),
              QList<QStringList>({{"1"}, {"5"}, {"6"}}));

    auto writer = std::make_unique<TSqlWriter>();
    writer->SetTableStruct(dest);
    writer->SetEncoding(QStringLiteral("UTF-8"));
    writer->SetFileName(FreshFolder(QStringLiteral("number-range-script")) + QStringLiteral("/range.sql"));
    const QString scriptFile = writer->FileName;
    expectRefusals(CopyWith(*access, QStringLiteral("Measures"), std::move(writer), TCopyOptions{10}), "SQL script");
    QFile script(scriptFile);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    Recreate(*oracle, dest.Table, ddl);
    RunOracleScript(*oracle, QString::fromUtf8(script.readAll()));
    EXPECT_EQ(ReadRows(*oracle, QStringLiteral("select \"Id\" from \"FERRYTEST\".\"EN_RANGE\" order by \"Id\""), idOnly),
              QList<QStringList>({{"1"}, {"5"}, {"6"}}));
}

} // namespace

namespace {

TEST_F(Transfer, EmptyTextIntoANotNullColumnIsARefusedRowNamingTheColumn)
{
    // Oracle keeps an empty text as NULL: a row with one for a NOT NULL column is refused with
    // the database's reason (ORA-01400 there), on every path; a nullable column gets NULL.
    const QString file = FreshFolder(QStringLiteral("empty-text")) + QStringLiteral("/source.mdb");
    {
        TJetDatabase db(file, TJetFormat::Jet4);
        TJetTableDef def;
        def.Name = QStringLiteral("Names");
        TJetColumn id;
        id.Name = QStringLiteral("Id");
        id.Type = TJetColumnType::LongInteger;
        TJetColumn must;
        must.Name = QStringLiteral("Must");
        must.Type = TJetColumnType::Text;
        must.Size = 50;
        TJetColumn may = must;
        may.Name = QStringLiteral("May");
        def.Columns = {id, must, may};
        TJetTableWriter &writer = db.CreateTable(def);
        writer.AddRow({int64_t(1), QStringLiteral("x"), QString()});
        writer.AddRow({int64_t(2), QString(QLatin1String("")), QStringLiteral("y")});
        writer.AddRow({int64_t(3), QStringLiteral("z"), QString(QLatin1String(""))});
        writer.Finish();
    }
    auto access = ConnectAccess(file);
    TWriteTable dest = OracleDest(QStringLiteral("EN_EMPTY"), {{QStringLiteral("Id"), TFieldType::ftInteger, QStringLiteral("NUMBER"), {}, {}},
                                                               {QStringLiteral("Must"), TFieldType::ftWideString, QStringLiteral("NVARCHAR2"), {}, {}},
                                                               {QStringLiteral("May"), TFieldType::ftWideString, QStringLiteral("NVARCHAR2"), {}, {}}});
    const QString ddl = QStringLiteral("\"Id\" NUMBER(10), \"Must\" NVARCHAR2(50) NOT NULL, \"May\" NVARCHAR2(50)");
    const QString stored = QStringLiteral("select \"Id\", case when \"May\" is null then 'null' else \"May\" end from \"FERRYTEST\".\"EN_EMPTY\" order by \"Id\"");
    const std::vector<TNorm> norms{TNorm::Exact, TNorm::Text};

    Recreate(*oracle, dest.Table, ddl);
    const TCopyRun run = CopyTable(*access, QStringLiteral("Names"), *oracle, dest, TCopyOptions{5});
    EXPECT_EQ(run.ErrorRows, 1);
    EXPECT_TRUE(run.Errors.join(QLatin1Char('\n')).contains(QStringLiteral("\"Must\""))) << run.Errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ReadRows(*oracle, stored, norms), QList<QStringList>({{"1", "null"}, {"3", "null"}}));

    // The script says null where Oracle would make one, and the server refuses the same row.
    auto writer = std::make_unique<TSqlWriter>();
    writer->SetTableStruct(dest);
    writer->SetEncoding(QStringLiteral("UTF-8"));
    writer->SetFileName(FreshFolder(QStringLiteral("empty-text-script")) + QStringLiteral("/empty.sql"));
    const QString scriptFile = writer->FileName;
    ASSERT_EQ(CopyWith(*access, QStringLiteral("Names"), std::move(writer)).ErrorRows, 0);
    QFile script(scriptFile);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QStringList statements = SplitStatements(QString::fromUtf8(script.readAll()));
    ASSERT_EQ(statements.size(), 3);
    EXPECT_FALSE(statements.join(QLatin1Char('\n')).contains(QStringLiteral("''"))) << statements.join(QLatin1Char('\n')).toStdString();
    Recreate(*oracle, dest.Table, ddl);
    int refused = 0;
    for (const QString &statement : statements) {
        try {
            RunSql(*oracle, statement);
        } catch (const std::exception &) {
            ++refused;
        }
    }
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(ReadRows(*oracle, stored, norms), QList<QStringList>({{"1", "null"}, {"3", "null"}}));
}

} // namespace
