#include "Printers.h"
#include "Support.h"
#include "db/DBObjectFactory.h"
#include "db/NameValueList.h"
#include "parsing/ParsingClassInit.h"
#include "schema/TableStruct.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

TEST(NameValueList, EmptyValueRemovesTheLineAndNamesIgnoreCase)
{
    TNameValueList list;
    list.SetValue(QStringLiteral("IX_A"), QStringLiteral("A"));
    list.SetValue(QStringLiteral("IX_B"), QStringLiteral("B,C"));
    list.SetValue(QStringLiteral("ix_a"), QStringLiteral("A,D"));
    EXPECT_EQ(list.Lines(), QStringList({QStringLiteral("IX_A=A,D"), QStringLiteral("IX_B=B,C")}));
    list.SetValue(QStringLiteral("IX_A"), QString());
    EXPECT_EQ(list.Names(), QStringList{QStringLiteral("IX_B")});
    EXPECT_EQ(list.Value(QStringLiteral("ix_b")), QStringLiteral("B,C"));
    EXPECT_FALSE(list.Contains(QStringLiteral("IX_A")));
}

TEST(NameValueList, BooleansAreMinusOneAndZeroAndReadLeniently)
{
    TNameValueList list;
    list.SetBool(QStringLiteral("ID"), true);
    list.SetBool(QStringLiteral("Name"), false);
    EXPECT_EQ(list.Value(QStringLiteral("ID")), QStringLiteral("-1"));
    EXPECT_EQ(list.Value(QStringLiteral("Name")), QStringLiteral("0"));
    const struct {
        const char *text;
        bool expected;
    } cases[] = {{"-1", true}, {"1", true}, {"true", true}, {"TRUE", true}, {"0", false}, {"false", false}, {"", false}, {"yes", false}, {"No", false}, {"maybe", false}};
    for (const auto &c : cases) {
        list.SetValue(QStringLiteral("X"), QString::fromLatin1(c.text));
        EXPECT_EQ(list.BoolValue(QStringLiteral("X")), c.expected) << c.text;
    }
    EXPECT_FALSE(list.BoolValue(QStringLiteral("missing")));
}

class TableStructTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterDateFormatParsers(); }
};

TEST_F(TableStructTest, ClearResetsTheWriteModeAndKindChangesTheParser)
{
    TTableStruct s;
    s.LoadType = QStringLiteral("Append");
    s.FieldFormats.SetValue(QStringLiteral("D"), QStringLiteral("auto detect"));
    s.Clear();
    EXPECT_EQ(s.LoadType, QStringLiteral("Replace"));
    EXPECT_TRUE(s.FieldFormats.IsEmpty());

    s.SetDBType(QStringLiteral("Oracle"));
    TDateFormatParser *oracle = &s.DateParser();
    EXPECT_EQ(oracle->ClassName(), QStringLiteral("TOracleDateFormatParser"));
    s.SetDBType(QStringLiteral("Oracle"));
    EXPECT_EQ(&s.DateParser(), oracle);
    s.SetDBType(QString());
    EXPECT_EQ(s.DateParser().ClassName(), QStringLiteral("TDateFormatParser"));
}

TEST_F(TableStructTest, SampleDecidesFieldTypes)
{
    TTableStruct s;
    s.SetSelectedFields({QStringLiteral("Blank"), QStringLiteral("Long"), QStringLiteral("Int"), QStringLiteral("Real"),
                         QStringLiteral("When"), QStringLiteral("Text")});
    const QString longText(256, QLatin1Char('x'));
    s.ReadSourceSampleForFieldTypes({{QString(), longText, QStringLiteral("12"), QStringLiteral("1.5"), QStringLiteral("2024-01-31"), QStringLiteral("abc")},
                                     {QStringLiteral("N/A"), QStringLiteral("7"), QStringLiteral("N/A"), QStringLiteral("-3.25"), QStringLiteral("2024-02-01"), QStringLiteral("x4")}});
    const TNameValueList names = s.GetFieldTypeNames();
    EXPECT_EQ(names.Lines(), QStringList({QStringLiteral("Blank=ftString"), QStringLiteral("Long=ftMemo"), QStringLiteral("Int=ftInteger"),
                                          QStringLiteral("Real=ftFloat"), QStringLiteral("When=ftDateTime"), QStringLiteral("Text=ftString")}));
    EXPECT_THROW(s.IsDateTimeField(QStringLiteral("Other")), Error);
}

TEST_F(TableStructTest, AutoDetectFormatsAreReplacedAndAColumnPastTheSampleFails)
{
    TTableStruct s;
    s.SetSelectedFields({QStringLiteral("A"), QStringLiteral("B")});
    s.FieldFormats.SetValue(QStringLiteral("B"), QStringLiteral("Auto Detect"));
    EXPECT_TRUE(s.HasAutoDetectFormats());
    s.ReadSourceSample({{QStringLiteral("x"), QStringLiteral("2024-01-31 10:11:12")}});
    EXPECT_FALSE(s.HasAutoDetectFormats());
    EXPECT_EQ(s.FieldFormats.Value(QStringLiteral("B")), QStringLiteral("yyyy-mm-dd hh24:mi:ss"));

    s.FieldFormats.SetValue(QStringLiteral("B"), QStringLiteral("auto detect"));
    try {
        s.ReadSourceSample({{QStringLiteral("x")}});
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TTableStruct.ReadSourceSample, FieldName: B FieldIndex: 1 >  Source Column Count: 1 - 1"));
    }
}

TEST_F(TableStructTest, ADatabaseTableTakesTheKindOfItsFactory)
{
    RegisterKindClasses();
    TDBObjectFactory factory(QStringLiteral("Oracle"));
    TDBTableStruct s;
    s.SetFactory(&factory);
    EXPECT_EQ(s.GetDictionary(), &factory.GetDictionary());
    EXPECT_EQ(s.DBType, QStringLiteral("Oracle"));
    EXPECT_EQ(s.DateParser().ClassName(), QStringLiteral("TOracleDateFormatParser"));
}
