#include "platform/AccessDate.h"

#include <cmath>

namespace {

const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsecsPerDay = 86400000;
// 100-01-01 and the first day after 9999-12-31.
const double kFirstDay = double(kEpoch.daysTo(QDate(100, 1, 1)));
const double kEndDay = double(kEpoch.daysTo(QDate(10000, 1, 1)));

} // namespace

double AccessDayNumber(const QDate &date, qint64 msecsOfDay)
{
    const qint64 days = kEpoch.daysTo(date);
    const double fraction = double(msecsOfDay) / double(kMsecsPerDay);
    return days < 0 ? double(days) - fraction : double(days) + fraction;
}

double AccessDayNumber(const QDateTime &value)
{
    return AccessDayNumber(value.date(), value.time().msecsSinceStartOfDay());
}

bool SplitAccessDayNumber(double days, QDate &date, int &msecsOfDay)
{
    // The whole day -1 is the last day before the epoch whatever the time; so the range is
    // checked on the whole part, and the time counted from that day's midnight.
    if (!std::isfinite(days))
        return false;
    const double whole = std::trunc(days);
    if (whole < kFirstDay || whole >= kEndDay)
        return false;
    qint64 ms = std::llround(std::fabs(days - whole) * double(kMsecsPerDay));
    date = kEpoch.addDays(qint64(whole));
    if (ms >= kMsecsPerDay) {
        ms -= kMsecsPerDay;
        date = date.addDays(1);
    }
    msecsOfDay = int(ms);
    return date.isValid() && date.year() <= 9999;
}

QDateTime AccessDayNumberToDateTime(double days)
{
    QDate date;
    int ms = 0;
    if (!SplitAccessDayNumber(days, date, ms))
        return {};
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(ms), Qt::UTC);
}
