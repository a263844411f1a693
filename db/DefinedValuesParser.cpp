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

} // namespace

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
