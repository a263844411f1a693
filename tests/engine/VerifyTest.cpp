// The check after a load: the canonical texts and hashes both sides compute, a clean copy of
// every column type that verifies, and destinations changed behind the writer's back (a
// trigger that alters a value, drops a row or adds one) that fail it, naming the item and the
// column or both row counts.
#include "EngineSupport.h"

#include "engine/LoadVerifier.h"
#include "platform/data/Query.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetSampleTable.h"

#include <gtest/gtest.h>

namespace {

using namespace jet::sample;

TEST(VerifyText, NumbersAreWrittenAsTheDatabaseWritesThemWithoutAFormat)
{
    const struct {
        const char *plain;
        const char *oracle;
    } cases[] = {
        {"0.5", ".5"},         {"-0.25", "-.25"},     {"1.50", "1.5"},   {"100", "100"},       {"0", "0"},
        {"-0", "0"},           {"0.000", "0"},        {"007", "7"},      {"1e3", "1000"},      {"1.5E-3", ".0015"},
        {"+12.0100", "12.01"}, {"-1234.5e2", "-123450"},
        // More digits than the database's text shows: no exact form.
        {"1234567890123456789012345678901234567890", ""},
        {"0.000000000000000000000000000000000000000001", ""},
        {"abc", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TLoadVerifier::OracleNumberText(QString::fromLatin1(c.plain)), QString::fromLatin1(c.oracle)) << c.plain;
}

TEST(VerifyText, TextIsHashedInTheAsciiFormOfItsUtf16Units)
{
    // The documented examples of the database's ASCII form, the backslash, and a character
    // beyond the basic plane (two surrogates).
    EXPECT_EQ(TLoadVerifier::AsciiText(QStringLiteral("ABÄCDE")), QByteArray("AB\\00C4CDE"));
    EXPECT_EQ(TLoadVerifier::AsciiText(QStringLiteral("Skåne")), QByteArray("Sk\\00E5ne"));
    EXPECT_EQ(TLoadVerifier::AsciiText(QStringLiteral("a\\b")), QByteArray("a\\005Cb"));
    EXPECT_EQ(TLoadVerifier::AsciiText(QString::fromUtf8("\xF0\x9F\x98\x80")), QByteArray("\\D83D\\DE00"));
    // MD5("abc") = 900150983CD24FB0…: its first 15 hexadecimal digits as a number.
    EXPECT_EQ(TLoadVerifier::Hash60("abc"), 0x900150983CD24FBULL);
}

//! How a sample column is created in the destination.
struct TTarget {
    int Column;
    const char *Ddl;
    TFieldType Type;
};

const TTarget kTargets[] = {
    {Id, "NUMBER(10)", TFieldType::ftInteger},
    {Flag, "NUMBER(1)", TFieldType::ftSmallint},
    {ByteValue, "NUMBER(3)", TFieldType::ftSmallint},
    {Short, "NUMBER(5)", TFieldType::ftSmallint},
    {Long, "NUMBER(10)", TFieldType::ftInteger},
    {Money, "NUMBER(19,4)", TFieldType::ftBCD},
    {Real, "BINARY_FLOAT", TFieldType::ftFloat},
    {Float, "BINARY_DOUBLE", TFieldType::ftFloat},
    {When, "DATE", TFieldType::ftDateTime},
    {Name, "NVARCHAR2(50)", TFieldType::ftWideString},
    {Note, "NVARCHAR2(255)", TFieldType::ftWideString},
    {Story, "CLOB", TFieldType::ftOraClob},
    {Picture, "BLOB", TFieldType::ftOraBlob},
    {Raw, "RAW(32)", TFieldType::ftBytes},
    {Guid, "VARCHAR2(38)", TFieldType::ftString},
    {Amount, "NUMBER(28,6)", TFieldType::ftFMTBcd},
};

class Verification : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitEngineProcess();
        oracle = ConnectOracle();
        ASSERT_TRUE(oracle->Connected());
    }

    QString MakeSample(const QString &name, int rows, const std::vector<int> &columns)
    {
        const QString file = FreshFolder(name) + QStringLiteral("/source.mdb");
        TJetDatabase db(file, TJetFormat::Jet4);
        WriteSampleTable(db, QStringLiteral("Sample"), rows, columns);
        return file;
    }

