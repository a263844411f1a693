#include "engine/LoadVerifier.h"

#include "engine/SqlCreator.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Value.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

const QString kDateMask = QStringLiteral("YYYY-MM-DD HH24:MI:SS");
const QString kTimestampMask = QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF6");

//! A whole-number text of the database (a count or a sum of hashes); 0 for NULL.
unsigned __int128 ReadWhole(const TValue &value)
{
    if (value.IsNull())
        return 0;
    const QString text = value.AsString().trimmed();
    unsigned __int128 n = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('.'))
            break;
        if (!c.isDigit())
            throw Error(QStringLiteral("The database's digest \"%1\" is no whole number").arg(text));
        n = n * 10 + unsigned(c.digitValue());
    }
    return n;
}

//! The date or timestamp text the column's conversion reads, in the one form both sides write:
//! "YYYY-MM-DD HH24:MI:SS", with six fraction digits for a timestamp. Empty when the text is
//! not in that form (another mask, a fraction a DATE cannot hold, more than six digits).
QString DateText(const QString &text, bool fraction)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{2}:\\d{2}:\\d{2})(?:\\.(\\d{1,9}))?)?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    QString out = m.captured(1) + QLatin1Char(' ') + (m.captured(2).isEmpty() ? QStringLiteral("00:00:00") : m.captured(2));
    QString digits = m.captured(3);
    if (!fraction) {
        if (digits.contains(QRegularExpression(QStringLiteral("[1-9]"))))
            return {};
        return out;
    }
    while (digits.size() > 6 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    if (digits.size() > 6)
        return {};
    return out + QLatin1Char('.') + digits.leftJustified(6, QLatin1Char('0'));
}

//! Whether a date placeholder reads its text with the mask YYYY-MM-DD HH24:MI:SS (with a
//! fraction or not) first: only then is the text sent the date stored.
bool ReadsIsoText(const QString &placeholder)
{
    const qsizetype open = placeholder.indexOf(QLatin1Char('\''));
    const qsizetype close = open < 0 ? -1 : placeholder.indexOf(QLatin1Char('\''), open + 1);
    if (close < 0)
        return false;
    const QString mask = placeholder.mid(open + 1, close - open - 1);
    return mask == kDateMask || (mask.startsWith(kDateMask + QStringLiteral(".FF")));
}

bool IsUpper(const QString &type, const char *prefix)
{
    return type.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

} // namespace

TVerifyLevel VerifyLevelOf(const QString &text, bool *ok)
{
    const QString t = text.trimmed().toLower();
    if (ok)
        *ok = true;
    if (t == QLatin1String("off"))
        return TVerifyLevel::Off;
    if (t == QLatin1String("count"))
        return TVerifyLevel::Count;
    if (t != QLatin1String("full") && ok)
        *ok = false;
    return TVerifyLevel::Full;
}

QString VerifyLevelName(TVerifyLevel level)
{
    switch (level) {
    case TVerifyLevel::Off:
        return QStringLiteral("off");
    case TVerifyLevel::Count:
        return QStringLiteral("count");
    case TVerifyLevel::Full:
        break;
    }
    return QStringLiteral("full");
}

QString TVerifyResult::Text() const
{
    if (!Done)
        return QStringLiteral("Not verified: ") + (Note.isEmpty() ? QStringLiteral("verification is off") : Note);
    QString text = Passed ? QStringLiteral("Verified: ") : QStringLiteral("Verification failed: ");
    text += QStringLiteral("%1 %2 expected, %3 found").arg(Expected).arg(CountWord).arg(Found);
    if (Level == TVerifyLevel::Full && (EqualColumns > 0 || !DifferentColumns.isEmpty() || !UncomparedColumns.isEmpty())) {
        if (!DifferentColumns.isEmpty())
            text += QStringLiteral("; content differs in ") + DifferentColumns.join(QStringLiteral(", "));
        text += QStringLiteral("; %1 column(s) equal").arg(EqualColumns);
        if (!UncomparedColumns.isEmpty())
            text += QStringLiteral("; not compared: ") + UncomparedColumns.join(QStringLiteral(", "));
    }
    if (!Note.isEmpty())
        text += QStringLiteral("; ") + Note;
    return text;
}

TLoadVerifier::TLoadVerifier(TSqlCreator &creator, TVerifyLevel level) : creator_(creator), level_(level) {}
TLoadVerifier::~TLoadVerifier() = default;

