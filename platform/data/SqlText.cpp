#include "platform/data/SqlText.h"

#include <QRegularExpression>

namespace {

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// Length of the literal, quoted name or comment that starts at i, or 0 when none starts there.
qsizetype SkipQuoted(const QString &s, qsizetype i)
{
    const qsizetype n = s.size();
    const QChar c = s[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
        const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
        qsizetype j = i + 1;
        while (j < n) {
            if (s[j] == close) {
                // A doubled quote stands for itself inside the literal.
                if (close != QLatin1Char(']') && j + 1 < n && s[j + 1] == close) {
                    j += 2;
                    continue;
                }
                return j + 1 - i;
            }
            ++j;
        }
        return n - i;
    }
    if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
        qsizetype j = i + 2;
        while (j < n && s[j] != QLatin1Char('\n'))
            ++j;
        return j - i;
    }
    if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
        const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
        return (end < 0 ? n : end + 2) - i;
    }
    // Oracle's q'<…>' literal: its contents may hold single quotes.
    if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && i + 2 < n && s[i + 1] == QLatin1Char('\'')
        && (i == 0 || !IsNameChar(s[i - 1]))) {
        QChar open = s[i + 2];
        QChar close = open;
        if (open == QLatin1Char('['))
            close = QLatin1Char(']');
        else if (open == QLatin1Char('('))
            close = QLatin1Char(')');
        else if (open == QLatin1Char('{'))
            close = QLatin1Char('}');
        else if (open == QLatin1Char('<'))
            close = QLatin1Char('>');
        for (qsizetype j = i + 3; j + 1 < n; ++j)
            if (s[j] == close && s[j + 1] == QLatin1Char('\''))
                return j + 2 - i;
        return n - i;
    }
    return 0;
}

} // namespace

TParamMarkers ParseParamMarkers(const QString &sql)
{
    TParamMarkers result;
    result.PositionalSql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        if (const qsizetype skip = SkipQuoted(sql, i)) {
            result.PositionalSql += QStringView(sql).mid(i, skip);
            i += skip;
            continue;
        }
        const QChar c = sql[i];
        if (c == QLatin1Char(':')) {
            if (i + 1 < n && (sql[i + 1] == QLatin1Char(':') || sql[i + 1] == QLatin1Char('='))) {
                result.PositionalSql += QStringView(sql).mid(i, 2);
                i += 2;
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && IsNameChar(sql[j]))
                ++j;
            // A colon right after a name (a label or a host:port text) is no marker.
            const bool afterName = i > 0 && IsNameChar(sql[i - 1]);
            if (j > i + 1 && !afterName) {
                const QString name = sql.mid(i + 1, j - i - 1);
                result.Occurrences << name;
                bool known = false;
                for (const QString &seen : std::as_const(result.Names))
                    known = known || seen.compare(name, Qt::CaseInsensitive) == 0;
                if (!known)
                    result.Names << name;
                result.PositionalSql += QLatin1Char('?');
                i = j;
                continue;
            }
        }
        result.PositionalSql += c;
        ++i;
    }
    return result;
}

QString FirstSqlWord(const QString &sql)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace() || c == QLatin1Char('(')) {
            ++i;
            continue;
        }
        if ((c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-'))
            || (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*'))) {
            i += SkipQuoted(sql, i);
            continue;
        }
        break;
    }
    qsizetype j = i;
    while (j < n && IsNameChar(sql[j]))
        ++j;
    return sql.mid(i, j - i).toLower();
}

namespace {

bool StartsPlSqlBlock(const QString &statement)
{
    static const QRegularExpression block(
        QStringLiteral(R"(^\s*(declare|begin|create\s+(or\s+replace\s+)?((editionable|noneditionable)\s+)?)"
                       R"((function|procedure|package|trigger|type\s+body|type)\b))"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = statement;
    // Comments before the first word do not count.
    while (true) {
        const QString trimmed = text.trimmed();
        if (trimmed.startsWith(QLatin1String("--"))) {
            const qsizetype eol = trimmed.indexOf(QLatin1Char('\n'));
            text = eol < 0 ? QString() : trimmed.mid(eol + 1);
        } else if (trimmed.startsWith(QLatin1String("/*"))) {
            const qsizetype end = trimmed.indexOf(QLatin1String("*/"));
            text = end < 0 ? QString() : trimmed.mid(end + 2);
        } else {
            text = trimmed;
            break;
        }
    }
    return block.match(text).hasMatch();
}

bool IsSlashLine(const QString &s, qsizetype i, qsizetype *lineEnd)
{
    // i is the start of a line.
    qsizetype j = i;
    while (j < s.size() && (s[j] == QLatin1Char(' ') || s[j] == QLatin1Char('\t')))
        ++j;
    if (j >= s.size() || s[j] != QLatin1Char('/'))
        return false;
    ++j;
    while (j < s.size() && (s[j] == QLatin1Char(' ') || s[j] == QLatin1Char('\t') || s[j] == QLatin1Char('\r')))
        ++j;
    if (j < s.size() && s[j] != QLatin1Char('\n'))
        return false;
    *lineEnd = j;
    return true;
}

} // namespace

QStringList SplitStatements(const QString &script)
{
    QStringList statements;
    QString current;
    auto flush = [&](bool dropSemicolon) {
        QString text = current.trimmed();
        if (dropSemicolon && text.endsWith(QLatin1Char(';')))
            text.chop(1);
        text = text.trimmed();
        if (!text.isEmpty())
            statements << text;
        current.clear();
    };
    const qsizetype n = script.size();
    qsizetype i = 0;
    bool lineStart = true;
    while (i < n) {
        qsizetype lineEnd = 0;
        if (lineStart && IsSlashLine(script, i, &lineEnd)) {
            flush(!StartsPlSqlBlock(current));
            i = lineEnd;
            continue;
        }
        lineStart = false;
        if (const qsizetype skip = SkipQuoted(script, i)) {
            const QStringView part = QStringView(script).mid(i, skip);
            current += part;
            i += skip;
            lineStart = part.endsWith(u'\n');
            continue;
        }
        const QChar c = script[i];
        if (c == QLatin1Char(';') && !StartsPlSqlBlock(current)) {
            flush(false);
            ++i;
            continue;
        }
        current += c;
        lineStart = c == QLatin1Char('\n');
        ++i;
    }
    flush(!StartsPlSqlBlock(current));
    return statements;
}

bool MayChangeCatalogue(const QString &sql)
{
    static const QStringList rowsOnly{QStringLiteral("insert"), QStringLiteral("update"), QStringLiteral("delete"), QStringLiteral("merge"),
                                      QStringLiteral("with"),   QStringLiteral("commit"), QStringLiteral("rollback")};
    const QString word = FirstSqlWord(sql);
    if (rowsOnly.contains(word))
        return false;
    if (word != QLatin1String("select"))
        return true;
    // Access makes a table from SELECT … INTO; a name or literal holding "into" only costs a
    // catalogue read again.
    static const QRegularExpression into(QStringLiteral("\\binto\\b"), QRegularExpression::CaseInsensitiveOption);
    return into.match(sql).hasMatch();
}
