#include "platform/jet/JetSampleTable.h"

#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetTableWriter.h"

#include <QTimeZone>

#include <cmath>
#include <limits>

namespace jet::sample {

namespace {

TJetColumn Make(const char *name, TJetColumnType type, int size = 0)
{
    TJetColumn c;
    c.Name = QString::fromLatin1(name);
    c.Type = type;
    c.Size = size;
    return c;
}

QDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

//! Text of a given length made of a repeating, row-dependent pattern (with a few non-ASCII letters).
QString Pattern(int64_t row, int length)
{
    static const QString alphabet = QStringLiteral("abcdefghij klmnopqrstuvwxyz ÄÖÜ äöü 0123456789 ");
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text.append(alphabet.at(int((row + i) % alphabet.size())));
    return text;
}

QByteArray Bytes(int64_t row, int length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        bytes[i] = char((row * 31 + i * 7) & 0xFF);
    return bytes;
}

unsigned __int128 Pow10(int n)
{
    unsigned __int128 v = 1;
    for (int i = 0; i < n; ++i)
        v *= 10;
    return v;
}

} // namespace

std::vector<TJetColumn> SampleColumns()
{
    using T = TJetColumnType;
    std::vector<TJetColumn> columns = {
        Make("Id", T::LongInteger),      Make("Flag", T::Boolean),     Make("ByteValue", T::Byte),
        Make("Short", T::Integer),       Make("Long", T::LongInteger), Make("Money", T::Currency),
        Make("Real", T::Single),         Make("Float", T::Double),     Make("When", T::DateTime),
        Make("Name", T::Text, 50),       Make("Note", T::Text, 255),   Make("Story", T::Memo),
        Make("Picture", T::OleObject),   Make("Raw", T::Binary, 32),   Make("Guid", T::ReplicationId),
        Make("Amount", T::Decimal),
    };
    columns[Id].AutoNumber = true;
    columns[Id].NotNull = true;
    columns[Flag].NotNull = true;
    columns[Name].NotNull = true;
    columns[Amount].Precision = 28;
    columns[Amount].Scale = 6;
    return columns;
}

TJetTableDef SampleTableDefinition(const QString &name, const std::vector<int> &columns)
{
    const std::vector<TJetColumn> all = SampleColumns();
    std::vector<int> chosen = columns;
    if (chosen.empty())
        for (int c = 0; c < ColumnCount; ++c)
            chosen.push_back(c);
    TJetTableDef table;
    table.Name = name;
    auto position = [&](int sampleColumn) {
        for (size_t i = 0; i < chosen.size(); ++i)
            if (chosen[i] == sampleColumn)
                return int(i);
        return -1;
    };
    for (int c : chosen)
        table.Columns.push_back(all[size_t(c)]);
    if (position(Id) >= 0)
        table.Indexes.push_back({QStringLiteral("PrimaryKey"), {{position(Id), true}}, true, true});
    if (position(When) >= 0 && position(Long) >= 0)
        table.Indexes.push_back({QStringLiteral("WhenLong"), {{position(When), true}, {position(Long), true}}, false, false});
    return table;
}

TJetValue SampleValue(int64_t r, int column)
{
    switch (column) {
    case Id:
        return int64_t(r + 1);
    case Flag:
        return r % 3 == 0;
    case ByteValue:
        if (r % 7 == 3)
            return {};
        return int64_t(r % 5 == 0 ? 0 : r % 5 == 1 ? 255 : r % 256);
    case Short:
        if (r % 7 == 4)
            return {};
        return int64_t(r % 6 == 0 ? -32768 : r % 6 == 1 ? 32767 : (r * 37) % 65536 - 32768);
    case Long:
        if (r % 7 == 5)
            return {};
        if (r % 8 == 0)
            return int64_t(std::numeric_limits<int32_t>::min());
        if (r % 8 == 1)
            return int64_t(std::numeric_limits<int32_t>::max());
        return int64_t(int32_t(uint32_t(uint64_t(r) * 2654435761u)));
    case Money:
        if (r % 7 == 6)
            return {};
        switch (r % 6) {
        case 0: return TJetCurrency{std::numeric_limits<int64_t>::min()};
        case 1: return TJetCurrency{std::numeric_limits<int64_t>::max()};
        case 2: return TJetCurrency{-1};
        case 3: return TJetCurrency{0};
        default: return TJetCurrency{r * 123456789 - 5000000000};
        }
    case Real:
        if (r % 11 == 3)
            return {};
        switch (r % 5) {
        case 0: return 0.0;
        case 1: return -1.5;
        case 2: return double(3.0e38f);
        default: return double(r) / 8.0 - 1000.0;
        }
    case Float:
        if (r % 11 == 4)
            return {};
        switch (r % 5) {
        case 0: return 3.141592653589793;
        case 1: return -1.0e300;
        case 2: return 0.1;
        default: return double(r) * 0.25 - 12345.5;
        }
    case When:
        if (r % 11 == 5)
            return {};
        switch (r % 9) {
        case 0: return At(1899, 12, 30);
        case 1: return At(1850, 6, 15, 12, 30, 45);
        case 2: return At(2150, 12, 31, 23, 59, 59);
        case 3: return At(2024, 2, 29);
        case 4: return At(1899, 12, 29, 18, 0, 0);
        case 5: return At(1753, 1, 1);
        case 6: return At(2100, 1, 1, 0, 0, 1);
        default:
            return QDateTime(QDate(2000, 1, 1).addDays(r % 10000), QTime(0, 0).addSecs(int((r * 7919) % 86400)), Qt::UTC);
        }
    case Name:
        switch (r % 10) {
        case 0: return QString();
        case 1: return QStringLiteral("Zoë Ñandú-Øre");
        case 2: return QStringLiteral("O'Brien \"Ace\"");
        default: return QStringLiteral("Name %1").arg(r);
        }
    case Note:
        if (r % 13 == 6)
            return {};
        switch (r % 8) {
        case 0: return QStringLiteral("Grüße aus Köln – café");
        case 1: return QStringLiteral("日本語のテキスト");
        case 2: return QStringLiteral("emoji 😀 and 🎉");
        case 3: return QStringLiteral("He said \"hi\", it's ok; a,b|c\ttab");
        case 4: return QStringLiteral("line one\nline two\r\nline three");
        case 5: return QString();
        case 6: return Pattern(r, 255);
        default: return QStringLiteral("plain text %1").arg(r);
        }
    case Story:
        if (r % 13 == 7)
            return {};
        if (r % 5000 == 1)
            return Pattern(r, 70000);
        if (r % 16 == 2)
            return Pattern(r, 2100);
        switch (r % 4) {
        case 0: return QStringLiteral("memo %1").arg(r);
        case 1: return Pattern(r, 300);
        case 2: return QString();
        default: return QStringLiteral("Ünïcödé memo 日本 😀 \"q\"\nsecond line");
        }
    case Picture:
        if (r % 13 == 8)
            return {};
        if (r % 20000 == 2)
            return Bytes(r, 1 << 20);
        if (r % 16 == 5)
            return Bytes(r, 5000);
        return r % 3 == 0 ? Bytes(r, 3) : Bytes(r, 100);
    case Raw:
        if (r % 13 == 9)
            return {};
        return Bytes(r, int(r % 33));
    case Guid: {
        if (r % 13 == 10)
            return {};
        const uint32_t v = uint32_t(uint64_t(r) * 2246822519u);
        return QUuid(uint(r), ushort(v), ushort(v >> 16), uchar(r >> 8), uchar(r), 0xA5, 0x5A, uchar(v), uchar(v >> 8),
                     uchar(v >> 16), uchar(v >> 24));
    }
    case Amount: {
        if (r % 13 == 11)
            return {};
        switch (r % 6) {
        case 0: return TJetDecimal{false, Pow10(28) - 1};
        case 1: return TJetDecimal{true, Pow10(28) - 1};
        case 2: return TJetDecimal{false, 0};
        case 3: return TJetDecimal{true, 1};
        default: return TJetDecimal{r % 2 == 1, (unsigned __int128)(r) * 1000003u + 123456u};
        }
    }
    default:
        return {};
    }
}

void WriteSampleTable(TJetDatabase &database, const QString &name, int64_t rows, const std::vector<int> &columns)
{
    const TJetTableDef definition = SampleTableDefinition(name, columns);
    std::vector<int> chosen = columns;
    if (chosen.empty())
        for (int c = 0; c < ColumnCount; ++c)
            chosen.push_back(c);
    TJetTableWriter &table = database.CreateTable(definition);
    std::vector<TJetValue> values(chosen.size());
    for (int64_t r = 0; r < rows; ++r) {
        for (size_t i = 0; i < chosen.size(); ++i)
            values[i] = SampleValue(r, chosen[i]);
        table.AddRow(values);
    }
    table.Finish();
}

} // namespace jet::sample