QByteArray TLoadVerifier::AsciiText(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    static const char hex[] = "0123456789ABCDEF";
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 && u != u'\\') {
            out.append(char(u));
            continue;
        }
        out.append('\\');
        out.append(hex[(u >> 12) & 0xF]);
        out.append(hex[(u >> 8) & 0xF]);
        out.append(hex[(u >> 4) & 0xF]);
        out.append(hex[u & 0xF]);
    }
    return out;
}

std::uint64_t TLoadVerifier::Hash60(const QByteArray &bytes)
{
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    std::uint64_t first = 0;
    for (int i = 0; i < 8; ++i)
        first = (first << 8) | std::uint8_t(digest[i]);
    return first >> 4;
}

QString TLoadVerifier::OracleNumberText(const QString &plain)
{
    static const QRegularExpression form(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d+))?$"));
    const QRegularExpressionMatch m = form.match(plain.trimmed());
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return {};
    QString digits = m.captured(2) + m.captured(3);
    // The position of the decimal point within digits.
    qint64 point = m.captured(2).size() + m.captured(4).toLongLong();
    qsizetype lead = 0;
    while (lead < digits.size() && digits[lead] == QLatin1Char('0'))
        ++lead;
    digits.remove(0, lead);
    point -= lead;
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    if (digits.isEmpty())
        return QStringLiteral("0");
    if (digits.size() > 38)
        return {};
    QString out;
    if (point <= 0)
        out = QLatin1Char('.') + QString(int(-point), QLatin1Char('0')) + digits;
    else if (point >= digits.size())
        out = digits + QString(int(point - digits.size()), QLatin1Char('0'));
    else
        out = digits.left(point) + QLatin1Char('.') + digits.mid(point);
    if (m.captured(1) == QLatin1String("-"))
        out.prepend(QLatin1Char('-'));
    if (out.size() > 40)
        return {};
    return out;
}

void TLoadVerifier::Begin(TConnection &connection)
{
    const TWriteTable &table = creator_.Table();
    const QString mode = table.WriteMode.toLower();
    keyed_ = mode == QLatin1String("update") || mode == QLatin1String("upsert");
    append_ = mode == QLatin1String("append");
    rows_ = touched_ = 0;
    pending_.clear();
    beginError_.clear();
    columns_.clear();
    for (int i = 0; i < creator_.ColumnCount(); ++i) {
        const TWriteColumn &c = table.Columns[size_t(i)];
        TColumn column;
        column.Name = c.Name;
        const QString type = c.DBType.trimmed().toUpper();
        switch (creator_.ColumnClassOf(i)) {
        case TColumnClass::TextLob:
            column.Way = TWay::ReadText;
            break;
        case TColumnClass::BinaryLob:
            column.Way = TWay::ReadBytes;
            break;
        case TColumnClass::Date:
            if (type.contains(QLatin1String("TIME ZONE")))
                column.Why = QStringLiteral("a time zone is kept apart from the text sent");
            else if (!ReadsIsoText(creator_.Placeholders.value(i)))
                column.Why = QStringLiteral("its date format is not YYYY-MM-DD HH24:MI:SS");
            else
                column.Way = IsUpper(type, "TIMESTAMP") ? TWay::Timestamp : TWay::Date;
            break;
        case TColumnClass::Number:
            if (type == QLatin1String("BINARY_FLOAT"))
                column.Way = TWay::ReadSingle;
            else if (type == QLatin1String("BINARY_DOUBLE") || IsUpper(type, "FLOAT") || type == QLatin1String("REAL") || type == QLatin1String("DOUBLE PRECISION"))
                column.Way = TWay::ReadDouble;
            else
                column.Way = TWay::Number;
            break;
        case TColumnClass::Boolean:
            column.Way = TWay::Number;
            break;
        case TColumnClass::Plain:
            if (c.FieldType == TFieldType::ftBytes || IsUpper(type, "RAW"))
                column.Way = type == QLatin1String("LONG RAW") ? TWay::ReadBytes : TWay::Raw;
            else if (type == QLatin1String("LONG"))
                column.Way = TWay::ReadText;
            else if (type == QLatin1String("CHAR") || IsUpper(type, "CHAR(") || IsUpper(type, "NCHAR"))
                column.Way = TWay::CharText;
            else
                column.Way = TWay::Text;
            break;
        }
        columns_.push_back(column);
    }
    if (level_ == TVerifyLevel::Off)
        return;
    before_ = TTableDigest();
    before_.Counts.assign(columns_.size(), 0);
    before_.Sums.assign(columns_.size(), 0);
    // Rows touched by key are counted as they are written; an Append compares with what the
    // table held before, a Replace with the empty table.
    if (keyed_ || !append_)
        return;
    try {
        before_ = Measure(connection);
    } catch (const std::exception &e) {
        beginError_ = ErrorMessage(e);
    }
}

