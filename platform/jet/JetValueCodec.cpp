#include "platform/jet/JetValueCodec.h"

#include "platform/AccessDate.h"
#include "platform/jet/JetFormat.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace jet {

namespace {

uint64_t DoubleBits(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void PutBigEndian(uint8_t *out, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        out[i] = uint8_t(value);
        value >>= 8;
    }
}

int64_t AsInteger(const TJetValue &value)
{
    if (auto *i = std::get_if<int64_t>(&value))
        return *i;
    if (auto *b = std::get_if<bool>(&value))
        return *b ? 1 : 0;
    return 0;
}

double AsDouble(const TJetValue &value)
{
    if (auto *d = std::get_if<double>(&value))
        return *d;
    if (auto *i = std::get_if<int64_t>(&value))
        return double(*i);
    return 0.0;
}

} // namespace

int FixedSize(TJetColumnType type)
{
    switch (type) {
    case TJetColumnType::Boolean: return 0;
    case TJetColumnType::Byte: return 1;
    case TJetColumnType::Integer: return 2;
    case TJetColumnType::LongInteger:
    case TJetColumnType::Complex:
    case TJetColumnType::Single: return 4;
    case TJetColumnType::Currency:
    case TJetColumnType::Double:
    case TJetColumnType::DateTime: return 8;
    case TJetColumnType::ReplicationId: return 16;
    case TJetColumnType::Decimal: return 17;
    case TJetColumnType::DateTimeExtended: return 42;
    default: return 0;
    }
}

bool IsVariable(TJetColumnType type)
{
    return type == TJetColumnType::Text || type == TJetColumnType::Binary || IsLongValue(type);
}

bool IsLongValue(TJetColumnType type)
{
    return type == TJetColumnType::Memo || type == TJetColumnType::OleObject;
}

void EncodeText(const QString &text, bool compress, std::vector<uint8_t> &out)
{
    const int n = int(text.size());
    const QChar *chars = text.constData();
    bool compressible = compress && n > 0;
    int compressedSize = 2;
    if (compressible) {
        bool narrow = true;
        for (int i = 0; i < n; ++i) {
            const char16_t c = chars[i].unicode();
            // A character whose low byte is 0 cannot be told apart from the mode switch.
            if ((c & 0xFF) == 0) {
                compressible = false;
                break;
            }
            const bool isNarrow = c < 0x100;
            if (isNarrow != narrow) {
                ++compressedSize;
                narrow = isNarrow;
            }
            compressedSize += isNarrow ? 1 : 2;
        }
    }
    if (compressible && compressedSize < 2 * n) {
        out.push_back(0xFF);
        out.push_back(0xFE);
        bool narrow = true;
        for (int i = 0; i < n; ++i) {
            const char16_t c = chars[i].unicode();
            const bool isNarrow = c < 0x100;
            if (isNarrow != narrow) {
                out.push_back(0x00);
                narrow = isNarrow;
            }
            out.push_back(uint8_t(c));
            if (!isNarrow)
                out.push_back(uint8_t(c >> 8));
        }
        return;
    }
    const size_t start = out.size();
    out.resize(start + 2 * size_t(n));
    for (int i = 0; i < n; ++i)
        Put16(out.data() + start + 2 * i, chars[i].unicode());
}

void EncodeFixed(const TJetColumn &column, const TJetValue &value, uint8_t *out)
{
    switch (column.Type) {
    case TJetColumnType::Boolean:
        break;
    case TJetColumnType::Byte:
        out[0] = uint8_t(AsInteger(value));
        break;
    case TJetColumnType::Integer:
        Put16(out, uint32_t(AsInteger(value)));
        break;
    case TJetColumnType::LongInteger:
    case TJetColumnType::Complex:
        Put32(out, uint32_t(AsInteger(value)));
        break;
    case TJetColumnType::Currency: {
        const auto *c = std::get_if<TJetCurrency>(&value);
        const uint64_t bits = uint64_t(c ? c->Scaled : AsInteger(value) * 10000);
        Put32(out, uint32_t(bits));
        Put32(out + 4, uint32_t(bits >> 32));
        break;
    }
    case TJetColumnType::Single: {
        const float f = float(AsDouble(value));
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        Put32(out, bits);
        break;
    }
    case TJetColumnType::Double:
    case TJetColumnType::DateTime: {
        const auto *dt = std::get_if<QDateTime>(&value);
        const uint64_t bits = DoubleBits(dt ? AccessDayNumber(*dt) : AsDouble(value));
        Put32(out, uint32_t(bits));
        Put32(out + 4, uint32_t(bits >> 32));
        break;
    }
    case TJetColumnType::ReplicationId: {
        // The first three fields little-endian, the last eight bytes as they are.
        const QUuid id = std::get_if<QUuid>(&value) ? std::get<QUuid>(value) : QUuid();
        Put32(out, id.data1);
        Put16(out + 4, id.data2);
        Put16(out + 6, id.data3);
        std::memcpy(out + 8, id.data4, 8);
        break;
    }
    case TJetColumnType::Decimal: {
        // A sign byte, then the 128-bit magnitude as four 32-bit words, most significant
        // word first, each word little-endian.
        const auto *d = std::get_if<TJetDecimal>(&value);
        const unsigned __int128 magnitude = d ? d->Unscaled : 0;
        out[0] = d && d->Negative && magnitude != 0 ? 0x80 : 0x00;
        for (int word = 0; word < 4; ++word)
            Put32(out + 1 + 4 * word, uint32_t(magnitude >> (32 * (3 - word))));
        break;
    }
    case TJetColumnType::DateTimeExtended: {
        const QByteArray text = DateTimeExtendedBytes(value);
        std::memcpy(out, text.constData(), size_t(text.size()));
        break;
    }
    default:
        break;
    }
}

