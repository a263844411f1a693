/*
 * Translates Access default values and validation rules into Oracle SQL text in two passes. Tokens
 * splits the expression into numbers, strings, #dates#, names, function calls, operators and
 * reserved words. Translate then walks the tokens once, writing each one as Oracle text through a
 * small writer that places the blanks. Default and Rule fill a TContext that decides what
 * Translate accepts: defaults may not name columns or use logic, while rules may. They also read
 * back whether a clock function was used. Any token without an equal meaning ends the whole
 * translation with no result, never a partial one.
 */
#include "schema/AccessExpressionTranslator.h"

#include <QDateTime>
#include <QStringList>

#include <vector>

namespace {

// Word is any entry of Words(), lowercased. Name is a bare identifier or the inside of [brackets],
// kept as written. Call is an identifier followed by "(" that is not a reserved word.
enum class TKind { Number, String, Date, Name, Call, Op, Word };

struct TToken {
    TKind Kind;
    QString Text;
};

// A bare identifier in this list is never a column name or a function, so "In (1,2)" and "Not (…)"
// stay words even though a parenthesis follows; only a [bracketed] name escapes the list.
const QStringList &Words()
{
    static const QStringList words{QStringLiteral("and"),  QStringLiteral("or"),   QStringLiteral("not"),   QStringLiteral("between"),
                                   QStringLiteral("in"),   QStringLiteral("like"), QStringLiteral("is"),    QStringLiteral("null"),
                                   QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("yes"),  QStringLiteral("no"),
                                   QStringLiteral("on"),   QStringLiteral("off"),  QStringLiteral("mod"),   QStringLiteral("xor"),
                                   QStringLiteral("eqv"),  QStringLiteral("imp")};
    return words;
}

//! The expression's tokens; nothing when a character has no meaning here.
std::optional<std::vector<TToken>> Tokens(const QString &text)
{
    std::vector<TToken> tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // A number starts with a digit, or with a dot followed by a digit, so ".5" is a number
        // while a lone "." falls through to the failure at the end of the loop.
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && text[i + 1].isDigit())) {
            qsizetype j = i;
            while (j < n && (text[j].isDigit() || text[j] == QLatin1Char('.')))
                ++j;
            // An exponent is taken only when digits follow it: in "2e" or "2e+" the number stops
            // before the "e", which the next pass reads as a name.
            if (j < n && (text[j] == QLatin1Char('e') || text[j] == QLatin1Char('E'))) {
                qsizetype k = j + 1;
                if (k < n && (text[k] == QLatin1Char('+') || text[k] == QLatin1Char('-')))
                    ++k;
                if (k < n && text[k].isDigit()) {
                    j = k;
                    while (j < n && text[j].isDigit())
                        ++j;
                }
            }
            bool ok = false;
            text.mid(i, j - i).toDouble(&ok);
            if (!ok)
                return std::nullopt;
            tokens.push_back({TKind::Number, text.mid(i, j - i)});
            i = j;
            continue;
        }
        // Either quote opens a string, and a doubled quote inside stands for one. The token holds
        // the unescaped text, so 'it''s' gives it's, and Quoted re-escapes it for Oracle. An
        // unterminated string fails.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            QString value;
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    return std::nullopt;
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) {
                        value += c;
                        ++j;
                        continue;
                    }
                    break;
                }
                value += text[j];
            }
            tokens.push_back({TKind::String, value});
            i = j + 1;
            continue;
        }
        // Both forms run to the next closing character with no nesting or escape, and their inner
        // text is trimmed; a missing closing character fails.
        if (c == QLatin1Char('#') || c == QLatin1Char('[')) {
            const qsizetype close = text.indexOf(c == QLatin1Char('#') ? QLatin1Char('#') : QLatin1Char(']'), i + 1);
            if (close < 0)
                return std::nullopt;
            tokens.push_back({c == QLatin1Char('#') ? TKind::Date : TKind::Name, text.mid(i + 1, close - i - 1).trimmed()});
            i = close + 1;
            continue;
        }
        // Reserved words and function names are lowercased so the later comparisons need no case
        // folding; plain names keep their case for the column lookup.
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = i;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == QLatin1Char('_')))
                ++j;
            const QString word = text.mid(i, j - i);
            qsizetype k = j;
            // Blanks between a name and "(" still make it a call, as in "Now ()".
            while (k < n && text[k].isSpace())
                ++k;
            if (k < n && text[k] == QLatin1Char('(') && !Words().contains(word.toLower()))
                tokens.push_back({TKind::Call, word.toLower()});
            else if (Words().contains(word.toLower()))
                tokens.push_back({TKind::Word, word.toLower()});
            else
                tokens.push_back({TKind::Name, word});
            i = j;
            continue;
        }
        // Two-character operators are tried before single ones so that "<=" is not read as "<"
        // followed by "=".
        static const QStringList two{QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>")};
        if (i + 1 < n && two.contains(text.mid(i, 2))) {
            tokens.push_back({TKind::Op, text.mid(i, 2)});
            i += 2;
            continue;
        }
        if (QStringLiteral("=<>+-*/&(),").contains(c)) {
            tokens.push_back({TKind::Op, QString(c)});
            ++i;
            continue;
        }
        // Any other character, such as "!" or ";", makes the whole expression untranslatable.
        return std::nullopt;
    }
    return tokens;
}