std::uint64_t TLoadVerifier::HashOf(int column, const TValue &value)
{
    if (value.IsNull())
        return kNull;
    TColumn &c = columns_[size_t(column)];
    if (c.Way == TWay::None || !c.Why.isEmpty())
        return kNoForm;
    QByteArray bytes;
    switch (c.Way) {
    case TWay::Text:
    case TWay::ReadText:
        bytes = AsciiText(value.AsString());
        break;
    case TWay::CharText: {
        QString t = value.AsString();
        while (t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        if (t.isEmpty())
            return kNull;
        bytes = AsciiText(t);
        break;
    }
    case TWay::Number: {
        QString text;
        if (value.Kind() == TValueKind::Integer || value.Kind() == TValueKind::Boolean)
            text = QString::number(value.RawInt());
        else
            text = OracleNumberText(value.AsString());
        if (text.isEmpty()) {
            c.Why = QStringLiteral("a value (%1) has more digits than the database's text of a number shows").arg(value.AsString());
            return kNoForm;
        }
        bytes = text.toLatin1();
        break;
    }
    case TWay::Date:
    case TWay::Timestamp: {
        const QString text = DateText(value.AsString(), c.Way == TWay::Timestamp);
        if (text.isEmpty()) {
            c.Why = QStringLiteral("a value (%1) is not in the form YYYY-MM-DD HH24:MI:SS").arg(value.AsString());
            return kNoForm;
        }
        bytes = text.toLatin1();
        break;
    }
    case TWay::Raw:
    case TWay::ReadBytes:
        bytes = value.Kind() == TValueKind::Bytes ? value.RawBytes() : value.AsBytes();
        break;
    case TWay::ReadDouble:
        bytes = DoubleToText(value.AsFloat()).toLatin1();
        break;
    case TWay::ReadSingle:
        bytes = SingleToText(float(value.AsFloat())).toLatin1();
        break;
    case TWay::None:
        return kNoForm;
    }
    return Hash60(bytes);
}

void TLoadVerifier::Add(const std::vector<std::uint64_t> &hashes, int sign)
{
    rows_ += sign;
    for (size_t c = 0; c < hashes.size(); ++c) {
        const std::uint64_t h = hashes[c];
        if (h == kNull || h == kNoForm)
            continue;
        TColumn &column = columns_[c];
        column.Count += sign;
        if (sign > 0)
            column.Sum += h;
        else
            column.Sum -= h;
    }
}

void TLoadVerifier::Touched(int key, qint64 rows)
{
    touched_ += rows;
    const auto it = pending_.find(key);
    if (it != pending_.end())
        it->second.Touched += rows;
}

void TLoadVerifier::Forget(int key)
{
    const auto it = pending_.find(key);
    if (it == pending_.end())
        return;
    Add(it->second.Hashes, -1);
    touched_ -= it->second.Touched;
    pending_.erase(it);
}

QString TLoadVerifier::HashExpression(int column) const
{
    const TColumn &c = columns_[size_t(column)];
    const QString name = creator_.QuoteName(c.Name);
    QString input;
    switch (c.Way) {
    case TWay::Text:
        input = QStringLiteral("ASCIISTR(%1)").arg(name);
        break;
    case TWay::CharText:
        input = QStringLiteral("ASCIISTR(RTRIM(%1))").arg(name);
        break;
    case TWay::Number:
        input = QStringLiteral("TO_CHAR(%1)").arg(name);
        break;
    case TWay::Date:
        input = QStringLiteral("TO_CHAR(%1,'%2')").arg(name, kDateMask);
        break;
    case TWay::Timestamp:
        input = QStringLiteral("TO_CHAR(%1,'%2')").arg(name, kTimestampMask);
        break;
    case TWay::Raw:
        input = name;
        break;
    default:
        return {};
    }
    return QStringLiteral("COUNT(%1), TO_CHAR(SUM(TO_NUMBER(SUBSTR(RAWTOHEX(STANDARD_HASH(%1,'MD5')),1,15),'XXXXXXXXXXXXXXX')))").arg(input);
}

TLoadVerifier::TTableDigest TLoadVerifier::Measure(TConnection &connection)
{
    TTableDigest digest;
    digest.Counts.assign(columns_.size(), 0);
    digest.Sums.assign(columns_.size(), 0);
    const QString table = creator_.GetQualifiedTableName();
    QStringList parts{QStringLiteral("COUNT(*)")};
    std::vector<int> inDatabase;
    QStringList readNames;
    std::vector<int> readBack;
    if (level_ == TVerifyLevel::Full) {
        for (int i = 0; i < int(columns_.size()); ++i) {
            const QString expression = HashExpression(i);
            if (!expression.isEmpty()) {
                parts.append(expression);
                inDatabase.push_back(i);
            } else if (columns_[size_t(i)].Way != TWay::None && columns_[size_t(i)].Why.isEmpty()) {
                readNames.append(creator_.QuoteName(columns_[size_t(i)].Name));
                readBack.push_back(i);
            }
        }
    }
    TQuery query(&connection);
    query.SetSQL(QStringLiteral("select ") + parts.join(QStringLiteral(", ")) + QStringLiteral(" from ") + table);
    query.Open();
    digest.Rows = qint64(ReadWhole(query.Fields()[0].Value()));
    for (size_t k = 0; k < inDatabase.size(); ++k) {
        const size_t c = size_t(inDatabase[k]);
        digest.Counts[c] = qint64(ReadWhole(query.Fields()[int(1 + 2 * k)].Value()));
        digest.Sums[c] = ReadWhole(query.Fields()[int(2 + 2 * k)].Value());
    }
    query.Close();
    if (readBack.empty())
        return digest;
    // The columns without an exact text in the database are read back and hashed here, as the
    // values sent were.
    TQuery rows(&connection);
    rows.SetSQL(QStringLiteral("select ") + readNames.join(QStringLiteral(", ")) + QStringLiteral(" from ") + table);
    rows.Open();
    while (!rows.Eof()) {
        for (size_t k = 0; k < readBack.size(); ++k) {
            const size_t c = size_t(readBack[k]);
            const std::uint64_t h = HashOf(int(c), rows.Fields()[int(k)].Value());
            if (h == kNull || h == kNoForm)
                continue;
            ++digest.Counts[c];
            digest.Sums[c] += h;
        }
        rows.Next();
    }
    return digest;
}

TVerifyResult TLoadVerifier::Finish(TConnection &connection)
{
    TVerifyResult result;
    result.Level = level_;
    if (level_ == TVerifyLevel::Off)
        return result;
    if (!beginError_.isEmpty()) {
        result.Note = QStringLiteral("the table could not be measured before the rows: ") + beginError_;
        result.Done = true;
        result.Passed = false;
        return result;
    }
    result.Done = true;
    if (keyed_) {
        result.CountWord = QStringLiteral("rows touched by key");
        result.Expected = rows_;
        result.Found = touched_;
        result.Passed = rows_ == touched_;
        if (level_ == TVerifyLevel::Full)
            result.Note = QStringLiteral("the content of rows written by key is compared by count only");
        return result;
    }
    TTableDigest after;
    try {
        after = Measure(connection);
    } catch (const std::exception &e) {
        result.Passed = false;
        result.Note = QStringLiteral("the table could not be measured: ") + ErrorMessage(e);
        return result;
    }
    result.CountWord = append_ && before_.Rows > 0 ? QStringLiteral("rows added") : QStringLiteral("rows in the table");
    result.Expected = rows_;
    result.Found = after.Rows - before_.Rows;
    result.Passed = result.Expected == result.Found;
    if (level_ != TVerifyLevel::Full)
        return result;
    for (size_t c = 0; c < columns_.size(); ++c) {
        const TColumn &column = columns_[c];
        if (column.Way == TWay::None || !column.Why.isEmpty()) {
            result.UncomparedColumns.append(column.Name + QStringLiteral(" (") + column.Why + QLatin1Char(')'));
            continue;
        }
        const qint64 count = after.Counts[c] - before_.Counts[c];
        const unsigned __int128 sum = after.Sums[c] - before_.Sums[c];
        if (count == column.Count && sum == column.Sum) {
            ++result.EqualColumns;
        } else {
            result.DifferentColumns.append(column.Name);
            result.Passed = false;
        }
    }
    return result;
}