QByteArray DateTimeExtendedBytes(const TJetValue &value)
{
    // 19 digits of days since 0001-01-01, ":", 19 digits of 100 ns units since midnight, ":7 ".
    QDate date;
    qint64 ticks = 0;
    if (const auto *dt = std::get_if<QDateTime>(&value)) {
        date = dt->date();
        ticks = qint64(dt->time().msecsSinceStartOfDay()) * 10000;
    } else if (const auto *text = std::get_if<QString>(&value)) {
        static const QRegularExpression form(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?: (\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,7}))?)?$"));
        const QRegularExpressionMatch m = form.match(*text);
        if (m.hasMatch()) {
            date = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
            ticks = ((m.captured(2).toLongLong() * 60 + m.captured(3).toLongLong()) * 60 + m.captured(4).toLongLong()) * 10000000
                    + m.captured(5).leftJustified(7, QLatin1Char('0')).toLongLong();
        }
    }
    const qint64 days = QDate(1, 1, 1).daysTo(date);
    return QStringLiteral("%1:%2:7 ").arg(days, 19, 10, QLatin1Char('0')).arg(ticks, 19, 10, QLatin1Char('0')).toLatin1();
}

std::vector<uint8_t> WrapCalculated(const std::vector<uint8_t> &result)
{
    // 16 bytes, the result's length, the result, 3 bytes.
    std::vector<uint8_t> out(20 + result.size() + 3, 0);
    Put32(out.data() + 16, uint32_t(result.size()));
    std::copy(result.begin(), result.end(), out.begin() + 20);
    return out;
}

void EncodeCalculatedDecimal(const TJetColumn &column, const TJetDecimal &value, std::vector<uint8_t> &out)
{
    constexpr int Digits = 12;
    Append16(out, Digits + 2);
    out.push_back(uint8_t(column.Scale));
    out.push_back(value.Negative && value.Unscaled != 0 ? 0x80 : 0x00);
    Append32(out, uint32_t(value.Unscaled >> 64));
    Append32(out, uint32_t(value.Unscaled));
    Append32(out, uint32_t(value.Unscaled >> 32));
}

bool IsIndexable(TJetColumnType type)
{
    switch (type) {
    case TJetColumnType::Byte:
    case TJetColumnType::Integer:
    case TJetColumnType::LongInteger:
    case TJetColumnType::Currency:
    case TJetColumnType::Single:
    case TJetColumnType::Double:
    case TJetColumnType::DateTime: return true;
    default: return false;
    }
}

void AppendIndexKey(const TJetColumn &column, const TJetValue &value, bool ascending, std::vector<uint8_t> &out)
{
    if (std::holds_alternative<std::monostate>(value)) {
        out.push_back(ascending ? 0x00 : 0xFF);
        return;
    }
    out.push_back(ascending ? 0x7F : 0x80);
    uint8_t key[8];
    int size = 0;
    switch (column.Type) {
    case TJetColumnType::Byte:
        key[0] = uint8_t(AsInteger(value));
        size = 1;
        break;
    case TJetColumnType::Integer:
        PutBigEndian(key, uint16_t(AsInteger(value)) ^ 0x8000u, 2);
        size = 2;
        break;
    case TJetColumnType::LongInteger:
        PutBigEndian(key, uint32_t(AsInteger(value)) ^ 0x80000000u, 4);
        size = 4;
        break;
    case TJetColumnType::Currency: {
        const auto *c = std::get_if<TJetCurrency>(&value);
        PutBigEndian(key, uint64_t(c ? c->Scaled : AsInteger(value) * 10000) ^ 0x8000000000000000ull, 8);
        size = 8;
        break;
    }
    case TJetColumnType::Single: {
        const float f = float(AsDouble(value));
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        bits = (bits & 0x80000000u) ? ~bits : bits ^ 0x80000000u;
        PutBigEndian(key, bits, 4);
        size = 4;
        break;
    }
    case TJetColumnType::Double:
    case TJetColumnType::DateTime: {
        const auto *dt = std::get_if<QDateTime>(&value);
        uint64_t bits = DoubleBits(dt ? AccessDayNumber(*dt) : AsDouble(value));
        bits = (bits & 0x8000000000000000ull) ? ~bits : bits ^ 0x8000000000000000ull;
        PutBigEndian(key, bits, 8);
        size = 8;
        break;
    }
    default:
        break;
    }
    for (int i = 0; i < size; ++i)
        out.push_back(ascending ? key[i] : uint8_t(~key[i]));
}

void Append16(std::vector<uint8_t> &out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Append32(std::vector<uint8_t> &out, uint32_t v)
{
    Append16(out, v & 0xFFFF);
    Append16(out, v >> 16);
}

void AppendName(std::vector<uint8_t> &out, const QString &name)
{
    Append16(out, uint32_t(2 * name.size()));
    EncodeText(name, false, out);
}

} // namespace jet
