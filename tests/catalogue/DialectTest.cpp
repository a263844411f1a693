// The SQL texts of the Access and Oracle dialects.
#include "Printers.h"
#include "Support.h"
#include "db/DBHelper.h"
#include "db/DBKind.h"
#include "platform/Error.h"
#include "platform/RttiUtil.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TDBHelper> Helper(const char *kind)
{
    RegisterKindClasses();
    return TRttiUtil::CreateAs<TDBHelper>(TRttiUtil::QualifiedName(QString::fromLatin1(kind), QStringLiteral("DBHelper")));
}

struct TTextCase {
    const char *kind;
    QString actual;
    const char *expected;
};

void Check(const std::vector<TTextCase> &cases)
{
    for (const TTextCase &c : cases)
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected)) << c.kind << " gives " << c.actual.toStdString();
}

} // namespace

TEST(Dialect, QuoteNameAndQualifiedNames)
{
    auto access = Helper("Access");
    auto oracle = Helper("Oracle");
    Check({
        {"Access", access->QuoteName(QStringLiteral("Order Details")), "[Order Details]"},
        {"Access", access->QuoteName(QStringLiteral("[Order Details]")), "[Order Details]"},
        {"Access", access->GetQualifiedName(QStringLiteral("   "), QStringLiteral(" T ")), "[T]"},
        {"Oracle", oracle->QuoteName(QStringLiteral("Orders")), "\"Orders\""},
        {"Oracle", oracle->QuoteName(QStringLiteral("\"ORDERS\"")), "\"ORDERS\""},
        {"Oracle", oracle->QuoteName(QStringLiteral("\"S\".\"T\"")), "\"S\".\"T\""},
        // Oracle takes no double quote inside an identifier, doubled or not: it becomes "_", so
        // the name stays one identifier and is not refused.
        {"Oracle", oracle->QuoteName(QStringLiteral("A\"; drop table X; --")), "\"A_; drop table X; --\""},
        {"Oracle", oracle->QuoteName(QStringLiteral("\"Say \"\"Hi\"\"\"")), "\"Say _Hi_\""},
        {"Oracle", oracle->GetQualifiedName(QString(), QStringLiteral("T")), "\"T\""},
        {"Oracle", oracle->GetQualifiedName(QStringLiteral("  "), QStringLiteral("T")), "\"T\""},
        {"Oracle", oracle->GetQualifiedName(QStringLiteral(" FERRYTEST "), QStringLiteral(" T ")), "\"FERRYTEST\".\"T\""},
        {"Oracle", oracle->QuoteNameList({QStringLiteral("A"), QStringLiteral("B")}), "\"A\",\"B\""},
    });
}

TEST(Dialect, LimitRowsAndColumnFormats)
{
    auto access = Helper("Access");
    auto oracle = Helper("Oracle");
    Check({
        {"Access", access->LimitRows(QStringLiteral("select * from [T]"), 10), "select top 10 * from [T]"},
        // Every query is wrapped: a condition joined to the query's own breaks each of these.
        {"Oracle", oracle->LimitRows(QStringLiteral("select * from \"T\""), 5), "select * from (\nselect * from \"T\"\n) where ROWNUM <= 5"},
        {"Oracle", oracle->LimitRows(QStringLiteral("select * from \"T\" WHERE a=1"), 5), "select * from (\nselect * from \"T\" WHERE a=1\n) where ROWNUM <= 5"},
        {"Oracle", oracle->LimitRows(QStringLiteral("select a, count(*) from \"T\" group by a"), 5),
         "select * from (\nselect a, count(*) from \"T\" group by a\n) where ROWNUM <= 5"},
        {"Oracle", oracle->LimitRows(QStringLiteral("select * from \"T\" for update"), 5), "select * from (\nselect * from \"T\" for update\n) where ROWNUM <= 5"},
        {"Oracle", oracle->LimitRows(QStringLiteral("select * from \"T\" where a in (select b from \"U\" where c=1)"), 5),
         "select * from (\nselect * from \"T\" where a in (select b from \"U\" where c=1)\n) where ROWNUM <= 5"},
        {"Oracle", oracle->LimitRows(QStringLiteral("select \"Somewhere\" from \"T\""), 5), "select * from (\nselect \"Somewhere\" from \"T\"\n) where ROWNUM <= 5"},
        {"Oracle", oracle->LimitRows(QStringLiteral("select a from \"T\" union select a from \"U\""), 5),
         "select * from (\nselect a from \"T\" union select a from \"U\"\n) where ROWNUM <= 5"},
        {"Oracle", oracle->LimitRows(QStringLiteral("select * from \"T\" order by a -- newest first"), 5),
         "select * from (\nselect * from \"T\" order by a -- newest first\n) where ROWNUM <= 5"},
        {"Access", access->FormatDateColumn(QStringLiteral("D"), QStringLiteral("yyyy")), "[D]"},
        {"Oracle", oracle->FormatDateColumn(QStringLiteral("D"), QStringLiteral("yyyy-mm-dd")), "to_char(\"D\",'yyyy-mm-dd') \"D\""},
        {"Oracle", oracle->FormatDateColumn(QStringLiteral("D"), QStringLiteral("Default")), "\"D\""},
        {"Oracle", oracle->FormatDateColumn(QStringLiteral("D"), QString()), "\"D\""},
        // A format is one literal whatever it holds.
        {"Oracle", oracle->FormatDateColumn(QStringLiteral("D"), QStringLiteral("dd'x")), "to_char(\"D\",'dd''x') \"D\""},
        {"Oracle", oracle->FormatNumberColumn(QStringLiteral("N"), QStringLiteral("999.99")), "ltrim(to_char(\"N\",'999.99')) \"N\""},
        {"Oracle", oracle->FormatNumberColumn(QStringLiteral("N"), QString()), "\"N\""},
    });
}

