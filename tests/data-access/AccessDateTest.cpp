// Access's day numbers: the one codec that the reader, the SQL functions, the Jet writer and the
// date parser share, checked against a real Access file and the documented rule for days before
// 1899-12-30 (the whole part counts days back, the fraction counts the time forward).
#include "TestSupport.h"
#include "platform/AccessDate.h"
#include "platform/data/Connection.h"

#include <QFileInfo>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

qint64 Ms(int h, int m, int s, int ms = 0)
{
    return ((h * 60 + m) * 60 + s) * qint64(1000) + ms;
}

struct TDayCase {
    double Days;
    QDate Date;
    qint64 Time;
    bool RoundTrips; // the date and time give back the same number
};

const TDayCase kDays[] = {
    {0.0, QDate(1899, 12, 30), 0, true},
    {1.5, QDate(1899, 12, 31), Ms(12, 0, 0), true},
    {2.0, QDate(1900, 1, 1), 0, true},
    {44532.0, QDate(2021, 12, 2), 0, true},
    {45322.75, QDate(2024, 1, 31), Ms(18, 0, 0), true},
    {45322.0 + Ms(9, 8, 7, 654) / 86400000.0, QDate(2024, 1, 31), Ms(9, 8, 7, 654), true},
    // Before the epoch the fraction is the time forward from that day's midnight.
    {-1.0, QDate(1899, 12, 29), 0, true},
    {-1.25, QDate(1899, 12, 29), Ms(6, 0, 0), true},
    {-2.75, QDate(1899, 12, 28), Ms(18, 0, 0), true},
    {-728.5, QDate(1898, 1, 1), Ms(12, 0, 0), true},
    // Day 0 has no sign: -0.5 is the same noon as 0.5, which is how it is written back.
    {-0.5, QDate(1899, 12, 30), Ms(12, 0, 0), false},
    // A time that rounds to midnight is the next calendar day, on both sides of the epoch.
    {1.0 - 1e-10, QDate(1899, 12, 31), 0, false},
    {-1.0 - (1.0 - 1e-10), QDate(1899, 12, 30), 0, false},
    {-3.0 - (1.0 - 1e-10), QDate(1899, 12, 28), 0, false},
    // The years Access holds: 100-01-01 and 9999-12-31 23:59:59.
    {-657434.0, QDate(100, 1, 1), 0, true},
    {2958465.0 + Ms(23, 59, 59) / 86400000.0, QDate(9999, 12, 31), Ms(23, 59, 59), true},
};

TEST(AccessDate, DayNumbersAndTheirDatesAndTimes)
{
    for (const TDayCase &c : kDays) {
        QDate date;
        int ms = -1;
        ASSERT_TRUE(SplitAccessDayNumber(c.Days, date, ms)) << c.Days;
        EXPECT_EQ(date, c.Date) << c.Days;
        EXPECT_EQ(ms, c.Time) << c.Days;
        EXPECT_EQ(AccessDayNumberToDateTime(c.Days), QDateTime(c.Date, QTime::fromMSecsSinceStartOfDay(int(c.Time)), Qt::UTC)) << c.Days;
        const double back = AccessDayNumber(c.Date, c.Time);
        if (c.RoundTrips)
            EXPECT_NEAR(back, c.Days, 1e-9) << c.Days;
        QDate again;
        int againMs = -1;
        ASSERT_TRUE(SplitAccessDayNumber(back, again, againMs)) << c.Days;
        EXPECT_EQ(again, c.Date) << c.Days;
        EXPECT_EQ(againMs, c.Time) << c.Days;
    }
}

TEST(AccessDate, NumbersOutsideAccessYearsHaveNoDate)
{
    for (double days : {-657435.0, -657434.5 - 1.0, 2958466.0, 1e12, -1e12, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()}) {
        QDate date;
        int ms = 0;
        EXPECT_FALSE(SplitAccessDayNumber(days, date, ms)) << days;
        EXPECT_FALSE(AccessDayNumberToDateTime(days).isValid()) << days;
    }
    // The last millisecond of 9999 rounds past the last day Access holds.
    QDate date;
    int ms = 0;
    EXPECT_FALSE(SplitAccessDayNumber(2958466.0 - 1e-10, date, ms));
}

TEST(AccessDate, DatesOfARealAccessFile)
{
    // dates-jet4.mdb, made by Access, keeps these day numbers (read from its data page) in
    // DateTimeCol, DateCol and TimeCol; whole days before the epoch count back.
    const QString dir = SamplesDir();
    if (dir.isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    const struct {
        int Id;
        double Stored[3];
        const char *Read[3];
    } rows[] = {
        {1, {44532, 44532, 44532}, {"2021-12-02 00:00:00", "2021-12-02 00:00:00", "2021-12-02 00:00:00"}},
        {2, {2958101, 2958101, 2958101}, {"9999-01-01 00:00:00", "9999-01-01 00:00:00", "9999-01-01 00:00:00"}},
        {3, {-728, -363, 2}, {"1898-01-01 00:00:00", "1899-01-01 00:00:00", "1900-01-01 00:00:00"}},
        {4, {-463126, -462760, -462395}, {"0632-01-01 00:00:00", "0633-01-01 00:00:00", "0634-01-01 00:00:00"}},
    };
    TConnection connection;
    connection.ProviderName = QStringLiteral("Access");
    connection.Database = dir + QStringLiteral("/dates-jet4.mdb");
    connection.Connect();
    const QStringList read = QueryRows(connection, QStringLiteral("select IDCol, DateTimeCol, DateCol, TimeCol from DateTest order by IDCol"));
    ASSERT_GE(read.size(), 4);
    for (const auto &row : rows) {
        QStringList expected{QString::number(row.Id)};
        for (int i = 0; i < 3; ++i) {
            expected << QString::fromLatin1(row.Read[i]);
            const QDateTime stamp = QDateTime::fromString(QString::fromLatin1(row.Read[i]), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            EXPECT_EQ(AccessDayNumber(stamp), row.Stored[i]) << row.Id;
            EXPECT_EQ(AccessDayNumberToDateTime(row.Stored[i]).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                      QString::fromLatin1(row.Read[i]))
                << row.Id;
        }
        EXPECT_EQ(read[row.Id - 1], expected.join(QLatin1Char('|')));
    }
}

} // namespace
