#include "platform/data/Value.h"

#include "platform/BoolText.h"
#include "platform/Error.h"

#include <charconv>
#include <cmath>

QDateTime TTimeStamp::ToDateTime() const
{
    return QDateTime(QDate(Year, Month, Day), QTime(Hour, Minute, Second, int(Nanosecond / 1000000)));
}

TTimeStamp TTimeStamp::FromDateTime(const QDateTime &value)
{
    TTimeStamp stamp;
    const QDate date = value.date();
    const QTime time = value.time();
    stamp.Year = date.year();
    stamp.Month = date.month();
    stamp.Day = date.day();
    stamp.Hour = time.hour();
    stamp.Minute = time.minute();
    stamp.Second = time.second();
    stamp.Nanosecond = std::uint32_t(time.msec()) * 1000000u;
    return stamp;
}

QString DoubleToText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString SingleToText(float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

namespace {

//! Writes the decimal digits of n (at least minDigits, zero-padded) so that they end at end;
//! returns where they start.
char16_t *PutDigitsBefore(char16_t *end, quint64 n, int minDigits)
{
    int written = 0;
    do {
        *--end = char16_t(u'0' + n % 10);
        n /= 10;
        ++written;
    } while (n != 0 || written < minDigits);
    return end;
}

QString IntegerToText(qint64 value)
{
    // Built in a fixed buffer: readers turn every whole number of a run into text.
    char16_t buffer[24];
    char16_t *const end = buffer + 24;
    // The unsigned magnitude keeps the digits of the smallest value.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    char16_t *start = PutDigitsBefore(end, magnitude, 1);
    if (value < 0)
        *--start = u'-';
    return QString(reinterpret_cast<const QChar *>(start), end - start);
}

} // namespace

QString CurrencyToText(qint64 tenThousandths)
{
    // Work on the unsigned magnitude so that the smallest value keeps its digits.
    const bool negative = tenThousandths < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(tenThousandths) : quint64(tenThousandths);
    char16_t buffer[32];
    char16_t *const end = buffer + 32;
    char16_t *start = PutDigitsBefore(end, magnitude % 10000u, 4);
    *--start = u'.';
    start = PutDigitsBefore(start, magnitude / 10000u, 1);
    if (negative)
        *--start = u'-';
    return QString(reinterpret_cast<const QChar *>(start), end - start);
}

QString BytesToHex(const QByteArray &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    QString text(bytes.size() * 2, Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QLatin1Char(digits[b >> 4]);
        *out++ = QLatin1Char(digits[b & 15]);
    }
    return text;
}

namespace {

QString StampToText(const TTimeStamp &s)
{
    char buffer[48];
    int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", s.Year, s.Month, s.Day, s.Hour, s.Minute,
                          s.Second);
    if (s.Nanosecond != 0) {
        n += std::snprintf(buffer + n, sizeof buffer - n, ".%09u", s.Nanosecond);
        while (buffer[n - 1] == '0')
            --n;
    }
    return QString::fromLatin1(buffer, n);
}

} // namespace

QString TValue::AsString() const
{
    switch (kind_) {
    case TValueKind::Null:
        return {};
    case TValueKind::Integer:
        return IntegerToText(int_);
    case TValueKind::Boolean:
        return int_ ? QStringLiteral("True") : QStringLiteral("False");
    case TValueKind::Float:
        return DoubleToText(float_);
    case TValueKind::Single:
        return SingleToText(static_cast<float>(float_));
    case TValueKind::Currency:
        return CurrencyToText(int_);
    case TValueKind::DateTime:
        return StampToText(stamp_);
    case TValueKind::Bytes:
        return BytesToHex(bytes_);
    case TValueKind::Decimal:
    case TValueKind::Text:
    case TValueKind::Guid:
        return text_;
    }
    return {};
}

qint64 TValue::AsLargeInt() const
{
    switch (kind_) {
    case TValueKind::Null:
        return 0;
    case TValueKind::Integer:
    case TValueKind::Boolean:
        return int_;
    case TValueKind::Float:
    case TValueKind::Single:
        return qint64(std::llround(float_));
    case TValueKind::Currency:
        return int_ >= 0 ? (int_ + 5000) / 10000 : (int_ - 5000) / 10000;
    default: {
        const QString text = AsString().trimmed();
        bool ok = false;
        const qint64 whole = text.toLongLong(&ok);
        if (ok)
            return whole;
        const double real = text.toDouble(&ok);
        if (ok)
            return qint64(std::llround(real));
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
    }
}

double TValue::AsFloat() const
{
    switch (kind_) {
    case TValueKind::Null:
        return 0;
    case TValueKind::Integer:
    case TValueKind::Boolean:
        return double(int_);
    case TValueKind::Float:
        return float_;
    case TValueKind::Single: {
        // The number the Single stands for, not the binary fraction it is kept in: the double
        // of its shortest decimal text (0.2f gives 0.2, not 0.20000000298023224).
        char buffer[64];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(float_));
        double real = float_;
        std::from_chars(buffer, written.ptr, real);
        return real;
    }
    case TValueKind::Currency:
        return double(int_) / 10000.0;
    default: {
        const QString text = AsString().trimmed();
        bool ok = false;
        const double real = text.toDouble(&ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        return real;
    }
    }
}

bool TValue::AsBoolean() const
{
    switch (kind_) {
    case TValueKind::Null:
        return false;
    case TValueKind::Integer:
    case TValueKind::Boolean:
    case TValueKind::Currency:
        return int_ != 0;
    case TValueKind::Float:
    case TValueKind::Single:
        return float_ != 0;
    default: {
        const QString text = AsString().trimmed();
        if (text.isEmpty())
            return false;
        const std::optional<bool> b = ReadBoolText(text);
        if (!b)
            throw Error(QStringLiteral("'%1' is not a valid boolean value").arg(text));
        return *b;
    }
    }
}

TTimeStamp TValue::AsTimeStamp() const
{
    if (kind_ == TValueKind::DateTime)
        return stamp_;
    if (kind_ == TValueKind::Null)
        return {};
    const QString text = AsString().trimmed();
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!parsed.isValid()) {
        const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (date.isValid())
            parsed = QDateTime(date, QTime(0, 0));
    }
    if (!parsed.isValid())
        throw Error(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return TTimeStamp::FromDateTime(parsed);
}

QByteArray TValue::AsBytes() const
{
    if (kind_ == TValueKind::Bytes)
        return bytes_;
    if (kind_ == TValueKind::Null)
        return {};
    return AsString().toUtf8();
}
