// Scrambled passwords in the settings store and session files.
#include "db/PasswordScramble.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

TEST(PasswordScramble, LengthsAndRoundTrips)
{
    struct Case {
        QString text;
        int hexDigits;
    } cases[] = {{QString(), 0},
                 {QStringLiteral("a"), 16},
                 {QStringLiteral("12345678"), 16},
                 {QStringLiteral("123456789"), 32},
                 {QStringLiteral("pässwörd"), 16},
                 {QStringLiteral("密码 with 🔑"), 32}};
    for (const auto &c : cases) {
        const QString hex = ScramblePassword(c.text);
        EXPECT_EQ(hex.size(), c.hexDigits) << c.text.toStdString();
        EXPECT_EQ(hex, hex.toLower());
        EXPECT_EQ(UnscramblePassword(hex), c.text) << c.text.toStdString();
        EXPECT_EQ(UnscramblePassword(hex.toUpper()), c.text) << "hex digits of either case";
    }
    EXPECT_NE(ScramblePassword(QStringLiteral("secret")), QStringLiteral("secret"));
    EXPECT_EQ(ScramblePassword(QStringLiteral("secret")), ScramblePassword(QStringLiteral("secret")));
}

TEST(PasswordScramble, Errors)
{
    try {
        ScramblePassword(QStringLiteral("abc") + QChar(0));
        ADD_FAILURE();
    } catch (const Error &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Error: the last char is NULL char."));
    }
    for (const QString &bad : {QStringLiteral("zz00"), QStringLiteral("12 4"), QStringLiteral("abc")}) {
        try {
            UnscramblePassword(bad);
            ADD_FAILURE() << bad.toStdString();
        } catch (const Error &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Error: not a Hex String"));
        }
    }
}
