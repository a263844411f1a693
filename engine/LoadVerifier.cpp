/*
 * Checks that a destination table holds the rows a run wrote, by comparing per-column digests kept
 * while rows were bound with the same digests measured from the table. Begin sorts each column
 * into a way of hashing, from its column class and database type, or records why it cannot be
 * compared. Begin also picks the column that names a row and measures the table before the run. As
 * rows come in, HashOf turns each bound value into a 60-bit hash, and Add sums those hashes per
 * column; Touched, Forget and Committed adjust the rows not yet committed. Finish measures the
 * table again, through STANDARD_HASH over a canonical text or by reading values back, and compares
 * counts and sums. On a failure, LocateDifference matches row prints to name the first row that
 * differs, so Begin must come before any row and Finish after the last commit.
 */
#include "engine/LoadVerifier.h"

#include "engine/SqlCreator.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Value.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Used both in the TO_CHAR the database hashes and to recognise a placeholder's own mask, so the
// two sides always agree on the date text.
const QString kDateMask = QStringLiteral("YYYY-MM-DD HH24:MI:SS");
// FF6 writes exactly six fraction digits, the width DateText pads or trims a bound timestamp to.
const QString kTimestampMask = QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF6");

//! A whole-number text of the database (a count or a sum of hashes); 0 for NULL.
unsigned __int128 ReadWhole(const TValue &value)
{
    // A SUM over a column with only NULLs is NULL; reading it as 0 makes it equal to the Sum of a
    // column that took no value.
    if (value.IsNull())
        return 0;
    const QString text = value.AsString().trimmed();
    unsigned __int128 n = 0;
    for (const QChar c : text) {
        // Digits after a point are dropped, so "123.0" reads as 123.
        if (c == QLatin1Char('.'))
            break;
        // A sign, an exponent or an inner space is refused rather than read as a different number.
        if (!c.isDigit())
            throw Error(QStringLiteral("The database's digest \"%1\" is no whole number").arg(text));
        // A 128-bit accumulator holds the database's exact sum of many 60-bit hashes.
        n = n * 10 + unsigned(c.digitValue());
    }
    return n;
}

//! The date or timestamp text the column's conversion reads, in the one form both sides write:
//! "YYYY-MM-DD HH24:MI:SS", with six fraction digits for a timestamp. Empty when the text is
//! not in that form (another mask, a fraction a DATE cannot hold, more than six digits).
QString DateText(const QString &text, bool fraction)
{
    // Group 1 is the date, group 2 an optional time after a space or a T, and group 3 up to nine
    // fraction digits.
    static const QRegularExpression form(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{2}:\\d{2}:\\d{2})(?:\\.(\\d{1,9}))?)?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    // A text holding only a date is read as midnight, the time a DATE stores for it.
    QString out = m.captured(1) + QLatin1Char(' ') + (m.captured(2).isEmpty() ? QStringLiteral("00:00:00") : m.captured(2));
    QString digits = m.captured(3);
    // A DATE holds no fraction, so any nonzero fraction digit means the stored value differs from
    // the text and the column cannot be compared; a fraction of zeros is dropped.
    if (!fraction) {
        if (digits.contains(QRegularExpression(QStringLiteral("[1-9]"))))
            return {};
        return out;
    }
    // Trailing zeros beyond six digits carry no value: ".123456000" becomes ".123456", while
    // ".1234567" keeps seven digits and is refused below.
    while (digits.size() > 6 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    if (digits.size() > 6)
        return {};
    // Padding on the right gives FF6's width: ".5" becomes ".500000", and a missing fraction
    // becomes ".000000".
    return out + QLatin1Char('.') + digits.leftJustified(6, QLatin1Char('0'));
}

//! Whether a date placeholder reads its text with the mask YYYY-MM-DD HH24:MI:SS (with a
//! fraction or not) first: only then is the text sent the date stored.
bool ReadsIsoText(const QString &placeholder)
{
    // Only the first quoted literal in the placeholder is taken as its mask; a placeholder without
    // one counts as not reading ISO text.
    const qsizetype open = placeholder.indexOf(QLatin1Char('\''));
    const qsizetype close = open < 0 ? -1 : placeholder.indexOf(QLatin1Char('\''), open + 1);
    if (close < 0)
        return false;
    const QString mask = placeholder.mid(open + 1, close - open - 1);
    return mask == kDateMask || (mask.startsWith(kDateMask + QStringLiteral(".FF")));
}

