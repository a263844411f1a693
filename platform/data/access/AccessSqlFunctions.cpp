/*
 * Implements Access SQL's functions, operators, aggregates and text ordering as SQLite user
 * functions and a collation, all installed on one connection by RegisterAccessSqlFunctions. Each
 * function reads its sqlite3_value arguments with Access's conversions (numbers from trimmed text,
 * dates as day numbers split into a date and whole seconds), mostly passes NULL through, and
 * reports bad input as an SQLite error in Access's wording. Registration hands each function's
 * code to a trampoline as user data. The trampoline stops C++ exceptions before SQLite's C frames
 * and marks running out of memory in a per-thread flag that TakeMemoryRanOut reads once. The same
 * tables and parsers also serve FindAccessSqlFunction, ParseAccessDateText and AccessLike for
 * callers outside SQL.
 */
#include "platform/data/access/AccessSqlFunctions.h"

#include "platform/AccessDate.h"
#include "platform/data/access/MdbValues.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>
#include <utility>
#include <cstring>
#include <sqlite3.h>
#include <vector>

namespace {

// The date given to a time-only text by ParseAccessDateText; DateText shows a nonzero time on this
// date as the time alone.
const QDate kEpoch(1899, 12, 30);

// ---- values in and out -----------------------------------------------------------------

QString Text(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void ResultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
    // this function returns.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

bool IsNull(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

//! A number from a value; text is read as Access reads numbers ("12.5", " 3 ").
bool Number(sqlite3_value *v, double &out)
{
    // Only integers, floats and text convert; NULL and BLOB values give false.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        out = double(sqlite3_value_int64(v));
        return true;
    case SQLITE_FLOAT:
        out = sqlite3_value_double(v);
        return true;
    case SQLITE_TEXT: {
        bool ok = false;
        // Surrounding blanks are trimmed but nothing else is forgiven: " 3 " gives 3, while "3 kg"
        // gives false.
        out = Text(v).trimmed().toDouble(&ok);
        return ok;
    }
    default:
        return false;
    }
}

//! Days from a date value: a number as it is, text read as a date.
bool Days(sqlite3_value *v, double &out)
{
    // Text is tried as a date first, so "2003-01-13" becomes that day; text that matches no date
    // form, such as "12.5", falls through to Number and counts as days.
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        const QString text = Text(v);
        if (ParseAccessDateText(text, out))
            return true;
    }
    return Number(v, out);
}

bool IsIntegral(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_INTEGER;
}

//! Round half to even, as Access rounds in CInt, CLng, CCur and Round.
double BankersRound(double x)
{
    const double r = std::round(x);
    // A tie is a fractional part of exactly one half, which is sent to the even neighbour by
    // halving: 2.5 gives 2*round(1.25) = 2, 3.5 gives 2*round(1.75) = 4, -2.5 gives -2; any other
    // value keeps std::round's result.
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return 2.0 * std::round(x / 2.0);
    return r;
}

// A day and its time in whole seconds; after Split, Seconds lies in 0..86399, and an invalid Date
// marks a day number that could not be split.
struct TDayTime {
    QDate Date;
    int Seconds = 0;
};

//! A day number as a day and the seconds into it (Access's date functions count whole seconds).
TDayTime Split(double days)
{
    QDate date;
    int ms = 0;
    // A failed split returns the default TDayTime, whose QDate is invalid; SecondsStamp checks for
    // that.
    if (!SplitAccessDayNumber(days, date, ms))
        return {};
    // Milliseconds round to the nearest second; 86399600 ms rounds to 86400 s, which the next line
    // carries into 00:00:00 of the following day, so Seconds never reaches a full day.
    const int seconds = (ms + 500) / 1000;
    if (seconds == 86400)
        return {date.addDays(1), 0};
    return {date, seconds};
}

//! A day and a count of seconds from its midnight (any sign, any size) as a day number.
double Join(const QDate &date, qint64 seconds)
{
    QDate d = date;
    // C++ division truncates toward zero, so a negative count leaves a negative remainder that the
    // next lines borrow from the day before: -3600 s gives 0 whole days and remainder -3600, then
    // 82800 s (23:00) on the previous day.
    d = d.addDays(seconds / 86400);
    seconds %= 86400;
    if (seconds < 0) {
        seconds += 86400;
        d = d.addDays(-1);
    }
    return AccessDayNumber(d, seconds * 1000);
}

//! Seconds on one scale for differences and sums of times.
qint64 AbsoluteSeconds(const TDayTime &t)
{
    // Julian day numbers run on across months and years, so hour, minute and second differences
    // between two times are plain subtractions of these totals.
    return t.Date.toJulianDay() * 86400 + t.Seconds;
}

QString NumberText(sqlite3_value *v)
{
    // Floats go through DoubleToText; integers, text and anything else through SQLite's own text
    // conversion.
    if (sqlite3_value_type(v) == SQLITE_FLOAT)
        return DoubleToText(sqlite3_value_double(v));
    return Text(v);
}

//! The parts of a day number to the nearest second, as the date functions show them.
TTimeStamp SecondsStamp(double days)
{
    // Uses Split, so the parts are rounded to the nearest second; an unsplittable day number
    // returns the stamp untouched.
    const TDayTime t = Split(days);
    TTimeStamp s;
    if (!t.Date.isValid())
        return s;
    s.Year = t.Date.year();
    s.Month = t.Date.month();
    s.Day = t.Date.day();
    s.Hour = t.Seconds / 3600;
    s.Minute = t.Seconds / 60 % 60;
    s.Second = t.Seconds % 60;
    return s;
}

QString DateText(double days)
{
    const TTimeStamp s = SecondsStamp(days);
    const QString date = QString::asprintf("%04d-%02d-%02d", s.Year, s.Month, s.Day);
    const QString time = QString::asprintf("%02d:%02d:%02d", s.Hour, s.Minute, s.Second);
    // Midnight is tested first, so midnight of any date, even 1899-12-30, prints as the date
    // alone; a nonzero time on 1899-12-30 prints as the time alone ("14:30:00"); anything else as
    // "2003-01-13 14:30:00".
    if (s.Hour == 0 && s.Minute == 0 && s.Second == 0)
        return date;
    if (s.Year == 1899 && s.Month == 12 && s.Day == 30)
        return time;
    return date + QLatin1Char(' ') + time;
}

// Each SQL-callable function shares SQLite's scalar-function signature; UNUSED_ARGS silences argc
// in functions that never read it.
#define ACC_FN(name) void name(sqlite3_context *ctx, int argc, sqlite3_value **argv)
#define UNUSED_ARGS (void)argc

void TypeMismatch(sqlite3_context *ctx, const char *function)
{
    // A length of -1 tells SQLite the message ends at its NUL; SQLite keeps its own copy, so the
    // local QByteArray may go away afterwards.
    const QByteArray message = QByteArray("Type mismatch in ") + function;
    sqlite3_result_error(ctx, message.constData(), -1);
}

//! Runs fn on the numeric first argument; NULL stays NULL.
template <typename Fn>
void OnNumber(sqlite3_context *ctx, sqlite3_value *v, const char *name, Fn fn)
{
    // NULL input gives NULL without calling fn, and unconvertible input gives "Type mismatch in
    // <name>"; in every other case fn must set the result.
    if (IsNull(v)) {
        sqlite3_result_null(ctx);
        return;
    }
    double x = 0;
    if (!Number(v, x)) {
        TypeMismatch(ctx, name);
        return;
    }
    fn(x);
}

template <typename Fn>
void OnDate(sqlite3_context *ctx, sqlite3_value *v, const char *name, Fn fn)
{
    if (IsNull(v)) {
        sqlite3_result_null(ctx);
        return;
    }
    double d = 0;
    if (!Days(v, d)) {
        TypeMismatch(ctx, name);
        return;
    }
    // The date is split to whole seconds before fn sees it, so a value less than half a second
    // before midnight counts as 00:00:00 of the next day.
    fn(Split(d));
}

// ---- operators -------------------------------------------------------------------------

ACC_FN(Concat)
{
    UNUSED_ARGS;
    // The & operator yields NULL only when both sides are NULL; one NULL side counts as empty
    // text, so 'a' & NULL gives 'a'.
    if (IsNull(argv[0]) && IsNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString text;
    // Blobs are read as UTF-8 bytes; numbers go through NumberText, so floats take DoubleToText's
    // form.
    for (int i = 0; i < 2; ++i)
        if (!IsNull(argv[i]))
            text += sqlite3_value_type(argv[i]) == SQLITE_BLOB ? QString::fromUtf8(static_cast<const char *>(sqlite3_value_blob(argv[i])), sqlite3_value_bytes(argv[i]))
                                                                : NumberText(argv[i]);
    ResultText(ctx, text);
}

ACC_FN(DateToText)
{
    UNUSED_ARGS;
    double d = 0;
    // Input that is not a date is returned unchanged instead of failing.
    if (IsNull(argv[0]) || !Days(argv[0], d))
        return IsNull(argv[0]) ? sqlite3_result_null(ctx) : sqlite3_result_value(ctx, argv[0]);
    ResultText(ctx, DateText(d));
}

ACC_FN(BoolToText)
{
    UNUSED_ARGS;
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    double x = 0;
    // Text that is not a number, such as "yes", counts as False here rather than raising a type
    // mismatch.
    ResultText(ctx, Number(argv[0], x) && x != 0 ? QStringLiteral("True") : QStringLiteral("False"));
}

ACC_FN(Divide)
{
    UNUSED_ARGS;
    if (IsNull(argv[0]) || IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    double a = 0, b = 0;
    if (!Number(argv[0], a) || !Number(argv[1], b))
        return TypeMismatch(ctx, "/");
    // Any zero divisor fails, 0/0 included; the quotient is always a float, so 7/2 gives 3.5.
    if (b == 0)
        return sqlite3_result_error(ctx, "Division by zero", -1);
    sqlite3_result_double(ctx, a / b);
}

template <bool Modulo>
ACC_FN(IntegerOp)
{
    UNUSED_ARGS;
    if (IsNull(argv[0]) || IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    double a = 0, b = 0;
    if (!Number(argv[0], a) || !Number(argv[1], b))
        return TypeMismatch(ctx, Modulo ? "Mod" : "\\");
    const qint64 x = qint64(BankersRound(a));
    const qint64 y = qint64(BankersRound(b));
    if (y == 0)
        return sqlite3_result_error(ctx, "Division by zero", -1);
    sqlite3_result_int64(ctx, Modulo ? x % y : x / y);
}

ACC_FN(Power)
{
    UNUSED_ARGS;
    if (IsNull(argv[0]) || IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    double a = 0, b = 0;
    if (!Number(argv[0], a) || !Number(argv[1], b))
        return TypeMismatch(ctx, "^");
    sqlite3_result_double(ctx, std::pow(a, b));
}

// ---- LIKE ------------------------------------------------------------------------------

struct TLikeToken {
    // Char is one literal character, Any a run of zero or more (* or %), One exactly one character
    // (? or _), Digit one decimal digit (#), and Set a bracketed list or range, negated by a
    // leading !.
    enum Kind : std::uint8_t { Char, Any, One, Digit, Set } Kind;
    QChar C;
    QString Chars;
    bool Negate = false;
};

std::vector<TLikeToken> CompileLike(const QString &pattern)
{
    std::vector<TLikeToken> tokens;
    // The pattern is case-folded here and the value in MatchLike, so matching ignores case: "AB*"
    // matches "abc".
    const QString p = pattern.toCaseFolded();
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        TLikeToken t{TLikeToken::Char, c, {}, false};
        if (c == QLatin1Char('*') || c == QLatin1Char('%'))
            t.Kind = TLikeToken::Any;
        else if (c == QLatin1Char('?') || c == QLatin1Char('_'))
            t.Kind = TLikeToken::One;
        else if (c == QLatin1Char('#'))
            t.Kind = TLikeToken::Digit;
        else if (c == QLatin1Char('[')) {
            // An unmatched [ stays a literal Char token '[' and scanning goes on with the next
            // character.
            const qsizetype end = p.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0) {
                tokens.push_back(t);
                continue;
            }
            // i jumps to the closing bracket so the loop resumes after it; "[]" gives an empty set
            // that no character matches.
            QString inside = p.mid(i + 1, end - i - 1);
            i = end;
            if (inside.size() == 1) {
                // [*], [?], [#] stand for the character itself.
                t.C = inside[0];
                tokens.push_back(t);
                continue;
            }
            t.Kind = TLikeToken::Set;
            if (inside.startsWith(QLatin1Char('!'))) {
                t.Negate = true;
                inside.remove(0, 1);
            }
            for (qsizetype k = 0; k < inside.size(); ++k) {
                // A dash between two characters expands to every character of that range: "[a-c]"
                // adds a, b and c, while a dash at either end, as in "[a-]" or "[-a]", is taken
                // literally.
                if (k + 2 < inside.size() && inside[k + 1] == QLatin1Char('-')) {
                    for (char16_t x = inside[k].unicode(); x <= inside[k + 2].unicode(); ++x)
                        t.Chars += QChar(x);
                    k += 2;
                } else {
                    t.Chars += inside[k];
                }
            }
        }
        tokens.push_back(t);
    }
    return tokens;
}

bool MatchOne(const TLikeToken &t, QChar c)
{
    switch (t.Kind) {
    case TLikeToken::Char:
        return t.C == c;
    case TLikeToken::One:
        return true;
    case TLikeToken::Digit:
        return c.isDigit();
    case TLikeToken::Set:
        return t.Chars.contains(c) != t.Negate;
    case TLikeToken::Any:
        break;
    }
    return false;
}

bool MatchLike(const std::vector<TLikeToken> &tokens, const QString &value)
{
    const QString v = value.toCaseFolded();
    // Wildcard matching with one backtrack point: starToken and starValue remember the latest Any
    // and where in the value it began, and on a mismatch that Any takes one more character and
    // matching resumes after it.
    size_t t = 0;
    qsizetype i = 0;
    size_t starToken = size_t(-1);
    qsizetype starValue = 0;
    while (i < v.size()) {
        if (t < tokens.size() && tokens[t].Kind == TLikeToken::Any) {
            starToken = t++;
            starValue = i;
        } else if (t < tokens.size() && MatchOne(tokens[t], v[i])) {
            ++t;
            ++i;
        } else if (starToken != size_t(-1)) {
            // Example: "*b" on "abb": 'a' fails against b, so the Any takes "a"; b matches at
            // index 1 but the value goes on, so the Any takes "ab" and b matches the last
            // character.
            t = starToken + 1;
            i = ++starValue;
        } else {
            return false;
        }
    }
    // Trailing Any tokens match the empty rest, so "abc*" matches "abc"; any other token left over
    // means the value ran out too soon.
    while (t < tokens.size() && tokens[t].Kind == TLikeToken::Any)
        ++t;
    return t == tokens.size();
}

void FreeLike(void *p)
{
    delete static_cast<std::vector<TLikeToken> *>(p);
}

ACC_FN(Like)
{
    UNUSED_ARGS;
    if (IsNull(argv[0]) || IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    // The compiled pattern is cached as SQLite auxiliary data on argument 1, so a constant pattern
    // is compiled once rather than per row; SQLite may drop it at any time, freeing it with
    // FreeLike.
    auto *tokens = static_cast<std::vector<TLikeToken> *>(sqlite3_get_auxdata(ctx, 1));
    if (!tokens) {
        tokens = new std::vector<TLikeToken>(CompileLike(NumberText(argv[1])));
        // sqlite3_set_auxdata may call FreeLike on the pointer at once, so it is read back instead
        // of reused; a null read-back means the pattern is compiled for this row only.
        sqlite3_set_auxdata(ctx, 1, tokens, FreeLike);
        tokens = static_cast<std::vector<TLikeToken> *>(sqlite3_get_auxdata(ctx, 1));
        if (!tokens)
            return sqlite3_result_int(ctx, MatchLike(CompileLike(NumberText(argv[1])), NumberText(argv[0])) ? 1 : 0);
    }
    sqlite3_result_int(ctx, MatchLike(*tokens, NumberText(argv[0])) ? 1 : 0);
}

// ---- text ------------------------------------------------------------------------------

template <typename Fn>
void OnText(sqlite3_context *ctx, sqlite3_value *v, Fn fn)
{
    if (IsNull(v))
        return sqlite3_result_null(ctx);
    // Numbers become text first, so Len(123) is 3.
    fn(NumberText(v));
}

bool Count(sqlite3_context *ctx, sqlite3_value *v, const char *name, qint64 &out)
{
    double x = 0;
    if (!Number(v, x)) {
        TypeMismatch(ctx, name);
        return false;
    }
    // Counts round half to even, so Left(s, 2.5) takes 2 characters; a negative count fails as an
    // invalid procedure call and a non-number as a type mismatch.
    out = qint64(BankersRound(x));
    if (out < 0) {
        sqlite3_result_error(ctx, (QByteArray("Invalid procedure call: negative length in ") + name).constData(), -1);
        return false;
    }
    return true;
}

ACC_FN(Len)
{
    UNUSED_ARGS;
    OnText(ctx, argv[0], [&](const QString &s) { sqlite3_result_int64(ctx, s.size()); });
}

ACC_FN(Left)
{
    UNUSED_ARGS;
    qint64 n = 0;
    // NULL text gives NULL whatever the count; a NULL count with non-NULL text is a type mismatch.
    // When Count fails it has already set its error, so only the NULL-count case still needs one.
    if (!IsNull(argv[0]) && (IsNull(argv[1]) || !Count(ctx, argv[1], "Left", n)))
        return IsNull(argv[1]) ? TypeMismatch(ctx, "Left") : void();
    // QString::left clamps to the text's length, so Left("abc", 10) gives "abc"; Right behaves the
    // same way.
    OnText(ctx, argv[0], [&](const QString &s) { ResultText(ctx, s.left(n)); });
}

ACC_FN(Right)
{
    UNUSED_ARGS;
    qint64 n = 0;
    if (!IsNull(argv[0]) && (IsNull(argv[1]) || !Count(ctx, argv[1], "Right", n)))
        return IsNull(argv[1]) ? TypeMismatch(ctx, "Right") : void();
    OnText(ctx, argv[0], [&](const QString &s) { ResultText(ctx, s.right(n)); });
}

ACC_FN(Mid)
{
    // length -1 means the rest of the text, which QString::mid accepts; it stays -1 when the third
    // argument is absent or NULL.
    qint64 start = 0, length = -1;
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (!Count(ctx, argv[1], "Mid", start))
        return;
    if (start < 1)
        return sqlite3_result_error(ctx, "Invalid procedure call: Mid starts before the first character", -1);
    if (argc > 2 && !IsNull(argv[2]) && !Count(ctx, argv[2], "Mid", length))
        return;
    // Positions count from 1 here and from 0 in QString: Mid("abcdef", 2, 3) calls mid(1, 3) and
    // gives "bcd"; a start past the end gives empty text.
    OnText(ctx, argv[0], [&](const QString &s) { ResultText(ctx, s.mid(start - 1, length)); });
}

ACC_FN(InStr)
{
    // InStr([start, ]text, sought[, compare]): the position of sought, 0 when absent.
    int at = 0;
    qint64 start = 1;
    // With three or four arguments the first is the start position; with two, argv[0] is the text
    // and the search starts at 1.
    if (argc >= 3) {
        if (IsNull(argv[0]))
            return TypeMismatch(ctx, "InStr");
        if (!Count(ctx, argv[0], "InStr", start))
            return;
        at = 1;
    }
    bool binary = false;
    if (argc == 4) {
        double mode = 0;
        // Only a compare argument that is a number equal to 0 makes the search case-sensitive; 1,
        // NULL or anything else ignores case.
        binary = Number(argv[3], mode) && mode == 0;
    }
    if (IsNull(argv[at]) || IsNull(argv[at + 1]))
        return sqlite3_result_null(ctx);
    const QString text = NumberText(argv[at]);
    const QString sought = NumberText(argv[at + 1]);
    if (start < 1)
        return sqlite3_result_error(ctx, "Invalid procedure call: InStr starts before the first character", -1);
    // Example: InStr(2, "abcabc", "B") searches from index 1 ignoring case, finds index 1 and
    // returns 2; a miss returns 0.
    const qsizetype found = text.indexOf(sought, start - 1, binary ? Qt::CaseSensitive : Qt::CaseInsensitive);
    sqlite3_result_int64(ctx, found < 0 ? 0 : found + 1);
}

ACC_FN(UCase)
{
    UNUSED_ARGS;
    OnText(ctx, argv[0], [&](const QString &s) { ResultText(ctx, s.toUpper()); });
}

ACC_FN(LCase)
{
    UNUSED_ARGS;
    OnText(ctx, argv[0], [&](const QString &s) { ResultText(ctx, s.toLower()); });
}

template <bool Front, bool Back>
ACC_FN(Trim)
{
    UNUSED_ARGS;
    OnText(ctx, argv[0], [&](const QString &s) {
        qsizetype b = 0, e = s.size();
        // Only the space character is trimmed; tabs and other blanks stay.
        while (Front && b < e && s[b] == QLatin1Char(' '))
            ++b;
        while (Back && e > b && s[e - 1] == QLatin1Char(' '))
            --e;
        ResultText(ctx, s.mid(b, e - b));
    });
}

ACC_FN(Replace)
{
    UNUSED_ARGS;
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    QString s = NumberText(argv[0]);
    const QString find = IsNull(argv[1]) ? QString() : NumberText(argv[1]);
    // An empty or NULL search text leaves the text unchanged; a NULL replacement deletes each
    // occurrence. The search is case-sensitive, QString::replace's default.
    if (!find.isEmpty())
        s.replace(find, IsNull(argv[2]) ? QString() : NumberText(argv[2]));
    ResultText(ctx, s);
}

ACC_FN(Space)
{
    UNUSED_ARGS;
    qint64 n = 0;
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (!Count(ctx, argv[0], "Space", n))
        return;
    // Refused before it is made: the query engine's memory ceiling bounds the longest text.
    if (n > sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1))
        return sqlite3_result_error_toobig(ctx);
    ResultText(ctx, QString(n, QLatin1Char(' ')));
}

ACC_FN(Chr)
{
    UNUSED_ARGS;
    // The cast truncates toward zero rather than rounding, and the result is one UTF-16 code unit:
    // Chr(65.9) gives "A".
    OnNumber(ctx, argv[0], "Chr", [&](double x) { ResultText(ctx, QString(QChar(char16_t(qint64(x))))); });
}

ACC_FN(Asc)
{
    UNUSED_ARGS;
    OnText(ctx, argv[0], [&](const QString &s) {
        if (s.isEmpty())
            return sqlite3_result_error(ctx, "Invalid procedure call: Asc of empty text", -1);
        // The first UTF-16 code unit is returned: Asc("Abc") gives 65.
        sqlite3_result_int(ctx, s[0].unicode());
    });
}

// ---- Format ----------------------------------------------------------------------------

QString FormatDate(double days, QString format)
{
    // Times are taken to the nearest second through SecondsStamp before any part is printed.
    const TTimeStamp s = SecondsStamp(days);
    const QDate date(s.Year, s.Month, s.Day);
    const QString named = format.trimmed().toLower();
    // An empty format or "General Date" falls back to DateText's form; the other named formats
    // become patterns below and go through the same token loop.
    if (named.isEmpty() || named == QLatin1String("general date"))
        return DateText(days);
    if (named == QLatin1String("short date"))
        format = QStringLiteral("yyyy-mm-dd");
    else if (named == QLatin1String("medium date"))
        format = QStringLiteral("dd-mmm-yy");
    else if (named == QLatin1String("long date"))
        format = QStringLiteral("dddd, mmmm d, yyyy");
    else if (named == QLatin1String("long time"))
        format = QStringLiteral("hh:nn:ss");
    else if (named == QLatin1String("medium time"))
        format = QStringLiteral("hh:nn AM/PM");
    else if (named == QLatin1String("short time"))
        format = QStringLiteral("hh:nn");
    static const char *months[] = {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"};
    static const char *weekdays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    // This is decided once for the whole format: any AM/PM or A/P anywhere makes every h print 1
    // to 12, with hour 0 shown as 12.
    const bool twelve = format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) || format.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i].toLower();
        qsizetype run = 1;
        // run counts repeats of the same letter, ignoring case, so "yyyy" is one token of run 4
        // and "MMM" one of run 3.
        while (i + run < format.size() && format[i + run].toLower() == c)
            ++run;
        const auto num = [](int v, int width) { return QString::number(v).rightJustified(width, QLatin1Char('0')); };
        // AM/PM and A/P are matched before letter runs, so their a, m and p are never read as
        // month or minute tokens; their output is always upper case.
        if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += s.Hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += 5;
            continue;
        }
        if (format.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += s.Hour < 12 ? QStringLiteral("A") : QStringLiteral("P");
            i += 3;
            continue;
        }
        // Quoted text is copied without its quotes; an unclosed quote copies the rest of the
        // format.
        if (c == QLatin1Char('"')) {
            const qsizetype end = format.indexOf(QLatin1Char('"'), i + 1);
            out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < format.size()) {
            out += format[i + 1];
            i += 2;
            continue;
        }
        if (c == QLatin1Char('y')) {
            // A run of three or more y prints four digits, yy two (2003 gives "03"), and a single
            // y the day of the year.
            out += run >= 3 ? num(s.Year, 4) : run == 2 ? num(s.Year % 100, 2) : QString::number(date.dayOfYear());
        } else if (c == QLatin1Char('m') && (afterHour || (run <= 2 && format.mid(i + run).trimmed().startsWith(QLatin1Char(':'))))) {
            // An m run means minutes right after an hour token, or when it is one or two letters
            // followed (past blanks) by a colon: minutes in "hh:mm" and "mm:ss", the month in
            // "mm/dd". A longer run is cut to two and the rest is read again as a new token.
            out += num(s.Minute, run >= 2 ? 2 : 1);
            run = std::min<qsizetype>(run, 2);
        } else if (c == QLatin1Char('m')) {
            // mmmm prints the full English month name, mmm its first three letters, m and mm the
            // month number with one or two digits.
            out += run >= 4 ? QString::fromLatin1(months[s.Month - 1]) : run == 3 ? QString::fromLatin1(months[s.Month - 1]).left(3) : num(s.Month, int(run));
        } else if (c == QLatin1Char('d')) {
            // dddd and ddd give the English weekday or its first three letters; QDate::dayOfWeek
            // runs 1 (Monday) to 7, the order of weekdays[].
            out += run >= 4 ? QString::fromLatin1(weekdays[date.dayOfWeek() - 1]) : run == 3 ? QString::fromLatin1(weekdays[date.dayOfWeek() - 1]).left(3) : num(s.Day, int(run));
        } else if (c == QLatin1Char('h')) {
            int hour = s.Hour;
            if (twelve)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            out += num(hour, run >= 2 ? 2 : 1);
        } else if (c == QLatin1Char('n')) {
            out += num(s.Minute, run >= 2 ? 2 : 1);
        } else if (c == QLatin1Char('s')) {
            out += num(s.Second, run >= 2 ? 2 : 1);
        } else if (c == QLatin1Char('q')) {
            out += QString::number((s.Month - 1) / 3 + 1);
            // run is reset to 1, so "qq" prints the quarter twice (May gives "22").
            run = 1;
        } else if (c == QLatin1Char('w')) {
            // ww is the week of the year, weeks starting on Sunday and week 1 holding January 1:
            // in 2003, whose January 1 has dayOfWeek 3, January 5 gives (5 + 3 - 1) / 7 + 1 = 2. A
            // single w is the weekday, 1 (Sunday) to 7 (Saturday).
            out += run >= 2 ? QString::number((date.dayOfYear() + QDate(s.Year, 1, 1).dayOfWeek() % 7 - 1) / 7 + 1) : QString::number(date.dayOfWeek() % 7 + 1);
        } else {
            // Any other run, such as separators "/", "-", ":" or unknown letters, is copied as it
            // stands.
            out += format.mid(i, run);
        }
        // afterHour survives non-letters, so the ':' in "hh:mm" keeps the link between hour and
        // minutes, while any other letter breaks it.
        if (c == QLatin1Char('h'))
            afterHour = true;
        else if (c.isLetter())
            afterHour = false;
        i += run;
    }
    return out;
}

