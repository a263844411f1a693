#include "parsing/DateFormatDetector.h"
#include "parsing/OracleDateFormatParser.h"

#include <gtest/gtest.h>

namespace {

struct TDetectCase {
    const char *Text;
    const char *Format;
};

TEST(DateFormatDetector, TableHasEveryLayoutOnce)
{
    const auto &patterns = TDateFormatDetector::Patterns();
    ASSERT_EQ(patterns.size(), 88u);
    EXPECT_EQ(patterns.front().Name, "dd/mon/yyyy:hh24:mi:ss TZR");
    EXPECT_EQ(patterns.back().Name, "Excel DateTime");
    for (size_t i = 0; i < patterns.size(); ++i)
        EXPECT_EQ(TDateFormatDetector::IndexOf(patterns[i].Name.toUpper()), int(i)) << qPrintable(patterns[i].Name);
}

TEST(DateFormatDetector, NamesTheFirstLayoutThatFits)
{
    const TDetectCase cases[] = {
        {"03/04/2024", "mm/dd/yyyy"}, // month first wins the tie
        {"13/04/2024", "dd/mm/yyyy"},
        {"2024-01-31 10:00:00", "yyyy-mm-dd hh24:mi:ss"},
        {"2024-01-31 10:00:00.123", "yyyy-mm-dd hh24:mi:ss.fff"},
        {"2024-01-31 10:00:00.1234567", "yyyy-mm-dd hh24:mi:ss.fffffff"},
        {"2024-01-31 10:00:00.1234567 +01:00", "yyyy-mm-dd hh24:mi:ss.fffffff TZR"},
        {"20240131", "yyyymmdd"},
        {"240131", "yymmdd"},
        {"202401", "yyyymm"},
        {"'2024-01-31'", "yyyy-mm-dd"},
        {"  \"2024-01-31\"  ", "yyyy-mm-dd"},
        {"45321", "Excel Date"},
        {"45321.5", "Excel DateTime"},
        {"0.25", "Excel Time"},
        {"31 jan 2024", "dd mon yyyy"},
        {"31/Jan/2024:10:00:00 +0100", "dd/mon/yyyy:hh24:mi:ss TZR"},
        {"Jan 31 2024 10:00AM", "mon dd yyyy hh:miAM"},
        {"2024-01-31t10:00:00z", "yyyy-mm-ddThh24:mi:ssZ"},
        {"Wed Jan 31 2024 10:00:00 GMT+0100", "dy mon dd yyyy hh24:mi:ss GMTTZR"},
        {"ISODate(\"2024-01-31T10:00:00.000Z\")", "ISODate"},
        {"2024-01-31 10:00:00 UTC", "yyyy-mm-dd hh24:mi:ss UTC"},
        {"31.01.2024.", "dd.mm.yyyy."},
        {"hello", "Cannot Detect"},
        {"", "Cannot Detect"},
        {"2024-13-01", "Cannot Detect"},
    };
    TDateFormatDetector detector;
    for (const TDetectCase &c : cases)
        EXPECT_EQ(detector.Detect(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Format)) << c.Text;
}

TEST(DateFormatDetector, SampleRowsPickTheLastUsableValue)
{
    TOracleDateFormatParser parser;
    const QString fallback = QStringLiteral("YYYY-MM-DD HH24:MI:SS");
    struct TCase {
        TSampleRows Rows;
        int Column;
        QString FromSamples;
        QString LastSample;
    };
    const TCase cases[] = {
        {{}, 0, fallback, "CANNOT DETECT"},
        {{{"x", "03/04/2024"}, {"y", "2024-01-31"}, {"z", ""}, {"w", "n/a"}}, 1, "YYYY-MM-DD", "Cannot Detect"},
        {{{"", "N/A"}}, 1, fallback, "Cannot Detect"},
        {{{"2024-01-31"}, {"garbage"}}, 0, fallback, "Cannot Detect"},
        {{{"2024-01-31"}}, 3, fallback, "CANNOT DETECT"},
        {{{"2024-01-31 10:00:00.123"}, {"2024-01-31 10:00:00"}}, 0, fallback, "yyyy-mm-dd hh24:mi:ss"},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(parser.DetectFromSamples(c.Rows, c.Column), c.FromSamples);
        EXPECT_EQ(parser.DetectLastSample(c.Rows, c.Column), c.LastSample);
    }
}

} // namespace
