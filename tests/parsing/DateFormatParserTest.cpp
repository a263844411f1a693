#include "LocaleScope.h"

#include "parsing/AccessDateFormatParser.h"
#include "parsing/DateFormatMatcher.h"
#include "parsing/OracleDateFormatParser.h"
#include "parsing/ParsingClassInit.h"
#include "platform/Error.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct TTextCase {
    const char *Input;
    const char *Format;
    const char *Expected;
};

QString U(const char *text)
{
    return QString::fromUtf8(text);
}

TEST(OracleDateFormatParser, DisplayFormsUseOracleMaskNotation)
{
    const TTextCase cases[] = {
        {"yyyy-mm-dd hh24:mi:ss", "", "YYYY-MM-DD HH24:MI:SS"},
        {"yyyy-mm-dd hh24:mi:ss.fff", "", "YYYY-MM-DD HH24:MI:SS.FF3"},
        {"yyyy-mm-dd hh24:mi:ss.fffffffff", "", "YYYY-MM-DD HH24:MI:SS.FF9"},
        {"dd/mon/yyyy:hh24:mi:ss TZR", "", "DD/MON/YYYY:HH24:MI:SS TZH:TZM"},
        {"yyyy-mm-ddThh24:mi:ss.fffZ", "", "YYYY-MM-DD\"T\"HH24:MI:SS.FF3\"Z\""},
        {"Excel DateTime", "", "EXCEL DATETIME"},
        {"detect per record", "", "DETECT PER RECORD"},
        // The zone words stay whole literals, which the database can read.
        {"dy mon dd yyyy hh24:mi:ss GMTTZR", "", "DY MON DD YYYY HH24:MI:SS \"GMT\"TZH:TZM"},
        {"yyyy-mm-dd hh24:mi:ss UTC", "", "YYYY-MM-DD HH24:MI:SS \"UTC\""},
    };
    TOracleDateFormatParser parser;
    for (const TTextCase &c : cases)
        EXPECT_EQ(parser.DisplayForm(U(c.Input)), U(c.Expected)) << c.Input;

    // Display forms come back as themselves, so that a saved format survives being shown again.
    for (const TDateFormatEntry &entry : TDateFormatDetector::Patterns()) {
        if (entry.Name.startsWith(QLatin1String("Excel")) || entry.Name == QLatin1String("ISODate"))
            continue;
        const QString display = parser.DisplayForm(entry.Name);
        EXPECT_EQ(parser.DisplayForm(display), display);
        EXPECT_EQ(parser.FormatName(display), entry.Name);
    }
    ASSERT_EQ(parser.FormatChoices().size(), 89);
    EXPECT_EQ(parser.FormatChoices()[0], "Auto Detect");
    EXPECT_EQ(parser.FormatChoices()[3], "MM/DD/YYYY");
}

TEST(OracleDateFormatParser, DatabaseFormDependsOnTheColumnType)
{
    struct TCase {
        const char *Format;
        TDateColumnType Type;
        const char *Expected;
    };
    const QString plain = QStringLiteral("'YYYY-MM-DD HH24:MI:SS'");
    const TCase cases[] = {
        {"YYYY-MM-DD HH24:MI:SS", TDateColumnType::Other, "YYYY-MM-DD HH24:MI:SS"},
        {"YYYY-MM-DD HH24:MI:SS.FF3", TDateColumnType::Other,
         "TO_DATE(to_char(TO_TIMESTAMP(ParamName,'YYYY-MM-DD HH24:MI:SS.FF3'),'YYYY-MM-DD HH24:MI:SS'),'YYYY-MM-DD HH24:MI:SS')"},
        {"YYYY-MM-DD HH24:MI:SS.FF3", TDateColumnType::Timestamp, "YYYY-MM-DD HH24:MI:SS.FF3"},
        {"yyyy-mm-dd hh24:mi:ss.fff", TDateColumnType::TimestampOffset, "YYYY-MM-DD HH24:MI:SS.FF3"},
        {"EXCEL DATE", TDateColumnType::Other, "YYYY-MM-DD"},
        {"Excel DateTime", TDateColumnType::Other, "YYYY-MM-DD HH24:MI:SS"},
        {"EXCEL TIME", TDateColumnType::Other, "HH24:MI:SS"},
        {"DD/MON/YYYY:HH24:MI:SS TZH:TZM", TDateColumnType::TimestampOffset, "DD/MON/YYYY:HH24:MI:SS TZH:TZM"},
        {"DD/MON/YYYY:HH24:MI:SS TZH:TZM", TDateColumnType::Timestamp,
         "TO_TIMESTAMP(to_char(TO_TIMESTAMP_TZ(ParamName,'DD/MON/YYYY:HH24:MI:SS TZH:TZM'),'YYYY-MM-DD HH24:MI:SS.FF6'),"
         "'YYYY-MM-DD HH24:MI:SS.FF6')"},
        {"ISODATE", TDateColumnType::Other,
         "TO_DATE(to_char(TO_TIMESTAMP_TZ(ParamName,'YYYY-MM-DD\"T\"HH24:MI:SS.FF3TZH:TZM'),'YYYY-MM-DD HH24:MI:SS'),"
         "'YYYY-MM-DD HH24:MI:SS')"},
        // A typed-in format cannot end the SQL literal it is put in.
        {"YYYY-MM-DD') || user || ('", TDateColumnType::Other, "YYYY-MM-DD'') || USER || (''"},
    };
    TOracleDateFormatParser parser;
    for (const TCase &c : cases)
        EXPECT_EQ(parser.GetDBFormat(U(c.Format), c.Type), U(c.Expected)) << c.Format;
}

