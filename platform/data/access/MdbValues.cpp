#include "platform/data/access/MdbValues.h"

#include "platform/AccessDate.h"
#include "platform/Error.h"

#include <QDate>
#include <QSet>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kLongValueHeader = 12;

quint32 Le32(const unsigned char *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

qint64 Le64(const unsigned char *p)
{
    return qint64(quint64(Le32(p)) | (quint64(Le32(p + 4)) << 32));
}

QString GuidText(const unsigned char *b)
{
    // The first three groups are stored little-endian, the last two as they are written.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", Le32(b),
                  unsigned(b[4] | (b[5] << 8)), unsigned(b[6] | (b[7] << 8)), b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return QString::fromLatin1(text);
}

// Numeric: a sign byte (0x80 when negative) and a 128-bit magnitude held as four 32-bit
// little-endian words, the most significant word first.
QString NumericText(const unsigned char *b, int scale)
{
    unsigned __int128 magnitude = 0;
    for (int word = 0; word < 4; ++word)
        magnitude = (magnitude << 32) | Le32(b + 1 + 4 * word);
    char digits[48];
    int n = 0;
    do {
        digits[n++] = char('0' + int(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    while (n <= scale)
        digits[n++] = '0';
    QString text;
    text.reserve(n + 2);
    if (b[0] & 0x80)
        text += QLatin1Char('-');
    for (int i = n - 1; i >= 0; --i) {
        text += QLatin1Char(digits[i]);
        if (i == scale && scale > 0)
            text += QLatin1Char('.');
    }
    return text;
}

} // namespace

QString AccessTypeName(const MdbColumn &column)
{
    switch (column.col_type) {
    case MDB_BOOL:
        return QStringLiteral("BIT");
    case MDB_BYTE:
        return QStringLiteral("BYTE");
    case MDB_INT:
        return QStringLiteral("SMALLINT");
    case MDB_LONGINT:
        return column.is_long_auto ? QStringLiteral("COUNTER") : QStringLiteral("INTEGER");
    case MDB_MONEY:
        return QStringLiteral("CURRENCY");
    case MDB_FLOAT:
        return QStringLiteral("REAL");
    case MDB_DOUBLE:
        return QStringLiteral("DOUBLE");
    case MDB_DATETIME:
        return QStringLiteral("DATETIME");
    case MDB_BINARY:
        return QStringLiteral("BINARY");
    case MDB_TEXT:
        return QStringLiteral("VARCHAR");
    case MDB_OLE:
        return QStringLiteral("LONGBINARY");
    case MDB_MEMO:
        return QStringLiteral("LONGCHAR");
    case MDB_REPID:
        return QStringLiteral("GUID");
    case MDB_NUMERIC:
        return QStringLiteral("NUMERIC");
    case MDB_COMPLEX:
        // Copied as the text of its values (see TAccessComplexColumn).
        return QStringLiteral("LONGCHAR");
    case kAccessDateTimeExtended:
        return QStringLiteral("DATETIMEEXTENDED");
    case kAccessLargeNumber:
        return QStringLiteral("BIGINT");
    default:
        // Bytes of a kind we cannot read are copied as they are, so the column is binary.
        return QStringLiteral("LONGBINARY");
    }
}

bool IsKnownAccessType(const MdbColumn &column)
{
    switch (column.col_type) {
    case MDB_BOOL: case MDB_BYTE: case MDB_INT: case MDB_LONGINT: case MDB_MONEY: case MDB_FLOAT: case MDB_DOUBLE:
    case MDB_DATETIME: case MDB_BINARY: case MDB_TEXT: case MDB_OLE: case MDB_MEMO: case MDB_REPID: case MDB_NUMERIC:
    case MDB_COMPLEX: case kAccessDateTimeExtended: case kAccessLargeNumber:
        return true;
    default:
        return false;
    }
}

QString AccessTypeName(TFieldType type)
{
    switch (type) {
    case TFieldType::ftBoolean:
        return QStringLiteral("BIT");
    case TFieldType::ftWord:
        return QStringLiteral("BYTE");
    case TFieldType::ftSmallint:
        return QStringLiteral("SMALLINT");
    case TFieldType::ftInteger:
        return QStringLiteral("INTEGER");
    case TFieldType::ftCurrency:
        return QStringLiteral("CURRENCY");
    case TFieldType::ftSingle:
        return QStringLiteral("REAL");
    case TFieldType::ftFloat:
        return QStringLiteral("DOUBLE");
    case TFieldType::ftDateTime:
        return QStringLiteral("DATETIME");
    case TFieldType::ftTimeStamp:
        return QStringLiteral("DATETIMEEXTENDED");
    case TFieldType::ftVarBytes:
        return QStringLiteral("BINARY");
    case TFieldType::ftBlob:
        return QStringLiteral("LONGBINARY");
    case TFieldType::ftMemo:
    case TFieldType::ftWideMemo:
        return QStringLiteral("LONGCHAR");
    case TFieldType::ftGuid:
        return QStringLiteral("GUID");
    // Sums of whole numbers can outgrow a Long: they are described as 19-digit numbers.
    case TFieldType::ftLargeint:
    case TFieldType::ftFMTBcd:
    case TFieldType::ftBCD:
        return QStringLiteral("NUMERIC");
    default:
        return QStringLiteral("VARCHAR");
    }
}

TFieldType AccessFieldType(const MdbColumn &column, bool useUnicode)
{
    switch (column.col_type) {
    case MDB_BOOL:
        return TFieldType::ftBoolean;
    case MDB_BYTE:
        return TFieldType::ftWord;
    case MDB_INT:
        return TFieldType::ftSmallint;
    case MDB_LONGINT:
        return TFieldType::ftInteger;
    case MDB_MONEY:
        return TFieldType::ftCurrency;
    case MDB_FLOAT:
    case MDB_DOUBLE:
        return TFieldType::ftFloat;
    case MDB_DATETIME:
        return TFieldType::ftDateTime;
    case MDB_BINARY:
        return TFieldType::ftVarBytes;
    case MDB_TEXT:
        return useUnicode ? TFieldType::ftWideString : TFieldType::ftString;
    case MDB_OLE:
        return TFieldType::ftBlob;
    case MDB_MEMO:
    case MDB_COMPLEX:
        return useUnicode ? TFieldType::ftWideMemo : TFieldType::ftMemo;
    case MDB_REPID:
        return TFieldType::ftGuid;
    case MDB_NUMERIC:
        return TFieldType::ftFMTBcd;
    case kAccessDateTimeExtended:
        return TFieldType::ftTimeStamp;
    case kAccessLargeNumber:
        return TFieldType::ftLargeint;
    default:
        return TFieldType::ftBlob;
    }
}

int AccessColumnScale(const MdbColumn &column)
{
    if (column.col_type == MDB_NUMERIC)
        return NumericScale(column);
    return column.col_type == kAccessDateTimeExtended ? 7 : 0;
}

int AccessColumnLength(const MdbColumn &column, bool jet3)
{
    switch (column.col_type) {
    case MDB_TEXT:
        // Jet 4 and later keep two bytes per character in the definition.
        return jet3 ? column.col_size : column.col_size / 2;
    case MDB_MEMO:
    case MDB_OLE:
    case MDB_COMPLEX:
        return 0;
    case MDB_REPID:
        return 38;
    case MDB_BOOL:
        return 1;
    default:
        return column.col_size;
    }
}

QString DecodeMdbText(MdbHandle *mdb, const unsigned char *bytes, int size)
{
    if (size <= 0)
        return QString();
    if (mdb->f->jet_version == MDB_VER_JET3) {
        // Jet 3 keeps text in the database's code page; libmdb's converter knows which.
        std::vector<char> buffer(size_t(size) * 4 + 16);
        const int length = mdb_unicode2ascii(mdb, reinterpret_cast<const char *>(bytes), size_t(size), buffer.data(), buffer.size());
        return QString::fromUtf8(buffer.data(), length);
    }
    if (size >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe) {
        // Compressed: one byte per character; a zero byte switches between one-byte and
        // two-byte characters.
        // Written straight into the text: at most one character per byte after the marker.
        QString text(size - 2, Qt::Uninitialized);
        char16_t *const first = reinterpret_cast<char16_t *>(text.data());
        char16_t *out = first;
        bool compressed = true;
        int i = 2;
        while (i < size) {
            if (bytes[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                *out++ = char16_t(bytes[i]);
                ++i;
            } else if (i + 1 < size) {
                *out++ = char16_t(bytes[i] | (bytes[i + 1] << 8));
                i += 2;
            } else {
                break;
            }
        }
        text.truncate(out - first);
        return text;
    }
    QString text(size / 2, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (int i = 0; i + 1 < size; i += 2)
        *out++ = char16_t(bytes[i] | (bytes[i + 1] << 8));
    return text;
}

QByteArray ReadMdbLongValue(MdbHandle *mdb, const unsigned char *data, int size, qint64 fileSize)
{
    if (size < kLongValueHeader)
        return QByteArray();
    const quint32 header = Le32(data);
    const quint32 length = header & 0x3fffffffu;
    if (qint64(length) > fileSize)
        throw Error(QStringLiteral("A long value claims %1 bytes, more than the file holds").arg(length));
    if (header & 0x80000000u) {
        // Kept inline, right after the header.
        return QByteArray(reinterpret_cast<const char *>(data + kLongValueHeader), size - kLongValueHeader);
    }
    int pageRow = int(Le32(data + 4));
    QByteArray result;
    if (header & 0x40000000u) {
        // One row on a long-value page holds all of it.
        void *buffer = nullptr;
        int start = 0;
        size_t rowLength = 0;
        if (mdb_find_pg_row(mdb, pageRow, &buffer, &start, &rowLength) != 0)
            throw Error(QStringLiteral("A long value points to a missing page; the database is damaged"));
        result.append(static_cast<const char *>(buffer) + start, qsizetype(std::min<size_t>(rowLength, length)));
        return result;
    }
    // A chain of rows: each begins with the page/row of the next one.
    // The header may lie in a damaged file; grow as the pages actually come.
    result.reserve(qsizetype(std::min<quint32>(length, 16u << 20)));
    QSet<int> passed;
    while (pageRow != 0 && quint32(result.size()) < length) {
        if (passed.contains(pageRow))
            throw Error(QStringLiteral("A long value's chain of pages runs in a circle"));
        passed.insert(pageRow);
        void *buffer = nullptr;
        int start = 0;
        size_t rowLength = 0;
        if (mdb_find_pg_row(mdb, pageRow, &buffer, &start, &rowLength) != 0 || rowLength < 4)
            throw Error(QStringLiteral("A long value points to a missing page; the database is damaged"));
        const auto *row = static_cast<const unsigned char *>(buffer) + start;
        pageRow = int(Le32(row));
        const size_t take = std::min<size_t>(rowLength - 4, length - quint32(result.size()));
        result.append(reinterpret_cast<const char *>(row + 4), qsizetype(take));
    }
    if (quint32(result.size()) != length)
        throw Error(QStringLiteral("A long value ends early; the database is damaged"));
    return result;
}

TTimeStamp MdbDateToStamp(double days)
{
    QDate date;
    int ms = 0;
    TTimeStamp stamp;
    if (!SplitAccessDayNumber(days, date, ms))
        return stamp;
    stamp.Year = date.year();
    stamp.Month = date.month();
    stamp.Day = date.day();
    stamp.Hour = ms / 3600000;
    stamp.Minute = ms / 60000 % 60;
    stamp.Second = ms / 1000 % 60;
    stamp.Nanosecond = std::uint32_t(ms % 1000) * 1000000u;
    return stamp;
}

bool DecodeDateTimeExtended(const unsigned char *b, int size, TTimeStamp &stamp)
{
    // ASCII: 19 digits of days since 0001-01-01, ":", 19 digits of 100-nanosecond units since
    // midnight, ":" and the precision ("7 ").
    if (size < 39)
        return false;
    qint64 days = 0, ticks = 0;
    for (int i = 0; i < 19; ++i) {
        if (b[i] < '0' || b[i] > '9' || b[20 + i] < '0' || b[20 + i] > '9')
            return false;
        days = days * 10 + (b[i] - '0');
        ticks = ticks * 10 + (b[20 + i] - '0');
    }
    constexpr qint64 TicksPerDay = 864000000000LL;
    static const QDate first(1, 1, 1);
    const QDate date = first.addDays(days);
    if (!date.isValid() || date.year() > 9999 || ticks >= TicksPerDay)
        return false;
    stamp.Year = date.year();
    stamp.Month = date.month();
    stamp.Day = date.day();
    const qint64 seconds = ticks / 10000000;
    stamp.Hour = int(seconds / 3600);
    stamp.Minute = int(seconds / 60 % 60);
    stamp.Second = int(seconds % 60);
    stamp.Nanosecond = std::uint32_t(ticks % 10000000 * 100);
    return true;
}

namespace {

//! A calculated column keeps its last result behind a header: 16 bytes, the result's length
//! (4 bytes), the result, and 3 more bytes.
constexpr int kCalculatedLengthOffset = 16;
constexpr int kCalculatedDataOffset = 20;

QByteArray CalculatedResult(const unsigned char *b, int size)
{
    if (size < kCalculatedDataOffset)
        return QByteArray();
    const quint32 length = Le32(b + kCalculatedLengthOffset);
    return QByteArray(reinterpret_cast<const char *>(b + kCalculatedDataOffset),
                      qsizetype(std::min<quint32>(length, quint32(size - kCalculatedDataOffset))));
}

// A calculated Decimal result: the length of what follows (2 bytes), the scale, a sign byte
// (0x80 when negative), then the unscaled magnitude in a multiple of 4 bytes (at most 16): a
// leading 4-byte little-endian word when the count is not a multiple of 8, then 8-byte
// little-endian words, the most significant first.
bool CalculatedDecimalText(const QByteArray &result, QString &text)
{
    const auto *b = reinterpret_cast<const unsigned char *>(result.constData());
    const int size = int(result.size());
    if (size < 4)
        return false;
    const int length = b[0] | (b[1] << 8);
    int digits = (length > 0 ? length : size - 2) - 2;
    digits = std::min(digits / 4 * 4, 16);
    if (digits <= 0 || 4 + digits > size)
        return false;
    const int scale = b[2];
    if (scale > 28)
        return false;
    unsigned __int128 magnitude = 0;
    int at = 4;
    if (digits % 8 != 0) {
        magnitude = Le32(b + at);
        at += 4;
    }
    for (; at + 8 <= 4 + digits; at += 8)
        magnitude = (magnitude << 64) | quint64(Le64(b + at));
    // The plain Numeric layout: a sign byte and four words, the most significant first.
    unsigned char plain[17];
    plain[0] = b[3] ? 0x80 : 0x00;
    for (int word = 0; word < 4; ++word) {
        const quint32 w = quint32(magnitude >> (32 * (3 - word)));
        for (int k = 0; k < 4; ++k)
            plain[1 + 4 * word + k] = (unsigned char)(w >> (8 * k));
    }
    text = NumericText(plain, scale);
    return true;
}

} // namespace

void DecodeMdbValue(MdbHandle *mdb, const MdbColumn &column, const MdbField &field, TValue &value, qint64 fileSize,
                    bool calculated)
{
    if (calculated) {
        if (field.is_null || !field.value) {
            value.SetNull();
            return;
        }
        // The stored result, unwrapped, is decoded as a plain value of the result type; a long
        // result is wrapped inside its long value.
        const QByteArray stored = column.col_type == MDB_MEMO || column.col_type == MDB_OLE
            ? ReadMdbLongValue(mdb, static_cast<const unsigned char *>(field.value), field.siz, fileSize)
            : QByteArray(static_cast<const char *>(field.value), field.siz);
        QByteArray result = CalculatedResult(reinterpret_cast<const unsigned char *>(stored.constData()), int(stored.size()));
        if (column.col_type == MDB_MEMO || column.col_type == MDB_TEXT) {
            value.SetText(DecodeMdbText(mdb, reinterpret_cast<const unsigned char *>(result.constData()), int(result.size())));
            return;
        }
        if (column.col_type == MDB_OLE) {
            value.SetBytes(result);
            return;
        }
        // A result of any other type with no bytes is no result.
        if (result.isEmpty()) {
            value.SetNull();
            return;
        }
        // A Yes/No result is a byte of its own, not a bit of the null mask.
        if (column.col_type == MDB_BOOL) {
            value.SetBoolean(result[0] != 0);
            return;
        }
        if (column.col_type == MDB_NUMERIC) {
            QString text;
            if (!CalculatedDecimalText(result, text))
                throw Error(QStringLiteral("A calculated Decimal result of column %1 is not readable; the database is damaged")
                                .arg(QString::fromUtf8(column.name)));
            value.SetDecimal(text);
            return;
        }
        MdbField plain = field;
        plain.value = result.data();
        plain.siz = int(result.size());
        plain.is_null = 0;
        DecodeMdbValue(mdb, column, plain, value, fileSize, false);
        return;
    }
    // A boolean lives in the null mask: a set bit is true, which libmdb reports as "not null".
    if (column.col_type == MDB_BOOL) {
        value.SetBoolean(!field.is_null);
        return;
    }
    if (field.is_null) {
        value.SetNull();
        return;
    }
    const auto *b = static_cast<const unsigned char *>(field.value);
    const int size = field.siz;
    switch (column.col_type) {
    case MDB_BYTE:
        value.SetInteger(size >= 1 ? b[0] : 0);
        break;
    case MDB_INT:
        value.SetInteger(size >= 2 ? qint16(b[0] | (b[1] << 8)) : 0);
        break;
    case MDB_LONGINT:
    case MDB_COMPLEX:
        value.SetInteger(size >= 4 ? qint32(Le32(b)) : 0);
        break;
    case kAccessLargeNumber:
        value.SetInteger(size >= 8 ? Le64(b) : 0);
        break;
    case MDB_MONEY:
        value.SetCurrency(size >= 8 ? Le64(b) : 0);
        break;
    case MDB_FLOAT: {
        float f = 0;
        if (size >= 4) {
            const quint32 bits = Le32(b);
            std::memcpy(&f, &bits, 4);
        }
        value.SetSingle(f);
        break;
    }
    case MDB_DOUBLE:
    case MDB_DATETIME: {
        double d = 0;
        if (size >= 8) {
            const qint64 bits = Le64(b);
            std::memcpy(&d, &bits, 8);
        }
        if (column.col_type == MDB_DOUBLE)
            value.SetFloat(d);
        else
            value.SetDateTime(MdbDateToStamp(d));
        break;
    }
    case MDB_TEXT:
        value.SetText(DecodeMdbText(mdb, b, size));
        break;
    case MDB_MEMO: {
        const QByteArray bytes = ReadMdbLongValue(mdb, b, size, fileSize);
        value.SetText(DecodeMdbText(mdb, reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size())));
        break;
    }
    case MDB_OLE:
        value.SetBytes(ReadMdbLongValue(mdb, b, size, fileSize));
        break;
    case MDB_BINARY:
        value.SetBytes(QByteArray(reinterpret_cast<const char *>(b), size));
        break;
    case MDB_REPID:
        if (size >= 16)
            value.SetGuid(GuidText(b));
        else
            value.SetNull();
        break;
    case MDB_NUMERIC:
        if (size >= 17)
            value.SetDecimal(NumericText(b, NumericScale(column)));
        else
            value.SetNull();
        break;
    case kAccessDateTimeExtended: {
        TTimeStamp stamp;
        if (!DecodeDateTimeExtended(b, size, stamp))
            throw Error(QStringLiteral("A Date/Time Extended value of column %1 is not readable; the database is damaged")
                            .arg(QString::fromUtf8(column.name)));
        value.SetDateTime(stamp);
        break;
    }
    default:
        value.SetBytes(QByteArray(reinterpret_cast<const char *>(b), size));
        break;
    }
}