TEST(Dialect, MergeKeepsNoTrailingCommaWhenTheKeyIsLast)
{
    auto oracle = Helper("Oracle");
    const auto markers = [](int i) { return QStringLiteral(":P%1").arg(i); };
    EXPECT_EQ(oracle->GetMergeSQL(QStringLiteral("S"), QStringLiteral("T"), markers, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("ID")},
                                  QStringLiteral("ID")),
              QStringLiteral("MERGE INTO \"S\".\"T\" USING dual ON (\"ID\"=:P2)\r\n"
                             "WHEN MATCHED THEN UPDATE SET \"A\"=:P0,\"B\"=:P1\r\n"
                             "WHEN NOT MATCHED THEN INSERT (\"A\",\"B\",\"ID\")\r\n"
                             "VALUES (:P0,:P1,:P2)"));
}

TEST(Dialect, KindAnswers)
{
    auto access = Helper("Access");
    auto oracle = Helper("Oracle");
    EXPECT_EQ(access->GetBlobTypeName(), QStringLiteral("OLE Object"));
    EXPECT_EQ(access->GetLongTextTypeName(), QStringLiteral("Memo"));
    EXPECT_EQ(oracle->GetLongTextTypeName(), QStringLiteral("CLOB"));
    EXPECT_EQ(access->GetTestSQL(), QString());
    EXPECT_EQ(oracle->GetTestSQL(), QStringLiteral("select sysdate from dual"));
    EXPECT_EQ(access->GetStringToDateFunction(TFieldType::ftDateTime), QString());
    const struct {
        TFieldType type;
        const char *function;
    } dates[] = {{TFieldType::ftDate, "to_date"}, {TFieldType::ftTime, "to_date"}, {TFieldType::ftDateTime, "to_date"},
                 {TFieldType::ftTimeStamp, "to_timestamp"}, {TFieldType::ftTimeStampOffset, "to_timestamp_tz"}, {TFieldType::ftString, ""}};
    for (const auto &d : dates)
        EXPECT_EQ(oracle->GetStringToDateFunction(d.type), QString::fromLatin1(d.function));
    TConnection connection;
    EXPECT_FALSE(oracle->CanUseRecordCount(connection, QStringLiteral("select * from t PIVOT (sum(a) for b in (1))")));
    EXPECT_TRUE(oracle->CanUseRecordCount(connection, QStringLiteral("select * from t")));
    EXPECT_THROW(access->GetMergeSQL(QString(), QStringLiteral("T"), {}, {}, QString()), Error);
}

TEST(Dialect, KindNamesAndUnknownKinds)
{
    RegisterKindClasses();
    const struct {
        const char *text;
        const char *kind;
    } kinds[] = {{"SQL Server 2008", "MsSql"}, {"PostgreSQL", "Postgres"}, {"MySQL", "Mysql"}, {"Oracle", "Oracle"}, {"Access", "Access"}};
    for (const auto &k : kinds)
        EXPECT_EQ(NormalizeDBKind(QString::fromLatin1(k.text)), QString::fromLatin1(k.kind));
    try {
        TRttiUtil::CreateAs<TDBHelper>(TRttiUtil::QualifiedName(NormalizeDBKind(QStringLiteral("SQL Server 2008")), QStringLiteral("DBHelper")));
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Can not find class type: UMsSqlDBHelper.TMsSqlDBHelper"));
    }
}
