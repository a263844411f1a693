#include "platform/jet/JetTableDescription.h"

#include "platform/BoolText.h"
#include "platform/Error.h"
#include "platform/jet/JetSampleTable.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace jet::description {

namespace {

//! A multi-valued column's values as a column of their own.
TJetColumn ValueColumnOf(const TJetColumn &column)
{
    TJetColumn value = column;
    value.Type = column.ValueType;
    value.Size = column.ValueSize;
    value.ComplexKind = TJetComplexKind::None;
    value.NotNull = false;
    return value;
}

//! An attachment entry of a file of that name whose contents are its name.
std::vector<TJetValue> AttachmentEntry(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString type = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    return {JetAttachmentData(type, fileName.toUtf8()), int64_t(0), fileName, QDateTime(QDate(2024, 5, 17), QTime(9, 30), Qt::UTC),
            type, TJetValue()};
}

//! Version k of a version history, written k days after the first.
std::vector<TJetValue> VersionEntry(const QString &text, int k)
{
    return {text, QDateTime(QDate(2020, 1, 1).addDays(k), QTime(8, 0), Qt::UTC)};
}

TJetColumnType TypeOf(const QString &word, int &size, int &precision, int &scale, bool &autoNumber)
{
    static const QRegularExpression form(QStringLiteral("^([a-z]+)(?:\\((\\d+)(?:,(\\d+))?\\))?$"));
    const QRegularExpressionMatch m = form.match(word.toLower().remove(QLatin1Char(' ')));
    if (!m.hasMatch())
        throw Error(QStringLiteral("Unknown column type \"%1\".").arg(word));
    const QString base = m.captured(1);
    const bool hasSize = m.capturedLength(2) > 0;
    size = hasSize ? m.captured(2).toInt() : 0;
    using T = TJetColumnType;
    struct TName {
        const char *Name;
        T Type;
    };
    static const TName names[] = {
        {"boolean", T::Boolean}, {"yesno", T::Boolean},   {"byte", T::Byte},          {"integer", T::Integer},
        {"short", T::Integer},   {"long", T::LongInteger}, {"autonumber", T::LongInteger}, {"currency", T::Currency},
        {"money", T::Currency},  {"single", T::Single},   {"double", T::Double},      {"datetime", T::DateTime},
        {"date", T::DateTime},   {"text", T::Text},       {"memo", T::Memo},          {"ole", T::OleObject},
        {"binary", T::Binary},   {"guid", T::ReplicationId}, {"decimal", T::Decimal}, {"datetimeextended", T::DateTimeExtended},
    };
    for (const TName &n : names) {
        if (base != QLatin1String(n.Name))
            continue;
        autoNumber = base == QLatin1String("autonumber");
        if (n.Type == T::Text || n.Type == T::Binary) {
            if (!hasSize)
                size = 255;
        } else if (n.Type == T::Decimal) {
            precision = hasSize ? size : 18;
            scale = m.capturedLength(3) > 0 ? m.captured(3).toInt() : 0;
        }
        return n.Type;
    }
    throw Error(QStringLiteral("Unknown column type \"%1\".").arg(word));
}

int HexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

bool ParseDecimal(const QString &text, int scale, TJetDecimal &out, int64_t *scaled = nullptr)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.at(0) == QLatin1Char('-');
        t.remove(0, 1);
    }
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? t : t.left(point);
    QString fraction = point < 0 ? QString() : t.mid(point + 1);
    if ((whole.isEmpty() && fraction.isEmpty()) || fraction.size() > scale)
        return false;
    fraction = fraction.leftJustified(scale, QLatin1Char('0'));
    unsigned __int128 value = 0;
    for (QChar c : whole + fraction) {
        if (!c.isDigit() || c.unicode() > '9')
            return false;
        value = value * 10 + (c.unicode() - '0');
        if (value >> 100)
            return false;
    }
    out = {negative && value != 0, value};
    if (scaled) {
        if (value > (unsigned __int128)INT64_MAX + (negative ? 1 : 0))
            return false;
        *scaled = negative ? int64_t(0 - (uint64_t)value) : int64_t(value);
    }
    return true;
}

} // namespace