// The prefix test ignores case.
bool IsUpper(const QString &type, const char *prefix)
{
    return type.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

} // namespace

// Any text other than the three names still gives Full, with ok set to false; ok may be null.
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

// Full leaves the switch and shares the final return, so any value not named above also reads as
// "full".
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

// Column details appear only at the full level and only when some column was compared or left out.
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
    if (!FirstDifference.isEmpty())
        text += QStringLiteral("; first difference: ") + FirstDifference;
    if (!Note.isEmpty())
        text += QStringLiteral("; ") + Note;
    return text;
}

TLoadVerifier::TLoadVerifier(TSqlCreator &creator, TVerifyLevel level) : creator_(creator), level_(level) {}
TLoadVerifier::~TLoadVerifier() = default;

// Returns a new buffer each call; AsciiTextInto serves the hot path by reusing one.
QByteArray TLoadVerifier::AsciiText(const QString &text)
{
    QByteArray out;
    AsciiTextInto(text, out);
    return out;
}

void TLoadVerifier::AsciiTextInto(const QString &text, QByteArray &out)
{
    // Each character becomes at least one byte, so reserving the text's length covers the
    // all-ASCII case without growing.
    out.resize(0);
    out.reserve(text.size());
    static const char hex[] = "0123456789ABCDEF";
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // ASCII other than the backslash stays as it is; a backslash is escaped too, so "\"
        // becomes "\005C" and cannot be confused with an escape. Each UTF-16 code unit is escaped
        // on its own, so U+00E9 becomes "\00E9".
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
}

namespace {

// Reads the first eight digest bytes big-endian and drops the low four bits, leaving the first 15
// hex digits (60 bits). These are what SUBSTR(RAWTOHEX(...),1,15) takes in the database. The
// digest must hold at least eight bytes, as MD5's sixteen do.
std::uint64_t First60(QByteArrayView digest)
{
    std::uint64_t first = 0;
    for (int i = 0; i < 8; ++i)
        first = (first << 8) | std::uint8_t(digest[i]);
    return first >> 4;
}

} // namespace

// Hashes in one call with a fresh hash object.
std::uint64_t TLoadVerifier::Hash60(const QByteArray &bytes)
{
    return First60(QCryptographicHash::hash(bytes, QCryptographicHash::Md5));
}

// Reuses md5_ for every value; reset drops the previous value's data, without which hashes would
// chain.
std::uint64_t TLoadVerifier::HashBytes(QByteArrayView bytes)
{
    md5_.reset();
    md5_.addData(bytes);
    return First60(md5_.resultView());
}

// Worked through: "0012.3400" gives digits "00123400" with point 4. Stripping two leading zeros
// gives "123400" with point 2, and trailing zeros chopped give "12.34". "0.05" becomes "5" with
// point -1, so ".05". "1.5e3" gives "15" with point 4, so "1500". "-0" returns "0" before the sign
// is applied.
QString TLoadVerifier::OracleNumberText(const QString &plain)
{
    static const QRegularExpression form(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d+))?$"));
    const QRegularExpressionMatch m = form.match(plain.trimmed());
    // At least one digit is needed before or after the point, so "" and "." are refused.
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
    // More than 38 significant digits is where Oracle would round, so no exact text can be
    // predicted.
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
    // Beyond 40 characters Oracle would switch to scientific form.
    if (out.size() > 40)
        return {};
    return out;
}