TEST(OracleDateFormatParser, ConvertsValuesForTheirFormat)
{
    TLocaleScope locale("C");
    const TTextCase cases[] = {
        {"45322", "EXCEL DATE", "2024-01-31"},
        {"45322", "detect per record", "2024-01-31"},
        {"0.75", "EXCEL TIME", "18:00:00"},
        {"45322.75", "Excel DateTime", "2024-01-31 18:00:00"},
        // Day numbers as Access keeps them: before 1899-12-30 the fraction is still the time
        // forward from midnight; a time that rounds to midnight is the next day.
        {"-1.25", "Excel DateTime", "1899-12-29 06:00:00"},
        {"-728.5", "Excel DateTime", "1898-01-01 12:00:00"},
        {"45322.9999999999", "Excel DateTime", "2024-02-01 00:00:00"},
        {"-0.5", "EXCEL TIME", "12:00:00"},
        {"2958466", "Excel DateTime", "2958466"},
        // Not a number: left for the database to reject rather than turned into a midnight.
        {"abc", "EXCEL TIME", "abc"},
        // Seven fraction digits stay seven: FF7 reads them and a TIMESTAMP(7) column keeps them.
        {"2024-01-31 10:00:00.1234567", "YYYY-MM-DD HH24:MI:SS.FF7", "2024-01-31 10:00:00.1234567"},
        {"2024-01-31 10:00:00.1234567", "detect per record", "2024-01-31 10:00:00.1234567"},
        // Fewer digits than the format says: no digit of the value may go.
        {"2024-01-31 10:00:05", "YYYY-MM-DD HH24:MI:SS.FF7", "2024-01-31 10:00:05"},
        {"2024-01-31 10:00:00.1234567 +01:00", "YYYY-MM-DD HH24:MI:SS.FF7 TZH:TZM", "2024-01-31 10:00:00.1234567 +01:00"},
        {"ISODate(\"2024-01-31T10:00:00.000Z\")", "ISODATE", "2024-01-31T10:00:00.000Z"},
        {"31 Jan 2024", "DD MON YYYY", "31 Jan 2024"},
        {"not a date", "YYYY-MM-DD", "not a date"},
        {"", "YYYY-MM-DD", ""},
    };
    TOracleDateFormatParser parser;
    for (const TTextCase &c : cases)
        EXPECT_EQ(parser.ConvertValue(U(c.Input), U(c.Format)), U(c.Expected)) << c.Input << " / " << c.Format;

    // Serial numbers are detected with a decimal point, which a decimal-comma locale must read too.
    TLocaleScope comma("de_DE");
    for (const char *serial : {"45322.75", "45322,75"})
        EXPECT_EQ(parser.ConvertValue(U(serial), QStringLiteral("EXCEL DATETIME")), "2024-01-31 18:00:00") << serial;
}

TEST(OracleDateFormatParser, SysdateIsTheCurrentMomentInTheColumnsFormat)
{
    TLocaleScope locale("C");
    struct TCase {
        const char *Format;
        const char *Shape;
    };
    const TCase cases[] = {
        {"", R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)"},
        {"YYYY-MM-DD HH24:MI:SS.FF6", R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.000000$)"},
        {"DD/MON/YYYY", R"(^\d\d/[A-Z]{3}/\d{4}$)"},
        {"MM/DD/YYYY HH:MI:SS AM", R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d [AP]M$)"},
        {"yyyy-mm-ddThh24:mi:ss", R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d$)"},
        {"ISODATE", R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d$)"},
    };
    TOracleDateFormatParser parser;
    for (const TCase &c : cases) {
        const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QString value = parser.ConvertValue(QStringLiteral("SysDate"), U(c.Format));
        const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        EXPECT_TRUE(QRegularExpression(U(c.Shape)).match(value).hasMatch()) << c.Format << " gave " << qPrintable(value);
        if (c.Format[0] == 0) {
            EXPECT_TRUE(value >= before && value <= after) << qPrintable(value);
        }
    }
}

