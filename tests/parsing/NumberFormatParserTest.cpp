#include "LocaleScope.h"

#include "parsing/NumberFormatParser.h"
#include "platform/AppConfig.h"

#include <gtest/gtest.h>

namespace {

//! Sets the configured import separator for the life of a test.
class TImportDecimalScope {
public:
    explicit TImportDecimalScope(char separator) : saved_(TAppConfig::Instance().DecimalSeparator)
    {
        TAppConfig::Instance().DecimalSeparator = QLatin1Char(separator);
    }
    ~TImportDecimalScope() { TAppConfig::Instance().DecimalSeparator = saved_; }

private:
    QChar saved_;
};

struct TNumberCase {
    const char *Locale;
    char Import;
    const char *Text;
    TNumberFormat Format;
    const char *ForDB;
    const char *ForSQL;
};

TEST(NumberFormatParser, DetectsAndConvertsEachLayout)
{
    using enum TNumberFormat;
    const TNumberCase cases[] = {
        {"en_US", '.', "1.234,56", nfNethedland, "1234.56", "1234.56"},
        {"en_US", '.', "12,5-", nfNethedland, "-12.5", "-12.5"},
        {"en_US", '.', "0,123", nfNethedland, "0.123", "0.123"},
        {"en_US", '.', "1,234", nfNormal, "1234", "1234"},
        // A point after the comma makes it a thousands separator, not a decimal comma.
        {"en_US", '.', "1,250.00", nfNormal, "1250.00", "1250.00"},
        {"en_US", '.', "US$1,250.00", nfDollar, "1250.00", "1250.00"},
        {"en_US", '.', "$12.50", nfDollar, "12.50", "12.50"},
        {"en_US", '.', "Yes", nfBoolean, "1", "1"},
        {"en_US", '.', " false ", nfBoolean, "0", "0"},
        {"en_US", '.', "否", nfBoolean, "0", "0"},
        {"en_US", '.', "是", nfBoolean, "1", "1"},
        {"en_US", '.', "FF", nfHex, "255", "255"},
        {"en_US", '.', "1E5", nfHex, "485", "485"},
        {"en_US", '.', "FFFFFFFFFFFFFFFFFFFF", nfHex, "FFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFF"},
        {"en_US", '.', "NumberLong(42)", nfNumberLong, "42", "42"},
        {"en_US", '.', "NumberInt(7)", nfNumberInt, "7", "7"},
        {"en_US", '.', "'3.5'", nfNormal, "3.5", "3.5"},
        {"en_US", '.', "\"-2\"", nfNormal, "-2", "-2"},
        {"en_US", '.', "", nfNormal, "", ""},
        {"en_US", ',', "1,234", nfNormal, "1.234", "1.234"},
        {"de_DE", ',', "1.234,56", nfNethedland, "1.234,56", "1234.56"},
        {"de_DE", ',', "1,234", nfNethedland, "1,234", "1.234"},
        {"de_DE", ',', "1.5", nfNormal, "1,5", "1.5"},
        {"de_DE", ',', "$12.50", nfDollar, "12,50", "12.50"},
    };
    for (const TNumberCase &c : cases) {
        TLocaleScope locale(c.Locale);
        TImportDecimalScope import(c.Import);
        const TNumberFormatParser parser;
        const QString text = QString::fromUtf8(c.Text);
        const TNumberFormat format = parser.DetectFormat(text);
        EXPECT_EQ(NumberFormatName(format), NumberFormatName(c.Format)) << c.Locale << " " << c.Text;
        EXPECT_EQ(parser.Convert(text, format, TNumberTarget::DB), QString::fromUtf8(c.ForDB)) << c.Locale << " " << c.Text;
        EXPECT_EQ(parser.Convert(text, format, TNumberTarget::SQL), QString::fromUtf8(c.ForSQL)) << c.Locale << " " << c.Text;
    }
}

TEST(NumberFormatParser, ALaterValueFollowsTheColumnsFirstLayout)
{
    TLocaleScope locale("en_US");
    TImportDecimalScope import('.');
    const TNumberFormatParser parser;
    const TNumberFormat column = parser.DetectFormat(QStringLiteral("1,5"));
    EXPECT_EQ(column, TNumberFormat::nfNethedland);
    EXPECT_EQ(parser.Convert(QStringLiteral("1.5"), column, TNumberTarget::SQL), "15");
    EXPECT_EQ(NumberTargetOf(u"DB"), TNumberTarget::DB);
    EXPECT_EQ(NumberTargetOf(u"SQL"), TNumberTarget::SQL);
}

} // namespace