TJetTableDef ParseTableDescription(const QString &name, const QString &columns)
{
    TJetTableDef table;
    table.Name = name;
    TJetIndex primary{QStringLiteral("PrimaryKey"), {}, true, true};
    // "decimal(p,s)" contains the separator; its scale is glued back on.
    QStringList items;
    for (const QString &part : columns.split(QLatin1Char(','))) {
        if (!items.isEmpty() && items.last().count(QLatin1Char('(')) > items.last().count(QLatin1Char(')')))
            items.last() += QLatin1Char(',') + part;
        else
            items << part;
    }
    for (const QString &item : items) {
        const QStringList parts = item.trimmed().split(QLatin1Char(':'));
        if (parts.size() < 2 || parts.at(0).trimmed().isEmpty())
            throw Error(QStringLiteral("Column description \"%1\" is not of the form Name:Type.").arg(item));
        TJetColumn column;
        column.Name = parts.at(0).trimmed();
        static const QRegularExpression complex(QStringLiteral("^(multi|history)\\((.+)\\)$|^attachment$"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = complex.match(parts.at(1).trimmed());
        if (m.hasMatch()) {
            column.Type = TJetColumnType::Complex;
            const QString kind = m.captured(1).toLower();
            if (kind == QLatin1String("multi")) {
                bool autoNumber = false;
                column.ComplexKind = TJetComplexKind::MultiValue;
                column.ValueType = TypeOf(m.captured(2).trimmed(), column.ValueSize, column.Precision, column.Scale, autoNumber);
            } else if (kind == QLatin1String("history")) {
                column.ComplexKind = TJetComplexKind::VersionHistory;
                column.Versions = m.captured(2).trimmed();
            } else {
                column.ComplexKind = TJetComplexKind::Attachment;
            }
        } else {
            column.Type = TypeOf(parts.at(1).trimmed(), column.Size, column.Precision, column.Scale, column.AutoNumber);
        }
        const int position = int(table.Columns.size());
        for (const QString &flag : parts.mid(2)) {
            const QString f = flag.trimmed().toLower();
            if (f == QLatin1String("notnull"))
                column.NotNull = true;
            else if (f == QLatin1String("pk"))
                primary.Columns.push_back({position, true});
            else if (f == QLatin1String("index"))
                table.Indexes.push_back({column.Name, {{position, true}}, false, false});
            else if (f == QLatin1String("unique"))
                table.Indexes.push_back({column.Name, {{position, true}}, false, true});
            else if (f.startsWith(QLatin1String("calc=")))
                column.Expression = flag.trimmed().mid(5);
            else
                throw Error(QStringLiteral("Unknown column option \"%1\" of column \"%2\".").arg(flag, column.Name));
        }
        table.Columns.push_back(column);
    }
    if (!primary.Columns.empty()) {
        for (const TJetIndexColumn &c : primary.Columns)
            table.Columns[size_t(c.Column)].NotNull = true;
        table.Indexes.insert(table.Indexes.begin(), primary);
    }
    return table;
}

TJetValue ParseValue(const TJetColumn &column, const QString &text, bool null)
{
    using T = TJetColumnType;
    if (null || (text.isEmpty() && column.Type != T::Text && column.Type != T::Memo))
        return {};
    auto fail = [&]() {
        return Error(QStringLiteral("Value \"%1\" does not fit column \"%2\" (%3).")
                         .arg(text.left(40), column.Name, JetColumnTypeName(column.Type)));
    };
    const QString t = text.trimmed();
    bool ok = false;
    switch (column.Type) {
    case T::Complex: {
        // Entries separated by ";": values, file names, or texts from the oldest to the newest.
        std::vector<std::vector<TJetValue>> entries;
        const QStringList parts = text.split(QLatin1Char(';'));
        for (qsizetype k = 0; k < parts.size(); ++k) {
            if (column.ComplexKind == TJetComplexKind::MultiValue)
                entries.push_back({ParseValue(ValueColumnOf(column), parts.at(k).trimmed(), false)});
            else if (column.ComplexKind == TJetComplexKind::Attachment)
                entries.push_back(AttachmentEntry(parts.at(k).trimmed()));
            else
                entries.push_back(VersionEntry(parts.at(k), int(k)));
        }
        return JetComplexValue(std::move(entries));
    }
    case T::Boolean:
        if (const std::optional<bool> b = ReadBoolText(t, TBoolWords::TrueFalseYesNo))
            return *b;
        throw fail();
    case T::Byte:
    case T::Integer:
    case T::LongInteger: {
        const qlonglong v = t.toLongLong(&ok);
        if (!ok)
            throw fail();
        return int64_t(v);
    }
    case T::Single:
    case T::Double: {
        const double v = t.toDouble(&ok);
        if (!ok)
            throw fail();
        return v;
    }
    case T::Currency: {
        TJetDecimal d;
        int64_t scaled = 0;
        if (!ParseDecimal(t, 4, d, &scaled))
            throw fail();
        return TJetCurrency{scaled};
    }
    case T::Decimal: {
        TJetDecimal d;
        if (!ParseDecimal(t, column.Scale, d))
            throw fail();
        return d;
    }
    case T::DateTime: {
        // Access date/times have no time zone: the date and the time are read as written, never
        // through the local zone (whose daylight-saving gaps would refuse valid times, and whose
        // look-ups cost more than the rest of the write).
        const QDate date = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        QTime time(0, 0);
        if (t.size() > 10) {
            if (t.at(10) != QLatin1Char(' ') && t.at(10) != QLatin1Char('T'))
                throw fail();
            time = QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss"));
        }
        if (!date.isValid() || !time.isValid())
            throw fail();
        return QDateTime(date, time, Qt::UTC);
    }
    case T::Text:
    case T::Memo:
        return text;
    case T::Binary:
    case T::OleObject: {
        QString hex = t;
        if (hex.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            hex.remove(0, 2);
        if (hex.size() % 2 != 0)
            throw fail();
        QByteArray bytes(hex.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const int hi = HexDigit(hex.at(2 * i));
            const int lo = HexDigit(hex.at(2 * i + 1));
            if (hi < 0 || lo < 0)
                throw fail();
            bytes[i] = char(hi * 16 + lo);
        }
        return bytes;
    }
    case T::ReplicationId: {
        const QUuid id(t.startsWith(QLatin1Char('{')) ? t : QLatin1Char('{') + t + QLatin1Char('}'));
        if (id.isNull() && t.count(QLatin1Char('0')) < 32)
            throw fail();
        return id;
    }
    case T::DateTimeExtended:
        // Checked by the writer: "yyyy-MM-dd HH:mm:ss" with up to seven fraction digits.
        return t;
    }
    throw fail();
}

QStringList SplitDelimited(const QString &line, QChar delimiter, std::vector<bool> *unquotedEmpty)
{
    QStringList fields;
    if (unquotedEmpty)
        unquotedEmpty->clear();
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i == line.size() || (!quoted && line.at(i) == delimiter)) {
            fields << field;
            if (unquotedEmpty)
                unquotedEmpty->push_back(field.isEmpty() && !wasQuoted);
            field.clear();
            wasQuoted = false;
            continue;
        }
        const QChar c = line.at(i);
        if (c == QLatin1Char('"')) {
            if (quoted && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else {
                quoted = !quoted;
                wasQuoted = true;
            }
        } else {
            field += c;
        }
    }
    return fields;
}

TJetValue GeneratedValue(const TJetColumn &column, bool unique, int64_t r)
{
    using T = TJetColumnType;
    namespace s = jet::sample;
    if (unique || column.AutoNumber) {
        switch (column.Type) {
        case T::Byte: return int64_t(r % 256);
        case T::Integer: return int64_t(r % 65536 - 32768);
        case T::LongInteger: return int64_t(r + 1);
        case T::Currency: return TJetCurrency{r * 10000 + 1234};
        case T::Single:
        case T::Double: return double(r) + 0.5;
        case T::DateTime:
            return QDateTime(QDate(2000, 1, 1).addDays(r / 86400), QTime(0, 0).addSecs(int(r % 86400)), Qt::UTC);
        default: break;
        }
    }
    TJetValue v;
    switch (column.Type) {
    case T::Complex: {
        // None, one or several values; a NULL value of the kind's generator is left out.
        std::vector<std::vector<TJetValue>> entries;
        const int64_t count = column.ComplexKind == TJetComplexKind::MultiValue ? r % 4 : r % 3;
        for (int64_t k = 0; k < count; ++k) {
            if (column.ComplexKind == TJetComplexKind::MultiValue) {
                TJetValue value = GeneratedValue(ValueColumnOf(column), false, r * 4 + k);
                if (!std::holds_alternative<std::monostate>(value))
                    entries.push_back({value});
            } else if (column.ComplexKind == TJetComplexKind::Attachment) {
                entries.push_back(AttachmentEntry(QStringLiteral("file %1-%2.txt").arg(r).arg(k + 1)));
            } else {
                entries.push_back(VersionEntry(QStringLiteral("Version %1 of row %2").arg(k + 1).arg(r), int(k)));
            }
        }
        if (!entries.empty())
            v = JetComplexValue(std::move(entries));
        break;
    }
    case T::Boolean: v = s::SampleValue(r, s::Flag); break;
    case T::Byte: v = s::SampleValue(r, s::ByteValue); break;
    case T::Integer: v = s::SampleValue(r, s::Short); break;
    case T::LongInteger: v = s::SampleValue(r, s::Long); break;
    case T::Currency: v = s::SampleValue(r, s::Money); break;
    case T::Single: v = s::SampleValue(r, s::Real); break;
    case T::Double: v = s::SampleValue(r, s::Float); break;
    case T::DateTime: v = s::SampleValue(r, s::When); break;
    case T::Text: {
        v = s::SampleValue(r, s::Note);
        if (auto *text = std::get_if<QString>(&v); text && text->size() > column.Size) {
            // Never cut a surrogate pair in half.
            int n = column.Size;
            if (n > 0 && text->at(n - 1).isHighSurrogate())
                --n;
            v = text->left(n);
        }
        break;
    }
    case T::Memo: v = s::SampleValue(r, s::Story); break;
    case T::OleObject: v = s::SampleValue(r, s::Picture); break;
    case T::Binary: {
        v = s::SampleValue(r, s::Raw);
        if (auto *bytes = std::get_if<QByteArray>(&v); bytes && bytes->size() > column.Size)
            v = bytes->left(column.Size);
        break;
    }
    case T::ReplicationId: v = s::SampleValue(r, s::Guid); break;
    case T::DateTimeExtended:
        // Years 1 to 9999 and every one of the seven fraction digits.
        if (r % 7 == 3)
            break;
        v = QStringLiteral("%1-%2-%3 %4:%5:%6.%7")
                .arg(1 + (r * 997) % 9999, 4, 10, QLatin1Char('0'))
                .arg(1 + r % 12, 2, 10, QLatin1Char('0'))
                .arg(1 + r % 28, 2, 10, QLatin1Char('0'))
                .arg(r % 24, 2, 10, QLatin1Char('0'))
                .arg(r % 60, 2, 10, QLatin1Char('0'))
                .arg((r * 7) % 60, 2, 10, QLatin1Char('0'))
                .arg((r * 1234567) % 10000000, 7, 10, QLatin1Char('0'));
        break;
    case T::Decimal: {
        v = s::SampleValue(r, s::Amount);
        if (auto *d = std::get_if<TJetDecimal>(&v)) {
            unsigned __int128 limit = 1;
            for (int i = 0; i < column.Precision; ++i)
                limit *= 10;
            d->Unscaled %= limit;
        }
        break;
    }
    }
    if (column.NotNull && std::holds_alternative<std::monostate>(v))
        return GeneratedValue(column, unique, r + 1);
    return v;
}

} // namespace jet::description