TEST(OracleDateFormatParser, TranslatesLocalMonthNamesAndDesignators)
{
    struct TCase {
        const char *Locale;
        const char *Input;
        const char *Format;
        const char *Expected;
    };
    const TCase cases[] = {
        {"de_DE", "31 Okt. 2024", "DD MON YYYY", "31 oct 2024"},
        {"fr_FR", "05 févr. 2024", "dd mon yyyy", "05 feb 2024"},
        // "1月" is inside "11月": the longer name must win.
        {"zh_CN", "05 11月 2024", "DD MON YYYY", "05 nov 2024"},
        {"zh_CN", "2024/01/31 下午 03:00:00", "YYYY/MM/DD AM HH:MI:SS", "2024/01/31 PM 03:00:00"},
        // Only formats with month names or designators are touched.
        {"de_DE", "Mai 2024-01-31", "YYYY-MM-DD", "Mai 2024-01-31"},
    };
    for (const TCase &c : cases) {
        TLocaleScope locale(c.Locale);
        TOracleDateFormatParser parser;
        EXPECT_EQ(parser.ConvertValue(U(c.Input), U(c.Format)), U(c.Expected)) << c.Locale << " " << c.Input;
    }
}

TEST(DateFormatParser, ParsesDateTimesByThePatternGroups)
{
    TLocaleScope locale("C");
    const TTextCase cases[] = {
        {"19991231", "yyyymmdd", "1999-12-31T00:00:00.000"},
        {"240131", "yymmdd", "2024-01-31T00:00:00.000"},
        {"03/04/2024", "MM/DD/YYYY", "2024-03-04T00:00:00.000"},
        {" 31 Jan 2024 ", "dd mon yyyy", "2024-01-31T00:00:00.000"},
        {"2024-01-31 10:11:12.5", "yyyy-mm-dd hh24:mi:ss.f", "2024-01-31T10:11:12.500"},
        // Two fraction digits are a fraction, not a two-digit year.
        {"2024-01-31 10:11:12.57", "YYYY-MM-DD HH24:MI:SS.FF2", "2024-01-31T10:11:12.570"},
        {"2024-01-31 10:11:12.1234567", "detect per record", "2024-01-31T10:11:12.123"},
        {"01/31/2024 03:30:00 PM", "mm/dd/yyyy hh:mi:ss AM", "2024-01-31T15:30:00.000"},
        {"01/31/2024 12:30:00 PM", "mm/dd/yyyy hh:mi:ss AM", "2024-01-31T12:30:00.000"},
        {"01/31/2024 12:30:00 AM", "mm/dd/yyyy hh:mi:ss AM", "2024-01-31T00:30:00.000"},
        {"31/Jan/2024:10:00:00 +0530", "dd/mon/yyyy:hh24:mi:ss TZR", "2024-01-31T10:00:00.000"},
        {"24-01-31 10:05", "dd-mm-yy hh24:mi", "2024-01-31T10:05:00.000"},
        {"45322.75", "EXCEL DATETIME", "2024-01-31T18:00:00.000"},
        {"ISODate(\"2024-01-31T10:00:00.123Z\")", "ISODate", "2024-01-31T10:00:00.123"},
    };
    TOracleDateFormatParser parser;
    for (const TTextCase &c : cases) {
        const QDateTime value = parser.ParseDateTime(U(c.Input), U(c.Format));
        EXPECT_EQ(value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")), U(c.Expected)) << c.Input;
    }

    // Text that does not fit, impossible parts and unknown formats are errors, never 1 January 1900.
    const TTextCase bad[] = {
        {"2024-01-31", "dd/mm/yyyy", ""},
        {"2024-02-30", "yyyy-mm-dd", ""},
        {"31/01/2024 24:00:00", "dd/mm/yyyy hh24:mi:ss", ""},
        {"31 Foo 2024", "dd mon yyyy", ""},
        {"abc", "EXCEL DATE", ""},
        {"2024-01-31", "no such format", ""},
    };
    for (const TTextCase &c : bad)
        EXPECT_THROW(parser.ParseDateTime(U(c.Input), U(c.Format)), Error) << c.Input;
}

TEST(DateFormatParser, LocalMonthNamesParse)
{
    TLocaleScope locale("de_DE");
    TDateFormatParser parser;
    EXPECT_EQ(parser.ParseDateTime(QStringLiteral("31 Okt. 2024"), QStringLiteral("dd mon yyyy")).date(), QDate(2024, 10, 31));
}

TEST(DateFormatParser, KindsComeFromTheClassRegistry)
{
    RegisterDateFormatParsers();
    EXPECT_EQ(TDateFormatParser::CreateForKind(QStringLiteral("Oracle"))->ClassName(), "TOracleDateFormatParser");
    EXPECT_EQ(TDateFormatParser::CreateForKind(QStringLiteral("Access"))->ClassName(), "TAccessDateFormatParser");
    EXPECT_EQ(TDateFormatParser::CreateForKind(QString())->ClassName(), "TDateFormatParser");
    try {
        TDateFormatParser::CreateForKind(QStringLiteral("MsSql"));
        ADD_FAILURE() << "an unknown kind was created";
    } catch (const Error &e) {
        EXPECT_EQ(e.Message(), "Can not find class type: UMsSqlDateFormatParser.TMsSqlDateFormatParser");
    }
    struct TNotAParser : TObject {};
    TRttiUtil::RegisterType(QStringLiteral("UOddDateFormatParser.TOddDateFormatParser"),
                            [] { return std::unique_ptr<TObject>(new TNotAParser()); });
    try {
        TDateFormatParser::CreateForKind(QStringLiteral("Odd"));
        ADD_FAILURE() << "a wrong class was accepted";
    } catch (const Error &e) {
        EXPECT_TRUE(e.Message().startsWith(QLatin1String("Cast Error: TObject to TDateFormatParser, Real type: "))) << e.what();
    }
}

TEST(DateFormatParser, GenericAndAccessParsers)
{
    TLocaleScope locale("C");
    TDateFormatParser generic;
    EXPECT_EQ(generic.DefaultFormat(), "yyyy-mm-dd hh24:mi:ss");
    EXPECT_EQ(generic.DetectOrDefault(QStringLiteral("garbage")), "yyyy-mm-dd hh24:mi:ss");
    EXPECT_EQ(generic.DetectOrDefault(QStringLiteral("31.01.2024")), "dd.mm.yyyy");
    EXPECT_EQ(generic.GetDBFormat(QStringLiteral("dd.mm.yyyy"), TDateColumnType::Other), "dd.mm.yyyy");
    EXPECT_EQ(generic.ConvertValue(QStringLiteral("45322"), QStringLiteral("Excel Date")), "2024-01-31");

    TOracleDateFormatParser oracle;
    EXPECT_EQ(oracle.DetectOrDefault(QStringLiteral("garbage")), "YYYY-MM-DD HH24:MI:SS");

    const TTextCase cases[] = {
        {"31/01/2024 10:00:00", "dd/mm/yyyy hh24:mi:ss", "2024-01-31 10:00:00"},
        {"03/04/2024", "detect per record", "2024-03-04"},
        {"2024-01-31T10:00:00", "yyyy-mm-ddThh24:mi:ss", "2024-01-31T10:00:00"},
        {"31/02/2024", "dd/mm/yyyy", "31/02/2024"},
    };
    TAccessDateFormatParser access;
    for (const TTextCase &c : cases)
        EXPECT_EQ(access.ConvertValue(U(c.Input), U(c.Format)), U(c.Expected)) << c.Input;
}

TEST(DateFormatMatcher, ProposesFormatsOnlyForDateColumns)
{
    struct TDateColumnMatcher : TDateFormatMatcher {
        explicit TDateColumnMatcher(TDateFormatParser *parser) { Parser = parser; }
        bool IsEnabled() const override { return true; }
        bool IsDateField(const QString &name) const override { return name == QLatin1String("born"); }
    };
    TOracleDateFormatParser parser;
    const TSampleRows rows = {{QStringLiteral("x"), QStringLiteral("31.01.2024")}};
    TDateColumnMatcher matcher(&parser);
    EXPECT_EQ(matcher.Match(QStringLiteral("born"), 1, rows), "DD.MM.YYYY");
    EXPECT_EQ(matcher.Match(QStringLiteral("name"), 1, rows), "");
    EXPECT_EQ(TDateFormatMatcher().Match(QStringLiteral("born"), 1, rows), "");
    EXPECT_TRUE(TDateFormatMatcher().GetFormatChoices().isEmpty());
    EXPECT_EQ(matcher.GetFormatChoices().size(), 89);
}

} // namespace