    //! The destination of those sample columns, created afresh.
    TWriteTable MakeDest(const QString &table, const std::vector<int> &columns, const QString &mode = QStringLiteral("Append"))
    {
        TWriteTable dest;
        dest.DBKind = QStringLiteral("Oracle");
        dest.Schema = QStringLiteral("FERRYTEST");
        dest.Table = table;
        dest.WriteMode = mode;
        dest.UpdateKey = QStringLiteral("Id");
        QStringList ddl;
        for (int c : columns) {
            const TTarget &t = kTargets[c];
            const QString name = SampleColumns()[size_t(c)].Name;
            ddl << QLatin1Char('"') + name + QStringLiteral("\" ") + QLatin1String(t.Ddl);
            TWriteColumn column;
            column.Name = name;
            column.FieldType = t.Type;
            column.DBType = QString::fromLatin1(t.Ddl).section(QLatin1Char('('), 0, 0);
            if (t.Type == TFieldType::ftDateTime)
                column.DateFormat = OracleDateFormat();
            dest.Columns.push_back(column);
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

    std::unique_ptr<TConnection> oracle;
};

TEST_F(Verification, ACleanCopyOfEveryColumnTypeVerifiesEveryColumn)
{
    const QString file = MakeSample(QStringLiteral("verify-clean"), 60, AllColumns());
    auto access = ConnectAccess(file);
    for (const TVerifyLevel level : {TVerifyLevel::Full, TVerifyLevel::Count}) {
        SCOPED_TRACE(VerifyLevelName(level).toStdString());
        const TWriteTable dest = MakeDest(QStringLiteral("VF_CLEAN"), AllColumns());
        TCopyOptions options;
        options.Verify = level;
        const TCopyRun run = CopyTable(*access, QStringLiteral("Sample"), *oracle, dest, options);
        ASSERT_EQ(run.ErrorRows, 0) << run.Errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(run.Verify.Done);
        EXPECT_TRUE(run.Verify.Passed) << run.Verify.Text().toStdString();
        EXPECT_EQ(run.Verify.Expected, 60);
        EXPECT_EQ(run.Verify.Found, 60);
        EXPECT_EQ(run.Verify.CountWord, QStringLiteral("rows in the table"));
        EXPECT_EQ(run.MismatchItems, 0);
        EXPECT_TRUE(run.Verify.UncomparedColumns.isEmpty()) << run.Verify.Text().toStdString();
        EXPECT_EQ(run.Verify.EqualColumns, level == TVerifyLevel::Full ? int(ColumnCount) : 0);
        // The item's line in the output gives the figures and the outcome.
        EXPECT_TRUE(run.Lines.filter(QStringLiteral("Rows read 60, written 60, refused 0, rows in the destination table 60. Verified: 60 rows in the table expected, 60 found")).size() == 1)
            << run.Lines.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(Verification, OffChecksNothingAndSaysSo)
{
    const QString file = MakeSample(QStringLiteral("verify-off"), 5, {Id, Name});
    auto access = ConnectAccess(file);
    const TWriteTable dest = MakeDest(QStringLiteral("VF_OFF"), {Id, Name});
    TCopyOptions options;
    options.Verify = TVerifyLevel::Off;
    const TCopyRun run = CopyTable(*access, QStringLiteral("Sample"), *oracle, dest, options);
    EXPECT_FALSE(run.Verify.Done);
    EXPECT_TRUE(run.Lines.filter(QStringLiteral("Verified")).isEmpty());
    EXPECT_EQ(run.Lines.filter(QStringLiteral("Rows read 5, written 5, refused 0. Not verified: verification is off")).size(), 1)
        << run.Lines.join(QLatin1Char('\n')).toStdString();
}

// A trigger changes the destination while the rows arrive; the check names what it changed.
TEST_F(Verification, ADestinationChangedBehindTheWritersBackFailsTheItem)
{
    const QString file = MakeSample(QStringLiteral("verify-tamper"), 40, {Id, Name, Amount, When, Story});
    auto access = ConnectAccess(file);
    const struct {
        const char *what;
        const char *body;   // PL/pgSQL of the trigger function
        const char *timing; // when the trigger runs
        qint64 found;       // rows the check finds (40 sent)
        QStringList columns; // columns whose content differs: exactly these for an altered value, at
                             // least these for a row (another column of the row may be NULL)
        const char *first;   // the first row that differs, by source row and key
    } cases[] = {
        {"one value altered", "if new.\"Id\" = 7 then new.\"Amount\" := coalesce(new.\"Amount\", 0) - 1; end if; return new;", "before insert on %1 for each row", 40,
         {QStringLiteral("Amount")}, "source row 7 (Id=7) holds other values in the table"},
        {"one text altered", "if new.\"Id\" = 9 then new.\"Name\" := new.\"Name\" || ' '; end if; return new;", "before insert on %1 for each row", 40,
         {QStringLiteral("Name")}, "source row 9 (Id=9) holds other values in the table"},
        {"one date altered", "if new.\"Id\" = 3 then new.\"When\" := coalesce(new.\"When\", timestamp '2000-01-01') + interval '1 second'; end if; return new;",
         "before insert on %1 for each row", 40, {QStringLiteral("When")}, "source row 3 (Id=3) holds other values in the table"},
        {"one row dropped", "delete from \"FERRYTEST\".\"VF_TAMPER\" where \"Id\" = 12; return null;", "after insert on %1 for each statement", 39,
         {QStringLiteral("Id"), QStringLiteral("Name")}, "source row 12 is not in the table"},
        {"one row duplicated",
         "if new.\"Id\" = 5 and pg_trigger_depth() < 2 then insert into \"FERRYTEST\".\"VF_TAMPER\" select new.*; end if; return null;",
         "after insert on %1 for each row", 41,
         {QStringLiteral("Id"), QStringLiteral("Name")}, "Id=5 is in the table once more than it was sent (source row 5)"},
        {"one row added",
         "if new.\"Id\" = 30 and pg_trigger_depth() < 2 then insert into \"FERRYTEST\".\"VF_TAMPER\" (\"Id\", \"Name\") values (777, 'slipped in'); end if; return null;",
         "after insert on %1 for each row", 41,
         {QStringLiteral("Id"), QStringLiteral("Name")}, "Id=777 is in the table but was not sent"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TWriteTable dest = MakeDest(QStringLiteral("VF_TAMPER"), {Id, Name, Amount, When, Story});
        RunSql(*oracle, QStringLiteral("create or replace function \"FERRYTEST\".vf_tamper() returns trigger language plpgsql as $$ begin %1 end $$")
                            .arg(QLatin1String(c.body)));
        RunSql(*oracle, QStringLiteral("create trigger vf_tamper ") + QString::fromLatin1(c.timing).arg(QStringLiteral("\"FERRYTEST\".\"VF_TAMPER\"")) +
                            QStringLiteral(" execute function \"FERRYTEST\".vf_tamper()"));
        const TCopyRun run = CopyTable(*access, QStringLiteral("Sample"), *oracle, dest);
        EXPECT_EQ(run.ErrorRows, 0);
        EXPECT_TRUE(run.Verify.Done);
        EXPECT_FALSE(run.Verify.Passed);
        EXPECT_EQ(run.Verify.Expected, 40);
        EXPECT_EQ(run.Verify.Found, c.found);
        if (c.found == 40) {
            EXPECT_EQ(run.Verify.DifferentColumns, c.columns) << run.Verify.Text().toStdString();
        }
        for (const QString &column : c.columns)
            EXPECT_TRUE(run.Verify.DifferentColumns.contains(column)) << run.Verify.Text().toStdString();
        EXPECT_EQ(run.Verify.FirstDifference, QString::fromLatin1(c.first)) << run.Verify.Text().toStdString();
        EXPECT_EQ(run.Verify.DestRows, c.found);
        EXPECT_EQ(run.MismatchItems, 1);
        // The error names the item (source and destination), both figures and the first row.
        const QStringList errors = run.Errors.filter(QStringLiteral("Verification failed for To Table: \"FERRYTEST\".\"VF_TAMPER\""));
        ASSERT_EQ(errors.size(), 1) << run.Errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(errors[0].contains(QStringLiteral("Sample"))) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(QStringLiteral("40 rows in the table expected, %1 found").arg(c.found))) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(QStringLiteral("first difference: ") + QString::fromLatin1(c.first))) << errors[0].toStdString();
    }
}

TEST_F(Verification, AnAppendIsComparedWithWhatTheTableHeldBefore)
{
    const QString file = MakeSample(QStringLiteral("verify-append"), 25, {Id, Name, Picture});
    auto access = ConnectAccess(file);
    const TWriteTable dest = MakeDest(QStringLiteral("VF_APPEND"), {Id, Name, Picture});
    RunSql(*oracle, QStringLiteral("insert into \"FERRYTEST\".\"VF_APPEND\" values (1000, 'already there', decode('0102', 'hex')), (1001, null, null)"));
    const TCopyRun first = CopyTable(*access, QStringLiteral("Sample"), *oracle, dest);
    EXPECT_TRUE(first.Verify.Passed) << first.Verify.Text().toStdString();
    EXPECT_EQ(first.Verify.CountWord, QStringLiteral("rows added"));
    EXPECT_EQ(first.Verify.Expected, 25);
    EXPECT_EQ(first.Verify.Found, 25);
    // The same rows once more: the table now holds them twice, the run added 25.
    const TCopyRun second = CopyTable(*access, QStringLiteral("Sample"), *oracle, dest);
    EXPECT_TRUE(second.Verify.Passed) << second.Verify.Text().toStdString();
    EXPECT_EQ(second.Verify.Found, 25);
    EXPECT_EQ(CountRows(*oracle, QStringLiteral("\"FERRYTEST\".\"VF_APPEND\"")), 52);
}

TEST_F(Verification, RefusedRowsAreNotExpectedInTheDestination)
{
    const QString file = MakeSample(QStringLiteral("verify-refused"), 30, {Id, Name});
    auto access = ConnectAccess(file);
    for (const QString &mode : {QStringLiteral("Append"), QStringLiteral("Upsert")}) {
        SCOPED_TRACE(mode.toStdString());
        const TWriteTable dest = MakeDest(QStringLiteral("VF_REFUSED"), {Id, Name}, mode);
        // Rows 10 and 20 break a rule of the table, in an array and written one at a time.
        RunSql(*oracle, QStringLiteral("alter table \"FERRYTEST\".\"VF_REFUSED\" add constraint vf_refused_ck check (\"Id\" not in (10, 20))"));
        const TCopyRun run = CopyTable(*access, QStringLiteral("Sample"), *oracle, dest);
        EXPECT_EQ(run.ErrorRows, 2);
        EXPECT_TRUE(run.Verify.Passed) << run.Verify.Text().toStdString();
        EXPECT_EQ(run.Verify.Expected, 28);
        EXPECT_EQ(run.Verify.Found, 28);
    }
}

TEST_F(Verification, UpdateAndUpsertCountTheRowsTouchedByKey)
{
    const QString file = MakeSample(QStringLiteral("verify-keyed"), 20, {Id, Name});
    auto access = ConnectAccess(file);
    // Upsert into an empty table inserts every row; again, it updates every row.
    TWriteTable dest = MakeDest(QStringLiteral("VF_KEYED"), {Id, Name}, QStringLiteral("Upsert"));
    RunSql(*oracle, QStringLiteral("alter table \"FERRYTEST\".\"VF_KEYED\" add primary key (\"Id\")"));
    for (int pass = 0; pass < 2; ++pass) {
        const TCopyRun run = CopyTable(*access, QStringLiteral("Sample"), *oracle, dest);
        EXPECT_TRUE(run.Verify.Passed) << run.Verify.Text().toStdString();
        EXPECT_EQ(run.Verify.CountWord, QStringLiteral("rows touched by key"));
        EXPECT_EQ(run.Verify.Found, 20);
        EXPECT_EQ(run.Verify.Inserted, pass == 0 ? 20 : 0);
        EXPECT_EQ(run.Verify.Updated, pass == 0 ? 0 : 20);
        const QString line = pass == 0 ? QStringLiteral("Rows read 20, written 20 (inserted 20, updated 0), refused 0, rows in the destination table 20. ")
                                       : QStringLiteral("Rows read 20, written 20 (inserted 0, updated 20), refused 0, rows in the destination table 20. ");
        EXPECT_EQ(run.Lines.filter(line).size(), 1) << run.Lines.join(QLatin1Char('\n')).toStdString();
    }
    // Half the keys gone: an Upsert puts them back and changes the others.
    RunSql(*oracle, QStringLiteral("delete from \"FERRYTEST\".\"VF_KEYED\" where \"Id\" > 10"));
    const TCopyRun mixed = CopyTable(*access, QStringLiteral("Sample"), *oracle, dest);
    EXPECT_TRUE(mixed.Verify.Passed) << mixed.Verify.Text().toStdString();
    EXPECT_EQ(mixed.Verify.Inserted, 10);
    EXPECT_EQ(mixed.Verify.Updated, 10);
    // An Update whose keys are partly missing from the table touches fewer rows than it sent.
    RunSql(*oracle, QStringLiteral("delete from \"FERRYTEST\".\"VF_KEYED\" where \"Id\" > 15"));
    dest.WriteMode = QStringLiteral("Update");
    const TCopyRun update = CopyTable(*access, QStringLiteral("Sample"), *oracle, dest);
    EXPECT_FALSE(update.Verify.Passed);
    EXPECT_EQ(update.Verify.Expected, 20);
    EXPECT_EQ(update.Verify.Found, 15);
    EXPECT_EQ(update.Verify.Inserted, 0);
    EXPECT_EQ(update.Verify.Updated, 15);
    EXPECT_EQ(update.MismatchItems, 1);
}

} // namespace