// Resets every count, pending row and print, so one verifier can run again. Any write mode other
// than update, upsert or append is treated as a Replace measured against an empty table.
void TLoadVerifier::Begin(TConnection &connection)
{
    const TWriteTable &table = creator_.Table();
    const QString mode = table.WriteMode.toLower();
    keyed_ = mode == QLatin1String("update") || mode == QLatin1String("upsert");
    append_ = mode == QLatin1String("append");
    rows_ = touched_ = 0;
    rowsBefore_ = 0;
    pending_.clear();
    pendingHashes_.clear();
    prints_.clear();
    printsSpoiled_ = false;
    keyColumn_ = -1;
    beginError_.clear();
    columns_.clear();
    for (int i = 0; i < creator_.ColumnCount(); ++i) {
        const TWriteColumn &c = table.Columns[size_t(i)];
        TColumn column;
        column.Name = c.Name;
        const QString type = c.DBType.trimmed().toUpper();
        // A column left with Way None, or given a Why, is excluded from every count, sum and print
        // from here on.
        switch (creator_.ColumnClassOf(i)) {
        case TColumnClass::TextLob:
            column.Way = TWay::ReadText;
            break;
        case TColumnClass::BinaryLob:
            column.Way = TWay::ReadBytes;
            break;
        case TColumnClass::Date:
            // The time zone is stored apart from the text, so a hash of the text alone would not
            // match the table's.
            if (type.contains(QLatin1String("TIME ZONE")))
                column.Why = QStringLiteral("a time zone is kept apart from the text sent");
            else if (!ReadsIsoText(creator_.Placeholders.value(i)))
                column.Why = QStringLiteral("its date format is not YYYY-MM-DD HH24:MI:SS");
            else
                column.Way = IsUpper(type, "TIMESTAMP") ? TWay::Timestamp : TWay::Date;
            break;
        case TColumnClass::Number:
            // Binary floating point has no exact text in TO_CHAR, so these columns are read back
            // and hashed here from the same float-to-text conversion used for the bound value.
            if (type == QLatin1String("BINARY_FLOAT"))
                column.Way = TWay::ReadSingle;
            else if (type == QLatin1String("BINARY_DOUBLE") || IsUpper(type, "FLOAT") || type == QLatin1String("REAL") || type == QLatin1String("DOUBLE PRECISION"))
                column.Way = TWay::ReadDouble;
            else
                column.Way = TWay::Number;
            break;
        // Booleans are hashed as number text, the same path as integers.
        case TColumnClass::Boolean:
            column.Way = TWay::Number;
            break;
        case TColumnClass::Plain:
            // RAW is hashed by the database from its bytes directly; LONG RAW and LONG are read
            // back.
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
    // Takes the first compared column, then switches to the update key if a compared column has
    // that name. With A excluded, B, and key C: B is picked first, then C replaces it and the loop
    // stops.
    for (int i = 0; i < int(columns_.size()); ++i) {
        const TColumn &c = columns_[size_t(i)];
        if (c.Way == TWay::None || !c.Why.isEmpty())
            continue;
        if (keyColumn_ < 0 || c.Name.compare(table.UpdateKey.trimmed(), Qt::CaseInsensitive) == 0)
            keyColumn_ = i;
        if (c.Name.compare(table.UpdateKey.trimmed(), Qt::CaseInsensitive) == 0)
            break;
    }
    // At the off level the columns are still sorted, but nothing is measured.
    if (level_ == TVerifyLevel::Off)
        return;
    // Zeroed counts and sums make a Replace compare with an empty table.
    before_ = TTableDigest();
    before_.Counts.assign(columns_.size(), 0);
    before_.Sums.assign(columns_.size(), 0);
    // Rows touched by key are counted as they are written (the table's count before tells the
    // new rows of an Upsert from the changed ones); an Append compares with what the table held
    // before, a Replace with the empty table.
    try {
        // Keyed modes need only the count before, to tell Upsert inserts from changes; an Append
        // needs the whole digest; a Replace needs nothing.
        if (keyed_)
            rowsBefore_ = CountRows(connection);
        else if (append_)
            before_ = Measure(connection);
    } catch (const std::exception &e) {
        // The failure is kept and reported by Finish as a failed check rather than stopping the
        // run.
        beginError_ = ErrorMessage(e);
    }
}

qint64 TLoadVerifier::CountRows(TConnection &connection)
{
    TQuery query(&connection);
    query.SetSQL(QStringLiteral("select COUNT(*) from ") + creator_.GetQualifiedTableName());
    query.Open();
    return qint64(ReadWhole(query.Fields()[0].Value()));
}

// Prints are kept only where LocateDifference can use them: the full level, not keyed. Forgotten
// rows never reached the table. After the clear, Forget can no longer find these rows.
void TLoadVerifier::Committed()
{
    if (level_ == TVerifyLevel::Full && !keyed_)
        for (const TPending &pending : pending_)
            if (!pending.Forgotten)
                prints_.push_back(pending.Row);
    pending_.clear();
    pendingHashes_.clear();
}

namespace {

//! Spreads a value's hash by its column, so that the sum over a row tells which value sits in
//! which column (splitmix64's finaliser).
std::uint64_t Spread(std::uint64_t h, std::uint64_t column)
{
    // The column index is mixed in before the splitmix64 finaliser. The same hash in two columns
    // thus gives different values, and a row's sum shows which value sits where.
    std::uint64_t z = h + 0x9E3779B97F4A7C15ULL * (column + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace

// The row sum wraps modulo 2^64, and NULL and formless values add nothing. The key is spread with
// column 0 whatever its index, so a table row's key print matches a sent row's key print.
TLoadVerifier::TRowPrint TLoadVerifier::RowPrint(int key, const std::uint64_t *hashes) const
{
    TRowPrint print;
    print.SourceRow = key;
    for (size_t c = 0; c < columns_.size(); ++c)
        if (hashes[c] != kNull && hashes[c] != kNoForm)
            print.Row += Spread(hashes[c], c);
    if (keyColumn_ >= 0)
        print.Key = Spread(hashes[size_t(keyColumn_)], 0);
    return print;
}

// NULL maps to kNull so it is left out of counts, just as COUNT(column) leaves it out in the
// database.
std::uint64_t TLoadVerifier::HashOf(int column, const TValue &value)
{
    if (value.IsNull())
        return kNull;
    TColumn &c = columns_[size_t(column)];
    if (c.Way == TWay::None || !c.Why.isEmpty())
        return kNoForm;
    QByteArray &bytes = text_;
    switch (c.Way) {
    case TWay::Text:
    case TWay::ReadText:
        AsciiTextInto(value.AsString(), bytes);
        break;
    case TWay::CharText: {
        QString t = value.AsString();
        // An all-blank CHAR value is NULL after RTRIM in the database, so it is treated as NULL
        // here too.
        while (t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        if (t.isEmpty())
            return kNull;
        AsciiTextInto(t, bytes);
        break;
    }
    case TWay::Number: {
        QString text;
        // Integers and booleans are written from their integer form; other values go through
        // OracleNumberText to match TO_CHAR.
        if (value.Kind() == TValueKind::Integer || value.Kind() == TValueKind::Boolean)
            text = QString::number(value.RawInt());
        else
            text = OracleNumberText(value.AsString());
        // The first value without an exact text stops the column being compared for the rest of
        // the run. Prints already made include it, so they are marked unusable.
        if (text.isEmpty()) {
            c.Why = QStringLiteral("a value (%1) has more digits than the database's text of a number shows").arg(value.AsString());
            printsSpoiled_ = true;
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
            printsSpoiled_ = true;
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
        // A bound double goes through the same text conversion Measure applies to values read
        // back. ReadSingle casts to float first, so the hash matches the BINARY_FLOAT value
        // stored.
        bytes = DoubleToText(value.AsFloat()).toLatin1();
        break;
    case TWay::ReadSingle:
        bytes = SingleToText(float(value.AsFloat())).toLatin1();
        break;
    case TWay::None:
        return kNoForm;
    }
    return HashBytes(bytes);
}

// sign is +1 for a taken row and -1 for a given-back one. Unsigned subtraction restores the exact
// sum before the row. At the count level every hash is kNull, so only rows_ moves.
void TLoadVerifier::Add(const std::uint64_t *hashes, int sign)
{
    rows_ += sign;
    for (size_t c = 0; c < columns_.size(); ++c) {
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

// Forgotten rows are skipped, so forgetting a key twice has no effect the second time.
TLoadVerifier::TPending *TLoadVerifier::FindPending(int key)
{
    // The row asked for is nearly always the last one taken.
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
        if (it->Key == key && !it->Forgotten)
            return &*it;
    return nullptr;
}

// touched_ grows even when no pending row has the key; only a pending row's share can later be
// taken back by Forget.
void TLoadVerifier::Touched(int key, qint64 rows)
{
    touched_ += rows;
    if (TPending *pending = FindPending(key))
        pending->Touched += rows;
}

// The row's slot in pendingHashes_ stays until Committed and is only marked Forgotten; its hashes
// and touched count are taken back out of the totals.
void TLoadVerifier::Forget(int key)
{
    TPending *pending = FindPending(key);
    if (!pending)
        return;
    Add(pendingHashes_.data() + pending->First, -1);
    touched_ -= pending->Touched;
    pending->Forgotten = true;
}

// COUNT skips NULL as kNull is skipped here. The SUM adds each hash's first 15 hex digits read as
// a number, which equals Hash60 of the same text. TO_CHAR gives ReadWhole an exact integer.
QString TLoadVerifier::HashExpression(int column) const
{
    const QString input = InputExpression(column);
    if (input.isEmpty())
        return {};
    return QStringLiteral("COUNT(%1), TO_CHAR(SUM(TO_NUMBER(SUBSTR(RAWTOHEX(STANDARD_HASH(%1,'MD5')),1,15),'XXXXXXXXXXXXXXX')))").arg(input);
}

// A NULL value stays NULL, which LocateDifference reads as kNull, as HashOf would give it.
QString TLoadVerifier::RowHashExpression(int column) const
{
    const QString input = InputExpression(column);
    if (input.isEmpty())
        return {};
    return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ELSE TO_CHAR(TO_NUMBER(SUBSTR(RAWTOHEX(STANDARD_HASH(%1,'MD5')),1,15),'XXXXXXXXXXXXXXX')) END").arg(input);
}

// Ways without a case here (LOBs, binary floats, None) give "", and such columns are read back and
// hashed locally instead.
QString TLoadVerifier::InputExpression(int column) const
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
    return input;
}

// One aggregate query yields COUNT(*) and, for each database-hashed column k, its count in field
// 1+2k and its sum in field 2+2k. With columns 0 and 2 hashed, column 0 uses fields 1 and 2, and
// column 2 uses fields 3 and 4.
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
    // The count level asks only for COUNT(*).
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
            // HashOf may give a read-back column a Why partway through; its later values are
            // skipped, and Finish leaves the column out.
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
    // Done stays false, so Text reports verification as off.
    if (level_ == TVerifyLevel::Off)
        return result;
    if (!beginError_.isEmpty()) {
        result.Note = QStringLiteral("the table could not be measured before the rows: ") + beginError_;
        result.Done = true;
        result.Passed = false;
        return result;
    }
    result.Done = true;
    // Keyed writes compare the rows taken with the rows the database said each statement touched.
    // For an Upsert with 10 rows before, 13 after and 5 touched: Inserted 3, Updated 2. For an
    // Update, Inserted is 0 and Updated equals touched.
    if (keyed_) {
        result.CountWord = QStringLiteral("rows touched by key");
        result.Expected = rows_;
        result.Found = touched_;
        result.Passed = rows_ == touched_;
        try {
            result.DestRows = CountRows(connection);
            // A key that finds no row in an Upsert inserts it; every other row it touched was
            // changed in place.
            const bool upsert = creator_.Table().WriteMode.toLower() == QLatin1String("upsert");
            result.Inserted = upsert ? std::max<qint64>(0, result.DestRows - rowsBefore_) : 0;
            result.Updated = std::max<qint64>(0, touched_ - result.Inserted);
        } catch (const std::exception &e) {
            result.Passed = false;
            result.Note = QStringLiteral("the table could not be counted: ") + ErrorMessage(e);
            return result;
        }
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
    result.DestRows = after.Rows;
    result.CountWord = append_ && before_.Rows > 0 ? QStringLiteral("rows added") : QStringLiteral("rows in the table");
    result.Expected = rows_;
    // For a Replace, before_ is zero, so Found is the table's whole count.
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
        // Unsigned subtraction modulo 2^128 leaves exactly the sum of the values added during the
        // run when nothing else changed.
        const unsigned __int128 sum = after.Sums[c] - before_.Sums[c];
        if (count == column.Count && sum == column.Sum) {
            ++result.EqualColumns;
        } else {
            result.DifferentColumns.append(column.Name);
            result.Passed = false;
        }
    }
    // Reading the whole table row by row is done only after a failure.
    if (!result.Passed) {
        try {
            result.FirstDifference = LocateDifference(connection);
        } catch (const std::exception &e) {
            result.FirstDifference = QStringLiteral("not found, the table could not be read: ") + ErrorMessage(e);
        }
    }
    return result;
}

QString TLoadVerifier::LocateDifference(TConnection &connection)
{
    // Nothing is looked for when prints no longer match the table's hashes, when there is no
    // column to name a row, or when rows are still uncommitted.
    if (printsSpoiled_ || keyColumn_ < 0 || !pending_.empty())
        return {};
    // The table's rows, each with the database's hash of every compared value (or the value
    // itself where it is hashed here) and its key value as text.
    QStringList parts{creator_.QuoteName(columns_[size_t(keyColumn_)].Name)};
    std::vector<int> compared;
    std::vector<bool> inDatabase;
    for (int i = 0; i < int(columns_.size()); ++i) {
        const TColumn &c = columns_[size_t(i)];
        if (c.Way == TWay::None || !c.Why.isEmpty())
            continue;
        const QString expression = RowHashExpression(i);
        parts.append(expression.isEmpty() ? creator_.QuoteName(c.Name) : expression);
        compared.push_back(i);
        inDatabase.push_back(!expression.isEmpty());
    }
    struct TTableRow {
        TRowPrint Print;
        QString KeyText;
    };
    std::vector<TTableRow> table;
    TQuery rows(&connection);
    rows.SetSQL(QStringLiteral("select ") + parts.join(QStringLiteral(", ")) + QStringLiteral(" from ") + creator_.GetQualifiedTableName());
    rows.Open();
    std::vector<std::uint64_t> hashes(columns_.size(), kNull);
    while (!rows.Eof()) {
        std::fill(hashes.begin(), hashes.end(), kNull);
        for (size_t k = 0; k < compared.size(); ++k) {
            const TValue &value = rows.Fields()[int(1 + k)].Value();
            if (value.IsNull())
                continue;
            // A database hash is at most 60 bits, so it fits the 64-bit slot; read-back columns
            // are hashed here as in AddRow.
            hashes[size_t(compared[k])] = inDatabase[k] ? std::uint64_t(ReadWhole(value)) : HashOf(compared[k], value);
        }
        TTableRow row;
        // Table rows have no source row, so SourceRow is 0; only Row and Key are used for them.
        row.Print = RowPrint(0, hashes.data());
        const TValue &key = rows.Fields()[0].Value();
        row.KeyText = columns_[size_t(keyColumn_)].Name + QLatin1Char('=') + (key.IsNull() ? QStringLiteral("NULL") : key.AsString());
        table.push_back(std::move(row));
        rows.Next();
    }
    rows.Close();

    // Rows sent and rows found are matched by their prints; what is left on either side differs.
    std::vector<TRowPrint> sent = prints_;
    // Ties are broken by source row, or by table index below, so equal prints pair up in a fixed
    // order.
    std::sort(sent.begin(), sent.end(), [](const TRowPrint &a, const TRowPrint &b) { return a.Row < b.Row || (a.Row == b.Row && a.SourceRow < b.SourceRow); });
    std::vector<size_t> order(table.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return table[a].Print.Row < table[b].Print.Row || (table[a].Print.Row == table[b].Print.Row && a < b); });
    std::vector<const TRowPrint *> unsent;  // sent, not in the table
    std::vector<size_t> unfound;            // in the table, not sent
    size_t s = 0;
    size_t t = 0;
    // A merge of two sorted lists; equal prints cancel one for one, so duplicates count by how
    // many times they appear. With sent {5,5,9} and table {5,7}: one 5 matches, leaving unsent
    // {5,9} and unfound {7}.
    while (s < sent.size() || t < order.size()) {
        if (t == order.size() || (s < sent.size() && sent[s].Row < table[order[t]].Print.Row)) {
            unsent.push_back(&sent[s++]);
        } else if (s == sent.size() || table[order[t]].Print.Row < sent[s].Row) {
            unfound.push_back(order[t++]);
        } else {
            ++s;
            ++t;
        }
    }
    if (!unsent.empty()) {
        // The lowest source row left unmatched is reported. If an unmatched table row has the same
        // key print, that row reached the table with other values.
        const TRowPrint *first = *std::min_element(unsent.begin(), unsent.end(), [](const TRowPrint *a, const TRowPrint *b) { return a->SourceRow < b->SourceRow; });
        for (const size_t row : unfound)
            if (table[row].Print.Key == first->Key)
                return QStringLiteral("source row %1 (%2) holds other values in the table").arg(first->SourceRow).arg(table[row].KeyText);
        return QStringLiteral("source row %1 is not in the table").arg(first->SourceRow);
    }
    // Rows the table held before an Append cannot be told from rows added behind the run's back.
    if (unfound.empty() || (append_ && before_.Rows > 0))
        return {};
    // The lowest index is the first unmatched row read from the table.
    const size_t first = *std::min_element(unfound.begin(), unfound.end());
    // A sent row with the same print means the table holds that row more often than it was sent.
    const auto same = std::lower_bound(sent.begin(), sent.end(), table[first].Print.Row, [](const TRowPrint &a, std::uint64_t row) { return a.Row < row; });
    if (same != sent.end() && same->Row == table[first].Print.Row)
        return QStringLiteral("%1 is in the table once more than it was sent (source row %2)").arg(table[first].KeyText).arg(same->SourceRow);
    return QStringLiteral("%1 is in the table but was not sent").arg(table[first].KeyText);
}
