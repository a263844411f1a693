// The text a database reader gives for date and time values.
#include "EngineSupport.h"

#include "engine/DBReader.h"
#include "platform/data/Value.h"

#include <gtest/gtest.h>

namespace {

TEST(ValueText, DatesAndTimesAsIsoText)
{
    struct Case {
        TTimeStamp Stamp;
        TFieldType Type;
        const char *Text;
    };
    const Case cases[] = {
        {{2024, 2, 29, 0, 0, 0, 0}, TFieldType::ftDate, "2024-02-29"},
        {{2024, 2, 29, 7, 5, 9, 0}, TFieldType::ftTime, "07:05:09"},
        {{1753, 1, 1, 23, 59, 59, 0}, TFieldType::ftDateTime, "1753-01-01 23:59:59"},
        {{2024, 2, 29, 7, 5, 9, 250000000}, TFieldType::ftDateTime, "2024-02-29 07:05:09.25"},
        {{999, 12, 31, 0, 0, 0, 0}, TFieldType::ftDateTime, "0999-12-31 00:00:00"},
        // Half a second and five nanoseconds must not read alike.
        {{2024, 1, 1, 0, 0, 0, 500000000}, TFieldType::ftTimeStamp, "2024-01-01 00:00:00.5"},
        {{2024, 1, 1, 0, 0, 0, 5}, TFieldType::ftTimeStamp, "2024-01-01 00:00:00.000000005"},
        {{2024, 1, 1, 0, 0, 0, 0}, TFieldType::ftTimeStamp, "2024-01-01 00:00:00.0"},
    };
    for (const Case &c : cases) {
        TValue value;
        value.SetDateTime(c.Stamp);
        EXPECT_EQ(IsoDateTimeText(value, c.Type), QString::fromLatin1(c.Text));
    }
}

} // namespace