QString FormatNumber(double x, QString format)
{
    // Named formats either answer directly or become a custom pattern; "Currency" always uses "$"
    // with comma grouping and a point for decimals.
    const QString named = format.trimmed().toLower();
    if (named.isEmpty() || named == QLatin1String("general number"))
        return DoubleToText(x);
    if (named == QLatin1String("currency"))
        format = QStringLiteral("$#,##0.00");
    else if (named == QLatin1String("fixed"))
        format = QStringLiteral("0.00");
    else if (named == QLatin1String("standard"))
        format = QStringLiteral("#,##0.00");
    else if (named == QLatin1String("percent"))
        format = QStringLiteral("0.00%");
    else if (named == QLatin1String("scientific"))
        return QString::number(x, 'E', 2);
    else if (named == QLatin1String("yes/no"))
        return x != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    else if (named == QLatin1String("true/false"))
        return x != 0 ? QStringLiteral("True") : QStringLiteral("False");
    else if (named == QLatin1String("on/off"))
        return x != 0 ? QStringLiteral("On") : QStringLiteral("Off");
    // A second section, when there is one, formats negative numbers (without their sign).
    const QStringList sections = format.split(QLatin1Char(';'));
    // With a non-empty second section, x is made positive and the section supplies its own marks:
    // -5 with "0;(0)" gives "(5)".
    bool negative = x < 0;
    QString section = sections[0];
    if (negative && sections.size() > 1 && !sections[1].isEmpty()) {
        section = sections[1];
        x = -x;
        negative = false;
    }
    QString prefix, suffix, pattern;
    bool inNumber = false, done = false;
    // The section splits into prefix, digit pattern and suffix: the placeholders 0 # . , form the
    // pattern until the first literal after them, and from then on everything is suffix text.
    // "$#,##0.00 USD" gives prefix "$", pattern "#,##0.00" and suffix " USD".
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        QString literal;
        if (c == QLatin1Char('"')) {
            const qsizetype end = section.indexOf(QLatin1Char('"'), i + 1);
            literal = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            i = end < 0 ? section.size() : end;
        } else if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            literal = section[++i];
        } else if (!done && QStringLiteral("0#.,").contains(c)) {
            inNumber = true;
            pattern += c;
            continue;
        } else {
            literal = c;
        }
        if (inNumber)
            done = true;
        (done ? suffix : prefix) += literal;
    }
    // A % in the literal text scales x by 100 before rounding, so 0.125 with "0.00%" gives
    // "12.50%".
    if ((prefix + suffix).contains(QLatin1Char('%')))
        x *= 100;
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? pattern : pattern.left(point);
    const QString fraction = point < 0 ? QString() : pattern.mid(point + 1);
    // Each 0 or # after the point allows one decimal and only 0s force them, so "0.0#" shows one
    // or two decimals; likewise only 0s before the point force leading digits.
    const int maxDecimals = int(fraction.count(QLatin1Char('0')) + fraction.count(QLatin1Char('#')));
    const int minDecimals = int(fraction.count(QLatin1Char('0')));
    const int minWhole = int(whole.count(QLatin1Char('0')));
    // Format rounds halves away from zero.
    const double scale = std::pow(10.0, maxDecimals);
    // Rounding works on the magnitude, the sign coming back later from negative; std::round breaks
    // ties away from zero, unlike BankersRound.
    const double rounded = std::round(std::fabs(x) * scale) / scale;
    QString digits = QString::number(rounded, 'f', maxDecimals);
    QString intPart = digits.section(QLatin1Char('.'), 0, 0);
    QString fracPart = digits.section(QLatin1Char('.'), 1);
    // Optional decimals are dropped when they are trailing zeros: 3.1 with "0.##" first formats as
    // "3.10", then loses one zero to give "3.1".
    while (fracPart.size() > minDecimals && fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);
    // With no 0 before the point a zero whole part disappears: 0.5 with "#.##" gives ".5".
    if (intPart == QLatin1String("0") && minWhole == 0)
        intPart.clear();
    intPart = intPart.rightJustified(minWhole, QLatin1Char('0'));
    // One comma anywhere in the whole part turns on grouping, inserted from the right: "1234567"
    // becomes "1234,567", then "1,234,567".
    if (whole.contains(QLatin1Char(','))) {
        for (qsizetype at = intPart.size() - 3; at > 0; at -= 3)
            intPart.insert(at, QLatin1Char(','));
    }
    QString number = intPart;
    // The point is written when decimals remain or the pattern forces some; "#." with no decimals
    // left prints no point.
    if (!fracPart.isEmpty() || (point >= 0 && minDecimals > 0))
        number += QLatin1Char('.') + fracPart;
    else if (point >= 0 && !fracPart.isEmpty())
        number += QLatin1Char('.') + fracPart;
    // The minus is dropped when the rounded magnitude is 0, so -0.004 with "0.00" gives "0.00"; it
    // goes before the prefix, so -3 as Currency gives "-$3.00".
    const bool showMinus = negative && rounded != 0;
    return (showMinus ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

ACC_FN(Format)
{
    UNUSED_ARGS;
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QString format = IsNull(argv[1]) ? QString() : Text(argv[1]);
    // A nonzero flag forces the date path whatever the format.
    const bool dateArgument = sqlite3_value_int(argv[2]) != 0;
    static const QRegularExpression dateTokens(QStringLiteral(R"((yy|mm|dd|hh|nn|ss|q|date|time))"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression numberTokens(QStringLiteral(R"([0#])"));
    // Without the flag, a format is a date format when it holds a date token (yy, mm, dd, hh, nn,
    // ss, q, date or time, any case) and no 0 or #: "dd/mm/yyyy" and "Long Date" take the date
    // path, "0.00" and "General Number" the number path.
    const bool asDate = dateArgument || (format.contains(dateTokens) && !format.contains(numberTokens) && format.trimmed().compare(QLatin1String("general number"), Qt::CaseInsensitive) != 0);
    if (asDate) {
        double d = 0;
        // A value that cannot be read as a date comes back as its own text instead of an error; a
        // non-number on the number path is handled the same way.
        if (!Days(argv[0], d))
            return ResultText(ctx, NumberText(argv[0]));
        return ResultText(ctx, FormatDate(d, format));
    }
    double x = 0;
    if (!Number(argv[0], x))
        return ResultText(ctx, NumberText(argv[0]));
    // An empty format gives the value's plain text, so Format(12) is "12".
    if (format.isEmpty())
        return ResultText(ctx, NumberText(argv[0]));
    ResultText(ctx, FormatNumber(x, format));
}

// ---- dates -----------------------------------------------------------------------------

template <int Part>
ACC_FN(DatePartOf)
{
    UNUSED_ARGS;
    static const char *names[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
    OnDate(ctx, argv[0], names[Part], [&](const TDayTime &t) {
        // All six parts are computed and Part picks one; Seconds has already been rounded by
        // Split.
        const int values[] = {t.Date.year(), t.Date.month(), t.Date.day(), t.Seconds / 3600, t.Seconds / 60 % 60, t.Seconds % 60};
        sqlite3_result_int(ctx, values[Part]);
    });
}

//! 1 for the first day of the week (Sunday unless firstDay says otherwise: 1 Sunday … 7 Saturday).
int WeekdayOf(const QDate &date, int firstDay)
{
    // Qt numbers Monday 1 to Sunday 7; % 7 + 1 turns that into Sunday 1 to Saturday 7, and the
    // shift by firstDay makes the chosen day 1: a Monday is 2 with firstDay 1 and 1 with firstDay
    // 2.
    const int sundayBased = date.dayOfWeek() % 7 + 1;
    return (sundayBased - firstDay + 7) % 7 + 1;
}

int FirstDay(int argc, sqlite3_value **argv, int at)
{
    double f = 1;
    // A missing, NULL, non-numeric or out-of-range argument falls back to 1 (Sunday); fractions
    // truncate, so 2.9 means 2, Monday.
    if (argc > at && !IsNull(argv[at]) && Number(argv[at], f) && f >= 1 && f <= 7)
        return int(f);
    return 1;
}

ACC_FN(Weekday)
{
    const int first = FirstDay(argc, argv, 1);
    OnDate(ctx, argv[0], "Weekday", [&](const TDayTime &t) { sqlite3_result_int(ctx, WeekdayOf(t.Date, first)); });
}

ACC_FN(DateSerial)
{
    UNUSED_ARGS;
    double y = 0, m = 0, d = 0;
    if (IsNull(argv[0]) || IsNull(argv[1]) || IsNull(argv[2]))
        return sqlite3_result_null(ctx);
    if (!Number(argv[0], y) || !Number(argv[1], m) || !Number(argv[2], d))
        return TypeMismatch(ctx, "DateSerial");
    int year = int(BankersRound(y));
    // Years 0-29 become 2000-2029 and 30-99 become 1930-1999; other years are kept.
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    // Starting from January 1 and adding months, then days, lets month and day overflow or
    // underflow: DateSerial(2003, 14, 1) is 2004-02-01 and DateSerial(2003, 3, 0) is 2003-02-28.
    // Starting on the 1st keeps addMonths from clamping a day.
    const QDate date = QDate(year, 1, 1).addMonths(int(BankersRound(m)) - 1).addDays(qint64(BankersRound(d)) - 1);
    if (!date.isValid())
        return sqlite3_result_error(ctx, "DateSerial: the date is out of range", -1);
    sqlite3_result_double(ctx, Join(date, 0));
}

ACC_FN(TimeSerial)
{
    UNUSED_ARGS;
    double h = 0, m = 0, s = 0;
    if (IsNull(argv[0]) || IsNull(argv[1]) || IsNull(argv[2]))
        return sqlite3_result_null(ctx);
    if (!Number(argv[0], h) || !Number(argv[1], m) || !Number(argv[2], s))
        return TypeMismatch(ctx, "TimeSerial");
    const qint64 seconds = qint64(BankersRound(h)) * 3600 + qint64(BankersRound(m)) * 60 + qint64(BankersRound(s));
    // The result is a fraction of a day and is not wrapped into one day: TimeSerial(25, 0, 0)
    // gives 90000/86400, about 1.0417, and negative totals give negative values.
    sqlite3_result_double(ctx, double(seconds) / 86400.0);
}

QString Interval(sqlite3_value *v)
{
    // Intervals are compared trimmed and in lower case, so "YYYY" and " m " are accepted.
    return Text(v).trimmed().toLower();
}

ACC_FN(DateAdd)
{
    UNUSED_ARGS;
    if (IsNull(argv[1]) || IsNull(argv[2]))
        return sqlite3_result_null(ctx);
    double count = 0, days = 0;
    if (!Number(argv[1], count) || !Days(argv[2], days))
        return TypeMismatch(ctx, "DateAdd");
    const qint64 n = qint64(BankersRound(count));
    const QString interval = Interval(argv[0]);
    // The time of day is kept apart in seconds so hour, minute and second steps may overflow it;
    // Join then moves whole days into the date: 23:00 plus 2 "h" is 90000 s, which becomes 01:00
    // of the next day.
    TDayTime t = Split(days);
    qint64 seconds = t.Seconds;
    // Year, quarter and month steps use QDate::addYears and addMonths, which use the month's last
    // day when the day does not exist, so January 31 plus one "m" gives the end of February; "y",
    // "d" and "w" all step by days, "ww" by weeks.
    if (interval == QLatin1String("yyyy"))
        t.Date = t.Date.addYears(int(n));
    else if (interval == QLatin1String("q"))
        t.Date = t.Date.addMonths(int(n * 3));
    else if (interval == QLatin1String("m"))
        t.Date = t.Date.addMonths(int(n));
    else if (interval == QLatin1String("y") || interval == QLatin1String("d") || interval == QLatin1String("w"))
        t.Date = t.Date.addDays(n);
    else if (interval == QLatin1String("ww"))
        t.Date = t.Date.addDays(n * 7);
    else if (interval == QLatin1String("h"))
        seconds += n * 3600;
    else if (interval == QLatin1String("n"))
        seconds += n * 60;
    else if (interval == QLatin1String("s"))
        seconds += n;
    else
        return sqlite3_result_error(ctx, "DateAdd: unknown interval", -1);
    sqlite3_result_double(ctx, Join(t.Date, seconds));
}

ACC_FN(DateDiff)
{
    if (IsNull(argv[1]) || IsNull(argv[2]))
        return sqlite3_result_null(ctx);
    double d1 = 0, d2 = 0;
    if (!Days(argv[1], d1) || !Days(argv[2], d2))
        return TypeMismatch(ctx, "DateDiff");
    const QString interval = Interval(argv[0]);
    const TDayTime a = Split(d1);
    const TDayTime b = Split(d2);
    qint64 result = 0;
    // Calendar intervals count boundaries crossed, not elapsed spans: "yyyy" from 2003-12-31 to
    // 2004-01-01 is 1, and "m" from January 31 to February 1 is 1; a later first date gives a
    // negative result.
    if (interval == QLatin1String("yyyy"))
        result = b.Date.year() - a.Date.year();
    else if (interval == QLatin1String("q"))
        result = (b.Date.year() * 4 + (b.Date.month() - 1) / 3) - (a.Date.year() * 4 + (a.Date.month() - 1) / 3);
    else if (interval == QLatin1String("m"))
        result = (b.Date.year() * 12 + b.Date.month()) - (a.Date.year() * 12 + a.Date.month());
    else if (interval == QLatin1String("y") || interval == QLatin1String("d"))
        result = a.Date.daysTo(b.Date);
    else if (interval == QLatin1String("w"))
        result = a.Date.daysTo(b.Date) / 7;
    else if (interval == QLatin1String("ww")) {
        const int first = FirstDay(argc, argv, 3);
        // For "ww" both dates move back to the start of their week by firstDay and the whole weeks
        // between those starts are counted, whereas "w" truncates the elapsed days to whole weeks.
        const QDate wa = a.Date.addDays(-(WeekdayOf(a.Date, first) - 1));
        const QDate wb = b.Date.addDays(-(WeekdayOf(b.Date, first) - 1));
        result = wa.daysTo(wb) / 7;
    } else if (interval == QLatin1String("h"))
        result = AbsoluteSeconds(b) / 3600 - AbsoluteSeconds(a) / 3600;
    else if (interval == QLatin1String("n"))
        result = AbsoluteSeconds(b) / 60 - AbsoluteSeconds(a) / 60;
    else if (interval == QLatin1String("s"))
        result = AbsoluteSeconds(b) - AbsoluteSeconds(a);
    else
        return sqlite3_result_error(ctx, "DateDiff: unknown interval", -1);
    // Hours and minutes also count boundaries, since each total is divided down before
    // subtracting: 10:59 to 11:01 gives 1 for "h" and 2 for "n".
    sqlite3_result_int64(ctx, result);
}

ACC_FN(DatePart)
{
    if (IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    double d = 0;
    if (!Days(argv[1], d))
        return TypeMismatch(ctx, "DatePart");
    const QString interval = Interval(argv[0]);
    const TDayTime t = Split(d);
    // Here the first-day argument is the third one (index 2); DateDiff reads it at index 3, after
    // its two dates.
    const int first = FirstDay(argc, argv, 2);
    int result = 0;
    if (interval == QLatin1String("yyyy"))
        result = t.Date.year();
    else if (interval == QLatin1String("q"))
        result = (t.Date.month() - 1) / 3 + 1;
    else if (interval == QLatin1String("m"))
        result = t.Date.month();
    else if (interval == QLatin1String("y"))
        result = t.Date.dayOfYear();
    else if (interval == QLatin1String("d"))
        result = t.Date.day();
    else if (interval == QLatin1String("w"))
        result = WeekdayOf(t.Date, first);
    else if (interval == QLatin1String("ww")) {
        // Week 1 is the week of January 1.
        const QDate jan1(t.Date.year(), 1, 1);
        // January 1's weekday offsets the day count so each week start begins a new number: in
        // 2003, January 1 is weekday 4 from Sunday, and January 5 gives (4 + 4 - 1) / 7 + 1 = 2.
        result = int((t.Date.dayOfYear() - 1 + WeekdayOf(jan1, first) - 1) / 7 + 1);
    } else if (interval == QLatin1String("h"))
        result = t.Seconds / 3600;
    else if (interval == QLatin1String("n"))
        result = t.Seconds / 60 % 60;
    else if (interval == QLatin1String("s"))
        result = t.Seconds % 60;
    else
        return sqlite3_result_error(ctx, "DatePart: unknown interval", -1);
    sqlite3_result_int(ctx, result);
}

template <int Which>
ACC_FN(Clock)
{
    UNUSED_ARGS;
    (void)argv;
    // Local wall-clock time; these three are registered as non-deterministic, so SQLite does not
    // treat repeated calls as one value.
    const QDateTime now = QDateTime::currentDateTime();
    // Milliseconds are truncated to whole seconds; Which 0 gives today at midnight, 1 today with
    // the time, 2 the time alone as a fraction of a day.
    const int seconds = now.time().msecsSinceStartOfDay() / 1000;
    if (Which == 0)
        sqlite3_result_double(ctx, Join(now.date(), 0));
    else if (Which == 1)
        sqlite3_result_double(ctx, Join(now.date(), seconds));
    else
        sqlite3_result_double(ctx, double(seconds) / 86400.0);
}

template <bool DateOnly>
ACC_FN(CDate)
{
    UNUSED_ARGS;
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    double d = 0;
    if (!Days(argv[0], d))
        return TypeMismatch(ctx, DateOnly ? "DateValue" : "CDate");
    // DateValue keeps only the date of the split value, which Split has rounded to the nearest
    // second.
    if (DateOnly)
        d = Join(Split(d).Date, 0);
    sqlite3_result_double(ctx, d);
}

// ---- conversions and numbers -----------------------------------------------------------

ACC_FN(CStr)
{
    UNUSED_ARGS;
    OnText(ctx, argv[0], [&](const QString &s) { ResultText(ctx, s); });
}

ACC_FN(Str)
{
    UNUSED_ARGS;
    // Text not starting with '-' gets a leading space where a sign would stand, so Str(5) gives "
    // 5" and Str(-5) "-5".
    OnText(ctx, argv[0], [&](const QString &s) { ResultText(ctx, s.startsWith(QLatin1Char('-')) ? s : QLatin1Char(' ') + s); });
}

template <int Bits>
ACC_FN(CInteger)
{
    UNUSED_ARGS;
    OnNumber(ctx, argv[0], Bits == 16 ? "CInt" : "CLng", [&](double x) {
        const double r = BankersRound(x);
        // Limits are those of 16- and 32-bit signed integers, applied after rounding half to even:
        // CInt(32767.5) rounds to 32768 and overflows, while CInt(-32768.4) gives -32768.
        const double limit = Bits == 16 ? 32767.0 : 2147483647.0;
        if (r > limit || r < -limit - 1)
            return sqlite3_result_error(ctx, Bits == 16 ? "Overflow in CInt" : "Overflow in CLng", -1);
        sqlite3_result_int64(ctx, qint64(r));
    });
}

ACC_FN(CDbl)
{
    UNUSED_ARGS;
    OnNumber(ctx, argv[0], "CDbl", [&](double x) { sqlite3_result_double(ctx, x); });
}

ACC_FN(CSng)
{
    UNUSED_ARGS;
    // The trip through float keeps only single precision in the stored double.
    OnNumber(ctx, argv[0], "CSng", [&](double x) { sqlite3_result_double(ctx, double(float(x))); });
}

ACC_FN(CCur)
{
    UNUSED_ARGS;
    // Keeps four decimals, a tie at the fifth going to the even fourth digit.
    OnNumber(ctx, argv[0], "CCur", [&](double x) { sqlite3_result_double(ctx, BankersRound(x * 10000.0) / 10000.0); });
}

ACC_FN(CBool)
{
    UNUSED_ARGS;
    // True is -1, not 1; zero gives 0 and NULL stays NULL.
    OnNumber(ctx, argv[0], "CBool", [&](double x) { sqlite3_result_int(ctx, x != 0 ? -1 : 0); });
}

template <int Kind> // 0 Int (floor), 1 Fix (toward zero), 2 Abs
ACC_FN(Whole)
{
    UNUSED_ARGS;
    // Integer values return as integers (Abs negates negatives); only floats and numeric text go
    // through floor, trunc or fabs and return as floats: Int(-2.5) is -3, Fix(-2.5) is -2.
    if (IsIntegral(argv[0])) {
        const qint64 v = sqlite3_value_int64(argv[0]);
        return sqlite3_result_int64(ctx, Kind == 2 ? (v < 0 ? -v : v) : v);
    }
    OnNumber(ctx, argv[0], Kind == 0 ? "Int" : Kind == 1 ? "Fix" : "Abs",
             [&](double x) { sqlite3_result_double(ctx, Kind == 0 ? std::floor(x) : Kind == 1 ? std::trunc(x) : std::fabs(x)); });
}

ACC_FN(Round)
{
    // An integer with absent, NULL or non-negative places is returned unchanged; negative places
    // take the float path, so Round(1234, -2) gives 1200.
    if (IsIntegral(argv[0]) && (argc < 2 || IsNull(argv[1]) || sqlite3_value_int(argv[1]) >= 0))
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    double places = 0;
    if (argc > 1 && !IsNull(argv[1]) && !Number(argv[1], places))
        return TypeMismatch(ctx, "Round");
    OnNumber(ctx, argv[0], "Round", [&](double x) {
        // places is truncated to an int; absent or NULL places count as 0.
        const double scale = std::pow(10.0, int(places));
        // The decimal text of x decides halves, not its binary neighbour (2.675 is a half).
        const double scaled = QString::number(x * scale, 'g', 15).toDouble();
        // Trace: 2.675 * 100 is stored as 267.49999999999997, its 15-digit text reads back as
        // 267.5, and that half goes to the even 268, so Round(2.675, 2) gives 2.68.
        sqlite3_result_double(ctx, BankersRound(scaled) / scale);
    });
}

ACC_FN(Sgn)
{
    UNUSED_ARGS;
    OnNumber(ctx, argv[0], "Sgn", [&](double x) { sqlite3_result_int(ctx, x > 0 ? 1 : x < 0 ? -1 : 0); });
}

ACC_FN(Sqr)
{
    UNUSED_ARGS;
    OnNumber(ctx, argv[0], "Sqr", [&](double x) {
        if (x < 0)
            return sqlite3_result_error(ctx, "Invalid procedure call: Sqr of a negative number", -1);
        sqlite3_result_double(ctx, std::sqrt(x));
    });
}

ACC_FN(Val)
{
    UNUSED_ARGS;
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    // Non-text values are returned as they are; only text is parsed.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT)
        return sqlite3_result_value(ctx, argv[0]);
    // Val reads the longest number at the start, skipping blanks, tabs and line feeds.
    QString s = Text(argv[0]);
    // Spaces, tabs and line feeds are removed everywhere, not only at the start, so "1 2 3" reads
    // as 123.
    s.remove(QLatin1Char(' ')).remove(QLatin1Char('\t')).remove(QLatin1Char('\n'));
    // &H and &O read hexadecimal or octal digits up to the first invalid one: "&HFF" and "&HFFZ"
    // give 255, "&O17" gives 15, and "&H" alone gives 0.
    if (s.startsWith(QLatin1String("&h"), Qt::CaseInsensitive) || s.startsWith(QLatin1String("&o"), Qt::CaseInsensitive)) {
        const int base = s[1].toLower() == QLatin1Char('h') ? 16 : 8;
        qsizetype end = 2;
        while (end < s.size() && QStringLiteral("0123456789abcdef").left(base).contains(s[end].toLower()))
            ++end;
        return sqlite3_result_double(ctx, double(s.mid(2, end - 2).toLongLong(nullptr, base)));
    }
    // An optional sign, digits with an optional point (or a leading point), then an optional
    // exponent written with E or D.
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?)"));
    const QRegularExpressionMatch m = number.match(s);
    QString text = m.hasMatch() ? m.captured(0) : QString();
    text.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    sqlite3_result_double(ctx, text.isEmpty() ? 0.0 : text.toDouble());
}

// ---- aggregates ------------------------------------------------------------------------

//! A sum kept exactly as a decimal while every value has few enough digits (currency, decimals,
//! whole numbers), with a floating sum beside it for the rest.
struct TExactSum {
    // The exact sum is Mantissa / 10^Scale; every field starts at zero because SQLite zero-fills a
    // new aggregate context.
    __int128 Mantissa;
    int Scale;
    // The floating sum of every non-NULL value, used once the exact sum is given up.
    long double Approximate;
    // Non-NULL values added; 0 at the end makes the result NULL.
    qint64 Count;
    // Set for good once a value cannot be held exactly (an exponent, infinity, NaN, more than
    // kMaxScale decimals) or the mantissa grows past kMantissaLimit.
    bool Inexact;
    // Set by any value that is not a plain integer, so 2.0 + 3.0 comes back as a float.
    bool AnyFraction;
};

// The most decimals kept exactly; a value with 13 decimals makes the whole sum approximate.
constexpr int kMaxScale = 12;
const __int128 kMantissaLimit = __int128(1) << 120;

// 10^n as a 128-bit integer; n never exceeds kMaxScale here.
__int128 Pow10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

void AddExact(TExactSum &sum, sqlite3_value *v)
{
    // Amounts too long for a double come as exact text.
    const bool exactText = sqlite3_value_type(v) == SQLITE_TEXT;
    const QString original = exactText ? Text(v).trimmed() : QString();
    // sqlite3_value_numeric_type may convert numeric-looking text to a number; NULL values are
    // skipped and not counted.
    const int type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_NULL)
        return;
    ++sum.Count;
    // Integers that arrived as numbers are lifted to the current scale: with Scale 2, adding 5
    // adds 500 to the mantissa.
    if (type == SQLITE_INTEGER && !exactText) {
        const qint64 x = sqlite3_value_int64(v);
        sum.Approximate += x;
        sum.Mantissa += __int128(x) * Pow10(sum.Scale);
    } else {
        const double x = sqlite3_value_double(v);
        sum.Approximate += x;
        sum.AnyFraction = true;
        // Once inexact, only Approximate is kept current.
        if (sum.Inexact)
            return;
        // The shortest text that reads back as x is the decimal the value was made from.
        const QString text = exactText ? original : DoubleToText(x);
        // Exponents, infinities and NaNs have no plain decimal digits, so any of them ends exact
        // summing.
        if (text.contains(QLatin1Char('e')) || text.contains(QLatin1String("inf")) || text.contains(QLatin1String("nan"))) {
            sum.Inexact = true;
            return;
        }
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        // The scale is the count of digits after the point: "12.345" has 3, "7" has 0.
        const int scale = point < 0 ? 0 : int(text.size() - point - 1);
        if (scale > kMaxScale) {
            sum.Inexact = true;
            return;
        }
        QString digits = text;
        digits.remove(QLatin1Char('.'));
        const bool negative = digits.startsWith(QLatin1Char('-'));
        __int128 m = 0;
        // The digits without point and sign form one integer: "-12.34" gives m = -1234 at scale 2.
        for (const QChar c : digits)
            if (c.isDigit())
                m = m * 10 + (c.unicode() - '0');
        if (negative)
            m = -m;
        // The sum is rescaled to the larger scale before adding, so no decimals are lost: 0.1 (1
        // at scale 1) plus 0.25 (25 at scale 2) gives 10 + 25 = 35 at scale 2, exactly 0.35.
        if (scale > sum.Scale) {
            sum.Mantissa *= Pow10(scale - sum.Scale);
            sum.Scale = scale;
        }
        sum.Mantissa += m * Pow10(sum.Scale - scale);
    }
    if (sum.Mantissa > kMantissaLimit || sum.Mantissa < -kMantissaLimit)
        sum.Inexact = true;
}

QString ExactText(const TExactSum &sum)
{
    __int128 m = sum.Mantissa;
    const bool negative = m < 0;
    if (negative)
        m = -m;
    QString digits;
    do {
        digits.prepend(QChar(char16_t('0' + int(m % 10))));
        m /= 10;
    } while (m != 0);
    // Zeros are padded so that one digit stands before the point: Mantissa -5 at Scale 2 gives
    // "005", then "0.05", then "-0.05".
    while (digits.size() <= sum.Scale)
        digits.prepend(QLatin1Char('0'));
    if (sum.Scale > 0)
        digits.insert(digits.size() - sum.Scale, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

ACC_FN(SumStep)
{
    UNUSED_ARGS;
    // The context is allocated and zero-filled on the first row; a null pointer means allocation
    // failed and the row is skipped.
    auto *sum = static_cast<TExactSum *>(sqlite3_aggregate_context(ctx, sizeof(TExactSum)));
    if (sum)
        AddExact(*sum, argv[0]);
}

template <bool Average>
void SumFinal(sqlite3_context *ctx)
{
    auto *sum = static_cast<TExactSum *>(sqlite3_aggregate_context(ctx, 0));
    // With size 0 no context is allocated, so a group with no rows, or only NULLs, sums to NULL.
    if (!sum || sum->Count == 0)
        return sqlite3_result_null(ctx);
    if (Average) {
        // The average divides the total by the count of non-NULL values: 0.1, 0.2 and NULL average
        // to 0.3 / 2 = 0.15.
        const double total = sum->Inexact ? double(sum->Approximate) : ExactText(*sum).toDouble();
        return sqlite3_result_double(ctx, total / double(sum->Count));
    }
    // Only sums of integers alone that fit in 64 bits come back as integers; every other sum is a
    // float, read from the exact decimal text while it is still exact.
    if (!sum->AnyFraction && !sum->Inexact && sum->Mantissa <= std::numeric_limits<qint64>::max() && sum->Mantissa >= std::numeric_limits<qint64>::min())
        return sqlite3_result_int64(ctx, qint64(sum->Mantissa));
    sqlite3_result_double(ctx, sum->Inexact ? double(sum->Approximate) : ExactText(*sum).toDouble());
}

struct TPick {
    // A copy made with sqlite3_value_dup, owned by the aggregate so it outlives its row; freed
    // when replaced or in PickFinal.
    sqlite3_value *Value;
    // Set after the first row, so First keeps that row's value even when it is NULL.
    bool Seen;
};

template <bool Last>
ACC_FN(PickStep)
{
    UNUSED_ARGS;
    auto *pick = static_cast<TPick *>(sqlite3_aggregate_context(ctx, sizeof(TPick)));
    // First stops after its first row; Last replaces the value on every row, freeing the previous
    // copy.
    if (!pick || (pick->Seen && !Last))
        return;
    if (pick->Value)
        sqlite3_value_free(pick->Value);
    pick->Value = sqlite3_value_dup(argv[0]);
    pick->Seen = true;
}

void PickFinal(sqlite3_context *ctx)
{
    auto *pick = static_cast<TPick *>(sqlite3_aggregate_context(ctx, 0));
    if (!pick || !pick->Value)
        return sqlite3_result_null(ctx);
    // sqlite3_result_value copies the value, so the owned copy can be freed right after.
    sqlite3_result_value(ctx, pick->Value);
    sqlite3_value_free(pick->Value);
    pick->Value = nullptr;
}

// Welford's running count, mean and sum of squared deviations (M2), updated one value at a time.
struct TSpread {
    qint64 Count;
    double Mean;
    double M2;
};

ACC_FN(SpreadStep)
{
    UNUSED_ARGS;
    auto *s = static_cast<TSpread *>(sqlite3_aggregate_context(ctx, sizeof(TSpread)));
    double x = 0;
    // NULL and non-numeric values are skipped and leave the count unchanged.
    if (!s || IsNull(argv[0]) || !Number(argv[0], x))
        return;
    ++s->Count;
    // Trace for 2 and 4: after 2, Mean 2 and M2 0; after 4, delta 2, Mean 3 and M2 += 2 * (4 - 3)
    // = 2.
    const double delta = x - s->Mean;
    s->Mean += delta / double(s->Count);
    s->M2 += delta * (x - s->Mean);
}

template <bool Population, bool Root>
void SpreadFinal(sqlite3_context *ctx)
{
    auto *s = static_cast<TSpread *>(sqlite3_aggregate_context(ctx, 0));
    const qint64 n = s ? s->Count : 0;
    // Sample results need two values, population results one; fewer give NULL. With 2 and 4 (M2
    // 2), var is 2, varp 1, stdev about 1.414 and stdevp 1.
    if (n < (Population ? 1 : 2))
        return sqlite3_result_null(ctx);
    const double variance = s->M2 / double(Population ? n : n - 1);
    sqlite3_result_double(ctx, Root ? std::sqrt(variance) : variance);
}

// ---- text comparison -------------------------------------------------------------------

// Access's "General" sort order: texts compare by their letters without regard to case or
// accents, so that accented letters sort beside their base letters ("Pâté" before "Pavlova");
// accents decide only between texts that are otherwise the same; case never does ('abc' =
// 'ABC'). Primary holds the folded base letters, Secondary one unit per character: 1 for a
// plain one, else the folded character itself.
void AppendSortKey(char32_t c, QString &primary, QString &secondary)
{
    // ASCII letters are lower-cased with a plain secondary unit, so 'A' and 'a' give identical
    // keys.
    if (c < 0x80) {
        primary += QChar(char16_t(c >= 'A' && c <= 'Z' ? c + 32 : c));
        secondary += QChar(char16_t(1));
        return;
    }
    const QString one = QString::fromUcs4(&c, 1);
    const QString folded = one.toCaseFolded();
    // Letters that decompose to no base letter but sort as one or two.
    static const QHash<QString, QString> spelled{
        {QStringLiteral("ß"), QStringLiteral("ss")}, {QStringLiteral("æ"), QStringLiteral("ae")},
        {QStringLiteral("œ"), QStringLiteral("oe")}, {QStringLiteral("ø"), QStringLiteral("o")},    {QStringLiteral("đ"), QStringLiteral("d")},
        {QStringLiteral("ł"), QStringLiteral("l")},  {QStringLiteral("þ"), QStringLiteral("th")},   {QStringLiteral("ð"), QStringLiteral("d")}};
    QString base;
    // The spelled table covers letters whose decomposition leaves no plain base letter: "æ" sorts
    // as "ae".
    if (const auto it = spelled.constFind(folded); it != spelled.constEnd()) {
        base = *it;
    } else {
        // Other characters are decomposed (NFD) and their combining marks dropped: 'é' gives base
        // 'e' with secondary 'é', and 'É' folds to the same keys, so case does not separate
        // accented letters either.
        for (const QChar ch : one.normalized(QString::NormalizationForm_D))
            if (ch.category() != QChar::Mark_NonSpacing && ch.category() != QChar::Mark_Enclosing && ch.category() != QChar::Mark_SpacingCombining)
                base += ch;
        base = base.toCaseFolded();
    }
    primary += base;
    secondary += base == folded ? QString(QChar(char16_t(1))) : folded;
}

void SortKey(const unsigned char *text, int size, QString &primary, QString &secondary)
{
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(text), size);
    // toUcs4 yields whole code points, so a surrogate pair reaches AppendSortKey as one character.
    for (const char32_t c : s.toUcs4())
        AppendSortKey(c, primary, secondary);
}

int CompareText(void *, int n1, const void *p1, int n2, const void *p2)
{
    const auto *a = static_cast<const unsigned char *>(p1);
    const auto *b = static_cast<const unsigned char *>(p2);
    const int n = std::min(n1, n2);
    // ASCII bytes are compared one at a time, folding A-Z to a-z, without building strings: "ABC"
    // against "abd" differs at 'c' < 'd' and gives -1.
    for (int i = 0; i < n; ++i) {
        // The first byte of 0x80 or above starts a multi-byte UTF-8 character and every byte
        // before it is ASCII, so i is a character boundary and both rests decode cleanly.
        if (a[i] >= 0x80 || b[i] >= 0x80) {
            // The equal plain prefix decides nothing; the rest is compared by its sort keys.
            QString x1, x2, y1, y2;
            SortKey(a + i, n1 - i, x1, x2);
            SortKey(b + i, n2 - i, y1, y2);
            int c = x1.compare(y1);
            if (c == 0)
                c = x2.compare(y2);
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        const int x = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] + 32 : a[i];
        const int y = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] + 32 : b[i];
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one text is a case-insensitive prefix of the other, the shorter sorts first ("ab"
    // before "ABC"); equal lengths compare equal, so "abc" and "ABC" are the same under this
    // collation.
    return n1 < n2 ? -1 : n1 > n2 ? 1 : 0;
}

using TFn = void (*)(sqlite3_context *, int, sqlite3_value **);

// Format takes the date flag as a third argument from the translator.
const TAccessSqlFunction kFunctions[] = {
    {"iif", 3, 3, '2', nullptr, true},          {"nz", 1, 2, '1', nullptr, true},
    {"isnull", 1, 1, 'B', nullptr, true},       {"switch", 2, 254, 'V', nullptr, true},
    {"choose", 2, 254, 'V', nullptr, true},     {"len", 1, 1, 'I', Len, true},
    {"left", 2, 2, 'T', Left, true},            {"right", 2, 2, 'T', Right, true},
    {"mid", 2, 3, 'T', Mid, true},              {"instr", 2, 4, 'I', InStr, true},
    {"ucase", 1, 1, 'T', UCase, true},          {"lcase", 1, 1, 'T', LCase, true},
    {"trim", 1, 1, 'T', Trim<true, true>, true}, {"ltrim", 1, 1, 'T', Trim<true, false>, true},
    {"rtrim", 1, 1, 'T', Trim<false, true>, true}, {"replace", 3, 3, 'T', Replace, true},
    {"format", 1, 2, 'T', Format, true},        {"year", 1, 1, 'I', DatePartOf<0>, true},
    {"month", 1, 1, 'I', DatePartOf<1>, true},  {"day", 1, 1, 'I', DatePartOf<2>, true},
    {"hour", 1, 1, 'I', DatePartOf<3>, true},   {"minute", 1, 1, 'I', DatePartOf<4>, true},
    {"second", 1, 1, 'I', DatePartOf<5>, true}, {"weekday", 1, 2, 'I', Weekday, true},
    {"dateserial", 3, 3, 'D', DateSerial, true}, {"timeserial", 3, 3, 'D', TimeSerial, true},
    {"dateadd", 3, 3, 'D', DateAdd, true},      {"datediff", 3, 5, 'I', DateDiff, true},
    {"datepart", 2, 4, 'I', DatePart, true},    {"date", 0, 0, 'D', Clock<0>, false},
    {"now", 0, 0, 'D', Clock<1>, false},        {"time", 0, 0, 'D', Clock<2>, false},
    {"datevalue", 1, 1, 'D', CDate<true>, true}, {"cstr", 1, 1, 'T', CStr, true},
    {"cint", 1, 1, 'I', CInteger<16>, true},    {"clng", 1, 1, 'I', CInteger<32>, true},
    {"cdbl", 1, 1, 'F', CDbl, true},            {"csng", 1, 1, 'F', CSng, true},
    {"ccur", 1, 1, 'C', CCur, true},            {"cdate", 1, 1, 'D', CDate<false>, true},
    {"cbool", 1, 1, 'B', CBool, true},          {"int", 1, 1, '1', Whole<0>, true},
    {"fix", 1, 1, '1', Whole<1>, true},         {"round", 1, 2, '1', Round, true},
    {"abs", 1, 1, '1', Whole<2>, true},         {"val", 1, 1, 'F', Val, true},
    {"sgn", 1, 1, 'I', Sgn, true},              {"space", 1, 1, 'T', Space, true},
    {"chr", 1, 1, 'T', Chr, true},              {"asc", 1, 1, 'I', Asc, true},
    {"sqr", 1, 1, 'F', Sqr, true},              {"str", 1, 1, 'T', Str, true},
};

} // namespace

// Names in kFunctions are lower case and compared exactly, so "Left" does not match "left";
// entries with a null Fn are found here although no SQLite function backs them.
const TAccessSqlFunction *FindAccessSqlFunction(const QString &name)
{
    for (const TAccessSqlFunction &f : kFunctions)
        if (name == QLatin1String(f.Name))
            return &f;
    return nullptr;
}

double StampToAccessDays(const TTimeStamp &stamp)
{
    // Nanoseconds are truncated to whole milliseconds.
    const qint64 ms = (stamp.Hour * 3600 + stamp.Minute * 60 + stamp.Second) * qint64(1000) + stamp.Nanosecond / 1000000;
    return AccessDayNumber(QDate(stamp.Year, stamp.Month, stamp.Day), ms);
}

bool ParseAccessDateText(const QString &text, double &days)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(?:(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})|(\d{1,2})[-/.](\d{1,2})[-/.](\d{2,4})|(\d{1,2})[-\s]([a-z]{3,9})\.?[-\s](\d{2,4})|([a-z]{3,9})\.?\s+(\d{1,2}),?\s+(\d{2,4}))?)"
                       R"(\s*(?:(\d{1,2}):(\d{2})(?::(\d{2}))?\s*(am|pm)?)?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(text);
    // Every part of the pattern is optional, so blank text would match; the trimmed check turns it
    // away. Text matching no form fails without setting days.
    if (!m.hasMatch() || text.trimmed().isEmpty())
        return false;
    // Two-digit years: 00-29 are this century, 30-99 the last.
    auto year = [&](int group) {
        int y = m.captured(group).toInt();
        // Only years written with one or two digits are windowed: "03" is 2003, "45" is 1945,
        // "0045" stays 45.
        if (m.captured(group).size() <= 2)
            y += y < 30 ? 2000 : 1900;
        return y;
    };
    auto month = [&](int group) {
        static const QStringList names{QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("apr"),
                                       QStringLiteral("may"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("aug"),
                                       QStringLiteral("sep"), QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
        static const QStringList full{QStringLiteral("january"), QStringLiteral("february"), QStringLiteral("march"), QStringLiteral("april"),
                                      QStringLiteral("may"), QStringLiteral("june"), QStringLiteral("july"), QStringLiteral("august"),
                                      QStringLiteral("september"), QStringLiteral("october"), QStringLiteral("november"), QStringLiteral("december")};
        const QString name = m.captured(group).toLower();
        // Months match a three-letter abbreviation, the full English name, or "sept"; anything
        // else yields 0, which makes the QDate invalid and the parse fail.
        for (int i = 0; i < 12; ++i)
            if (name == names[i] || name == full[i] || (i == 8 && name == QLatin1String("sept")))
                return i + 1;
        return 0;
    };
    // Without a date part the date stays kEpoch, so "14:30" is a time on 1899-12-30.
    QDate date = kEpoch;
    // Groups 1-3 are year-month-day with a four-digit year, as in "2003-01-13" or "2003/1/13".
    if (!m.captured(1).isEmpty()) {
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    } else if (!m.captured(4).isEmpty()) {
        // Month first, as Access reads dates in SQL text; a first number that cannot be a
        // month is the day (13/1/2003 is the 13th of January).
        int first = m.captured(4).toInt();
        int second = m.captured(5).toInt();
        // The two numbers swap only when the first cannot be a month and the second can;
        // "13/13/2003" stays and fails as an invalid date.
        if (first > 12 && second <= 12)
            std::swap(first, second);
        date = QDate(year(6), first, second);
    } else if (!m.captured(7).isEmpty()) {
        // Groups 7-9 read "13-Jan-2003" or "13 January 03"; groups 10-12 read "January 13, 2003".
        date = QDate(year(9), month(8), m.captured(7).toInt());
    } else if (!m.captured(10).isEmpty()) {
        date = QDate(year(12), month(10), m.captured(11).toInt());
    }
    if (!date.isValid())
        return false;
    int seconds = 0;
    if (!m.captured(13).isEmpty()) {
        int hour = m.captured(13).toInt();
        const int minute = m.captured(14).toInt();
        const int second = m.captured(15).isEmpty() ? 0 : m.captured(15).toInt();
        const QString half = m.captured(16).toLower();
        if (!half.isEmpty()) {
            if (hour < 1 || hour > 12)
                return false;
            // With AM or PM the hour must be 1 to 12; 12 AM becomes 0 and 12 PM stays 12: "2:30
            // pm" gives 14:30, "12:05 am" gives 00:05.
            hour = hour % 12 + (half == QLatin1String("pm") ? 12 : 0);
        }
        // Out-of-range times fail the whole parse rather than carrying into the next day.
        if (hour > 23 || minute > 59 || second > 59)
            return false;
        seconds = hour * 3600 + minute * 60 + second;
    }
    days = Join(date, seconds);
    return true;
}

bool AccessLike(const QString &value, const QString &pattern)
{
    // Compiles the pattern on every call; nothing is cached.
    return MatchLike(CompileLike(pattern), value);
}

namespace {

// Per thread, so an allocation failure in one thread's statement is never reported for another
// thread's.
thread_local bool memoryRanOut = false;

} // namespace

void NoteMemoryRanOut()
{
    memoryRanOut = true;
}

bool TakeMemoryRanOut()
{
    // Reads and clears in one step, so each running out of memory is reported at most once.
    return std::exchange(memoryRanOut, false);
}

namespace {

//! A function's C++ error must not cross SQLite's C frames: memory that ran out becomes SQLite's
//! own out-of-memory result (the cursor then says so), any other error the function's error.
template <typename TCall>
void Guarded(sqlite3_context *ctx, TCall &&call)
{
    // The bad_alloc handler comes first because std::bad_alloc derives from std::exception and
    // would otherwise reach the general handler.
    try {
        call();
    } catch (const std::bad_alloc &) {
        NoteMemoryRanOut();
        // The flag is set before SQLite's out-of-memory result, so whoever sees SQLITE_NOMEM can
        // ask TakeMemoryRanOut whether a function ran out.
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception &e) {
        // e.what() becomes the statement's error message; SQLite copies it.
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// An operator function with a fixed argument count, and whether SQLite may treat equal arguments
// as giving equal results.
struct TScalar {
    const char *Name;
    int Args;
    TFn Fn;
    bool Deterministic;
};

// An aggregate's step and final callbacks; its address in kAggregates is the user data that
// CallStep and CallFinal read.
struct TAggregate {
    const char *Name;
    TFn Step;
    void (*Final)(sqlite3_context *);
};

// Operators and conversions the translator writes around Access's functions.
const TScalar kScalars[] = {
    {"acc_cat", 2, Concat, true},          {"acc_datetext", 1, DateToText, true}, {"acc_booltext", 1, BoolToText, true},
    {"acc_divide", 2, Divide, true},       {"acc_mod", 2, IntegerOp<true>, true}, {"acc_intdiv", 2, IntegerOp<false>, true},
    {"acc_power", 2, Power, true},         {"acc_like", 2, Like, true},
};

const TAggregate kAggregates[] = {
    {"acc_sum", SumStep, SumFinal<false>},           {"acc_avg", SumStep, SumFinal<true>},
    {"acc_first", PickStep<false>, PickFinal},       {"acc_last", PickStep<true>, PickFinal},
    {"acc_stdev", SpreadStep, SpreadFinal<false, true>}, {"acc_stdevp", SpreadStep, SpreadFinal<true, true>},
    {"acc_var", SpreadStep, SpreadFinal<false, false>},  {"acc_varp", SpreadStep, SpreadFinal<true, false>},
};

// The registered function's own code travels as its user data.
void CallScalar(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // Casts the user data stored by UserData back to the function and runs it inside Guarded.
    Guarded(ctx, [&] { reinterpret_cast<TFn>(sqlite3_user_data(ctx))(ctx, argc, argv); });
}

void CallStep(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    Guarded(ctx, [&] { static_cast<const TAggregate *>(sqlite3_user_data(ctx))->Step(ctx, argc, argv); });
}

void CallFinal(sqlite3_context *ctx)
{
    Guarded(ctx, [&] { static_cast<const TAggregate *>(sqlite3_user_data(ctx))->Final(ctx); });
}

void *UserData(TFn fn)
{
    // Stores a function pointer in SQLite's void* user-data slot; CallScalar casts it back to TFn.
    return reinterpret_cast<void *>(fn);
}

} // namespace

void RegisterAccessSqlFunctions(sqlite3 *db)
{
    // Operators keep their own acc_ names and fixed argument counts.
    for (const TScalar &s : kScalars)
        sqlite3_create_function_v2(db, s.Name, s.Args, SQLITE_UTF8 | (s.Deterministic ? SQLITE_DETERMINISTIC : 0), UserData(s.Fn), CallScalar,
                                   nullptr, nullptr, nullptr);
    for (const TAccessSqlFunction &f : kFunctions) {
        // Entries without code (iif, nz, isnull, switch, choose) get no SQLite function.
        if (!f.Fn)
            continue;
        const QByteArray name = QByteArrayLiteral("acc_") + f.Name;
        // Names gain an "acc_" prefix, so "left" is called as acc_left. A function whose minimum
        // and maximum differ is registered with -1, letting SQLite pass any count; such functions
        // read argc themselves, as Mid, InStr, Round and DateDiff do.
        sqlite3_create_function_v2(db, name.constData(), f.MinArgs == f.MaxArgs ? f.MinArgs : -1,
                                   SQLITE_UTF8 | (f.Deterministic ? SQLITE_DETERMINISTIC : 0), UserData(f.Fn), CallScalar, nullptr, nullptr,
                                   nullptr);
    }
    // Aggregates take exactly one argument; their user data points into the static kAggregates
    // table, which lasts as long as the program.
    for (const TAggregate &a : kAggregates)
        sqlite3_create_function_v2(db, a.Name, 1, SQLITE_UTF8, const_cast<TAggregate *>(&a), nullptr, CallStep, CallFinal, nullptr);
    // The functions and the acc_text collation exist only on db, so this must run on each
    // connection before any statement naming them is prepared.
    sqlite3_create_collation_v2(db, "acc_text", SQLITE_UTF8, nullptr, CompareText, nullptr);
}