//! An Access date literal (#…#, US order or ISO) as an Oracle TO_DATE; a time alone is on
//! Access's day zero, 1899-12-30.
std::optional<QString> DateLiteral(const QString &text)
{
    // Each day form is tried alone and then joined to each time form by one blank. The value is
    // simplified first, so runs of whitespace still meet that single blank.
    static const char *const dates[] = {"yyyy-MM-dd", "M/d/yyyy", "M-d-yyyy", "d MMM yyyy", "MMM d yyyy", "MMMM d yyyy", "d MMMM yyyy"};
    static const char *const times[] = {"H:mm:ss", "H:mm", "h:mm:ss AP", "h:mm AP", "h AP"};
    const QString value = text.simplified();
    // Every result uses the same fixed TO_DATE mask, so it does not depend on the session's date
    // settings.
    auto form = [](const QDateTime &t) {
        return QStringLiteral("TO_DATE('%1','YYYY-MM-DD HH24:MI:SS')").arg(t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    };
    for (const char *d : dates) {
        const QDate day = QDate::fromString(value, QLatin1String(d));
        if (day.isValid())
            return form(QDateTime(day, QTime(0, 0)));
        for (const char *t : times) {
            const QDateTime both = QDateTime::fromString(value, QLatin1String(d) + QLatin1Char(' ') + QLatin1String(t));
            if (both.isValid())
                return form(both);
        }
    }
    // Only a value that matched no day form is tried as a time alone.
    for (const char *t : times) {
        const QTime time = QTime::fromString(value, QLatin1String(t));
        if (time.isValid())
            return form(QDateTime(QDate(1899, 12, 30), time));
    }
    return std::nullopt;
}

//! An Access LIKE pattern as Oracle's: * and ? become % and _; a pattern using Access's digit
//! or character classes (#, [ ]) or Oracle's own wildcards has no plain counterpart.
std::optional<QString> LikePattern(const QString &pattern)
{
    // The pattern arrives unescaped from its String token, and the caller quotes the result.
    // Example: A*B? gives A%B_, while A# or 50% give nothing.
    QString out;
    for (QChar c : pattern) {
        if (c == QLatin1Char('#') || c == QLatin1Char('[') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            return std::nullopt;
        out += c == QLatin1Char('*') ? QLatin1Char('%') : c == QLatin1Char('?') ? QLatin1Char('_') : c;
    }
    return out;
}

// Makes an Oracle string literal by doubling each single quote: it's becomes 'it''s'.
QString Quoted(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// Holds the options Default and Rule set for Translate, plus what Translate reports back in Clock.
// A set Columns is what marks the translation as a rule.
struct TContext {
    //! The default of a number(1) column (a Yes/No column of the source).
    bool Flag = false;
    //! The column a rule's leading operator applies to; empty for defaults and table rules.
    QString Column;
    //! Names of columns may appear (rules only).
    const TAccessExpressionTranslator::TColumnLookup *Columns = nullptr;
    //! Clock functions were used.
    bool Clock = false;
};

std::optional<QString> Translate(const QString &expression, TContext &context)
{
    // A default may be written with a leading "=" (=Now()+7). In a rule "=" is the comparison with
    // the column, so it is stripped only when no column lookup is set.
    QString text = expression.trimmed();
    if (text.startsWith(QLatin1Char('=')) && !context.Columns)
        text = text.mid(1).trimmed();
    const std::optional<std::vector<TToken>> tokens = Tokens(text);
    // A blank expression, or one with an unknown character, has no translation.
    if (!tokens || tokens->empty())
        return std::nullopt;
    static const QStringList comparisons{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral(">"),
                                         QStringLiteral("<="), QStringLiteral(">=")};
    // The translation, each token with a blank before it unless it closes a list, follows an
    // opening parenthesis or opens a function's arguments.
    QString result;
    // Starts tight so that the first token gets no leading blank.
    bool tight = true;
    struct TOut {
        QString &Text;
        bool &Tight;
        TOut &operator<<(const QString &token)
        {
            // Example: "In (1,2)" comes out as "IN (1, 2)". There is a blank before "(" after IN,
            // none after "(", and none before "," or ")".
            const bool closing = token == QLatin1String(")") || token == QLatin1String(",");
            if (!Tight && !closing)
                Text += QLatin1Char(' ');
            Text += token;
            Tight = token == QLatin1String("(");
            return *this;
        }
    } out{result, tight};
    // Parenthesis depth: a ")" that would take it below zero fails at once, and a nonzero depth at
    // the end fails too.
    int depth = 0;
    // Where an operand is due: at the start, after "(" and after a logical word. A column's
    // rule says its column there by beginning with the operator.
    bool operandDue = true;
    for (size_t i = 0; i < tokens->size(); ++i) {
        const TToken &t = (*tokens)[i];
        const bool startsComparison = (t.Kind == TKind::Op && comparisons.contains(t.Text))
            || (t.Kind == TKind::Word && (t.Text == QLatin1String("between") || t.Text == QLatin1String("in") || t.Text == QLatin1String("like")
                                          || t.Text == QLatin1String("is")));
        // Example for column "QTY" and the rule "Between 1 And 9": "between" comes where an
        // operand is due, so the column is written first, giving "QTY" BETWEEN 1 AND 9. A table's
        // rule has no column to supply and fails here.
        if (operandDue && startsComparison) {
            if (context.Column.isEmpty())
                return std::nullopt;
            out << context.Column;
        }
        // Every token fills the due slot; only "(" and the logical words open it again in the
        // switch below.
        operandDue = false;
        // A sign belongs to the number after it where an operand is due.
        const bool signDue = i == 0 || ((*tokens)[i - 1].Kind == TKind::Op && (*tokens)[i - 1].Text != QLatin1String(")"))
            || (*tokens)[i - 1].Kind == TKind::Word;
        switch (t.Kind) {
        case TKind::Number:
            out << t.Text;
            break;
        case TKind::String:
            out << Quoted(t.Text);
            break;
        case TKind::Date: {
            const std::optional<QString> date = DateLiteral(t.Text);
            if (!date)
                return std::nullopt;
            out << *date;
            break;
        }
        case TKind::Name: {
            // Defaults have no lookup, so any column name in a default fails; in a rule, a name
            // the lookup does not know fails too.
            const QString name = context.Columns ? (*context.Columns)(t.Text) : QString();
            if (name.isEmpty())
                return std::nullopt;
            out << name;
            break;
        }
        case TKind::Call: {
            // Functions without arguments stand alone; the others keep their argument list,
            // which the following tokens translate.
            const bool empty = i + 2 < tokens->size() + 0 && (*tokens)[i + 1].Text == QLatin1String("(")
                && (*tokens)[i + 2].Text == QLatin1String(")");
            // bare writes the Oracle form and skips the "(" and ")" tokens. With arguments it
            // declines and the chain below moves on, so Now(1) ends in failure.
            auto bare = [&](const QString &oracle) {
                if (!empty)
                    return false;
                out << oracle;
                i += 2;
                return true;
            };
            // Now, Date and Time set Clock so that Default can refuse them outside date columns
            // and Rule can refuse them altogether. GenGUID is taken only in defaults and sets no
            // Clock.
            if (t.Text == QLatin1String("now") && bare(QStringLiteral("SYSDATE")))
                context.Clock = true;
            else if (t.Text == QLatin1String("date") && bare(QStringLiteral("TRUNC(SYSDATE)")))
                context.Clock = true;
            else if (t.Text == QLatin1String("time") && bare(QStringLiteral("(TO_DATE('1899-12-30','YYYY-MM-DD') + (SYSDATE - TRUNC(SYSDATE)))")))
                context.Clock = true;
            else if (t.Text == QLatin1String("genguid") && !context.Columns && bare(QStringLiteral("SYS_GUID()")))
                ;
            else if (context.Columns && !empty && (t.Text == QLatin1String("len") || t.Text == QLatin1String("ucase") || t.Text == QLatin1String("lcase")
                                                   || t.Text == QLatin1String("trim") || t.Text == QLatin1String("abs"))) {
                // Len, UCase, LCase, Trim and Abs are taken only in rules and only with arguments.
                // Only the name is written here; the argument list is translated by the following
                // tokens like any other parentheses.
                out << (t.Text == QLatin1String("len")     ? QStringLiteral("LENGTH")
                        : t.Text == QLatin1String("ucase") ? QStringLiteral("UPPER")
                        : t.Text == QLatin1String("lcase") ? QStringLiteral("LOWER")
                                                            : t.Text.toUpper());
                // The argument list follows the name without a blank.
                tight = true;
            } else
                return std::nullopt;
            break;
        }
        case TKind::Op:
            // Example: "-5" where a sign is due becomes the single token -5, and "+5" becomes 5;
            // the number is consumed, so no operator is written.
            if ((t.Text == QLatin1String("-") || t.Text == QLatin1String("+")) && signDue && i + 1 < tokens->size()
                && (*tokens)[i + 1].Kind == TKind::Number) {
                out << (t.Text == QLatin1String("-") ? QStringLiteral("-") : QString()) + (*tokens)[++i].Text;
                break;
            }
            if (t.Text == QLatin1String("(")) {
                ++depth;
                operandDue = true;
            } else if (t.Text == QLatin1String(")") && --depth < 0) {
                return std::nullopt;
            }
            // Access joins text with &, Oracle with ||; every other operator keeps its spelling.
            out << (t.Text == QLatin1String("&") ? QStringLiteral("||") : t.Text);
            break;
        case TKind::Word:
            // Logical words need a rule: a default is a value, so And, Or and Not fail there.
            if (t.Text == QLatin1String("and") || t.Text == QLatin1String("or") || t.Text == QLatin1String("not")) {
                if (!context.Columns)
                    return std::nullopt;
                operandDue = true;
                out << t.Text.toUpper();
            } else if (t.Text == QLatin1String("between") || t.Text == QLatin1String("in") || t.Text == QLatin1String("is")
                       || t.Text == QLatin1String("null")) {
                // Null may stand alone as a default; Between, In and Is are accepted only in
                // rules.
                if (!context.Columns && t.Text != QLatin1String("null"))
                    return std::nullopt;
                out << t.Text.toUpper();
            } else if (t.Text == QLatin1String("like")) {
                // Like must be followed directly by a string literal, which is consumed here so
                // the pattern is converted rather than copied. A Like against a column or an
                // expression fails.
                if (!context.Columns || i + 1 >= tokens->size() || (*tokens)[i + 1].Kind != TKind::String)
                    return std::nullopt;
                const std::optional<QString> pattern = LikePattern((*tokens)[++i].Text);
                if (!pattern)
                    return std::nullopt;
                out << QStringLiteral("LIKE") << Quoted(*pattern);
            } else if (t.Text == QLatin1String("true") || t.Text == QLatin1String("yes") || t.Text == QLatin1String("on")) {
                // Yes words give 1 in a number(1) default and -1 everywhere else, rules included.
                out << (context.Flag ? QStringLiteral("1") : QStringLiteral("-1"));
            } else if (t.Text == QLatin1String("false") || t.Text == QLatin1String("no") || t.Text == QLatin1String("off")) {
                out << QStringLiteral("0");
            } else {
                // Mod, Xor, Eqv and Imp are infix in Access and functions or nothing in Oracle.
                return std::nullopt;
            }
            break;
        }
    }
    if (depth != 0)
        return std::nullopt;
    return result;
}

//! The expression without parentheses around the whole of it: ((0)) is 0.
QString WithoutOuterParentheses(QString text)
{
    // Peels one pair of outer parentheses per pass, but only when the first "(" closes at the last
    // character: "(1)+(2)" starts and ends with them yet is left as it is. Parentheses inside
    // single-quoted literals are skipped; a doubled quote toggles twice and so leaves the state
    // unchanged.
    while (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        int depth = 0;
        bool quoted = false;
        qsizetype close = -1;
        for (qsizetype i = 0; i < text.size() && close < 0; ++i) {
            if (text[i] == QLatin1Char('\''))
                quoted = !quoted;
            else if (!quoted && text[i] == QLatin1Char('('))
                ++depth;
            else if (!quoted && text[i] == QLatin1Char(')') && --depth == 0)
                close = i;
        }
        if (close != text.size() - 1)
            break;
        text = text.mid(1, text.size() - 2);
    }
    return text;
}

} // namespace

std::optional<QString> TAccessExpressionTranslator::Default(const QString &expression, const QString &destType)
{
    TContext context;
    // The type is trimmed and lowercased, so "NUMBER(1)" also marks a Yes/No column, and the date,
    // timestamp, char and clob tests below ignore case.
    const QString type = destType.trimmed().toLower();
    context.Flag = type == QLatin1String("number(1)");
    std::optional<QString> result = Translate(expression, context);
    if (!result)
        return std::nullopt;
    // The clock goes into date and time columns only; in text it would be spelt by the session.
    if (context.Clock && !type.startsWith(QLatin1String("date")) && !type.startsWith(QLatin1String("timestamp")))
        return std::nullopt;
    *result = WithoutOuterParentheses(*result);
    // A number as the default of a text column is its text, not a conversion left to the
    // session's number format.
    bool numeric = false;
    // The outer parentheses are gone by now, so "(0)" is seen as the number 0.
    result->toDouble(&numeric);
    // Example: 0 as the default of a varchar2(10) column becomes '0'.
    if (numeric && (type.contains(QLatin1String("char")) || type.contains(QLatin1String("clob"))))
        return Quoted(*result);
    if (context.Flag) {
        // A Yes/No column holds 1 for Yes: Access's -1 (or any number but 0) is Yes.
        bool number = false;
        // Example: -1 and 5 give 1, 0 gives 0, and a result that is no plain number, such as
        // SYSDATE, is kept as translated.
        const double value = result->toDouble(&number);
        if (number)
            return value != 0 ? QStringLiteral("1") : QStringLiteral("0");
    }
    return result;
}

// Setting the column and the lookup is what lets Translate accept names, logic, Like and the text
// functions.
std::optional<QString> TAccessExpressionTranslator::Rule(const QString &rule, const QString &column, const TColumnLookup &columns)
{
    TContext context;
    context.Column = column;
    context.Columns = &columns;
    std::optional<QString> result = Translate(rule, context);
    // A check constraint holds for every row at any time, so Oracle lets it read no clock.
    if (context.Clock)
        return std::nullopt;
    return result;
}
