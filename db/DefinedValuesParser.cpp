#include "db/DefinedValuesParser.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// A definition starts its line: "DEFINE" inside a word or a string further on is not one.
const QRegularExpression &DefineLine()
{
    static const QRegularExpression re(QStringLiteral("^\\s*(DEFINE\\b.*)$"), QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    return re;
}

// Blank-separated tokens; double quotes group a token and are dropped.
QStringList Tokens(const QString &text)
{
    QStringList tokens;
    QString current;
    bool quoted = false, any = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (any)
                tokens << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        tokens << current;
    return tokens;
}

bool IsNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Calls found(start, end, name) for each macro of the text, outside literals, quoted names and
// comments.
template <class Found> void ScanMacros(const QString &text, Found found)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype close = text.indexOf(c, i + 1);
            i = close < 0 ? n : close + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('&')) {
            const QChar before = i > 0 ? text[i - 1] : QChar(' ');
            qsizetype at = i + 1;
            if (at < n && text[at] == QLatin1Char('&'))
                ++at;
            const bool operand = IsNameChar(before) || before == QLatin1Char(']') || before == QLatin1Char(')') || before == QLatin1Char('\'') ||
                                 before == QLatin1Char('"');
            if (operand || at >= n || !IsNameStart(text[at])) {
                i = at;
                continue;
            }
            qsizetype end = at;
            while (end < n && IsNameChar(text[end]))
                ++end;
            found(i, end, text.mid(at, end - at));
            i = end;
        } else {
            ++i;
        }
    }
}

} // namespace

QStringList TDefinedValuesParser::FindMacros(const QString &text)
{
    QStringList names;
    ScanMacros(text, [&names](qsizetype, qsizetype, const QString &name) {
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    });
    return names;
}

QString TDefinedValuesParser::SetMacros(const QString &text, const TNameValueList &values)
{
    QString result;
    qsizetype last = 0;
    ScanMacros(text, [&](qsizetype start, qsizetype end, const QString &name) {
        if (!values.Contains(name))
            return;
        result += text.mid(last, start - last) + values.Value(name);
        last = end;
    });
    return result + text.mid(last);
}

QString TDefinedValuesParser::Substitute(const QString &text)
{
    Defines.Clear();
    auto lines = DefineLine().globalMatch(text);
    while (lines.hasNext()) {
        QString line = lines.next().captured(1).trimmed();
        while (line.contains(QLatin1String(" =")) || line.contains(QLatin1String("= ")))
            line.replace(QStringLiteral(" ="), QStringLiteral("=")).replace(QStringLiteral("= "), QStringLiteral("="));
        const QStringList tokens = Tokens(line);
        for (int i = 1; i < tokens.size(); ++i) {
            const int eq = tokens[i].indexOf(QLatin1Char('='));
            if (eq > 0)
                Defines.SetValue(tokens[i].left(eq), tokens[i].mid(eq + 1));
        }
    }
    if (Defines.IsEmpty())
        return text;
    static const QRegularExpression reference(QStringLiteral("&&(\\w+)"));
    QString result;
    qsizetype last = 0;
    auto refs = reference.globalMatch(text);
    while (refs.hasNext()) {
        const auto m = refs.next();
        const QString name = m.captured(1);
        if (!Defines.Contains(name))
            continue;
        result += text.mid(last, m.capturedStart() - last) + Defines.Value(name);
        last = m.capturedEnd();
    }
    return result + text.mid(last);
}

QString TDefinedValuesParser::WithoutDefineLines(const QString &text)
{
    QStringList kept;
    static const QRegularExpression define(QStringLiteral("^\\s*DEFINE\\b"), QRegularExpression::CaseInsensitiveOption);
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!define.match(line).hasMatch())
            kept << line;
    return kept.join(QLatin1Char('\n'));
}
