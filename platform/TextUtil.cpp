#include "platform/TextUtil.h"

#include "platform/BoolText.h"

#include <QRegularExpression>

QString LeftOf(const QString &text, const QString &separator)
{
    const qsizetype pos = text.indexOf(separator);
    return pos < 0 ? QString() : text.left(pos);
}

QString RightOf(const QString &text, const QString &separator)
{
    const qsizetype pos = text.indexOf(separator);
    return pos < 0 ? QString() : text.mid(pos + separator.size());
}

QString NormalizeDBType(const QString &word)
{
    if (word == QLatin1String("My"))
        return QStringLiteral("Mysql");
    if (word == QLatin1String("Ora"))
        return QStringLiteral("Oracle");
    if (word == QLatin1String("PG"))
        return QStringLiteral("Postgres");
    if (word == QLatin1String("Sql"))
        return QStringLiteral("MsSql");
    if (word == QLatin1String("Mdb"))
        return QStringLiteral("Access");
    return word;
}

QString DBTypeDisplayName(const QString &kind)
{
    if (kind == QLatin1String("MsSql"))
        return QStringLiteral("SQL Server");
    if (kind == QLatin1String("Mysql"))
        return QStringLiteral("MySQL");
    if (kind == QLatin1String("Postgres"))
        return QStringLiteral("PostgreSQL");
    if (kind == QLatin1String("Sqlite"))
        return QStringLiteral("SQLite");
    return kind;
}

QString BoolToText(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

bool TextToBool(const QString &text, bool defaultValue)
{
    return ReadBoolText(text).value_or(defaultValue);
}

int TextToInt(const QString &text, int defaultValue)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : defaultValue;
}

QString TrimControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

namespace {

//! A password attribute: its name and "=" (group 1), and its value (group 2): braced with "}}"
//! standing for "}", quoted, or up to the next ";" or line end. "SavePassword=" is a flag.
const QRegularExpression &PasswordAttribute()
{
    static const QRegularExpression pattern(QStringLiteral(R"(((?<![a-z])(?:ssh)?(?:pwd|passwd|password)\s*=\s*)(\{(?:[^}]|\}\})*\}|"[^"]*"|[^;\r\n]*))"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

//! The secret of a statement that sets or uses a password: "IDENTIFIED BY [VALUES] secret"
//! with the old one of "REPLACE old" after it. Each secret is a quoted text (doubled quotes
//! inside) or a word up to a blank or ";" (group 1 and group 2).
const QRegularExpression &IdentifiedBy()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![\w$#])identified\s+by\s+(?:values\s+)?("(?:[^"]|"")*"|'(?:[^']|'')*'|[^\s;]+)(?:\s+replace\s+("(?:[^"]|"")*"|'(?:[^']|'')*'|[^\s;]+))?)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

//! Cheap test before the expression: most texts hold nothing like a password.
bool MayHoldPassword(const QString &text)
{
    return text.contains(QLatin1String("pw"), Qt::CaseInsensitive) || text.contains(QLatin1String("pass"), Qt::CaseInsensitive);
}

//! Statements that set a password keep it out of what is shown: "IDENTIFIED BY ***".
QString MaskIdentifiedBy(const QString &text)
{
    if (!text.contains(QLatin1String("identified"), Qt::CaseInsensitive))
        return text;
    QString result;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = IdentifiedBy().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        for (int group = 1; group <= 2; ++group) {
            if (m.capturedStart(group) < 0)
                continue;
            result += QStringView(text).mid(last, m.capturedStart(group) - last);
            result += QStringLiteral("***");
            last = m.capturedEnd(group);
        }
    }
    result += QStringView(text).mid(last);
    return result;
}

} // namespace

QString MaskPasswords(const QString &input)
{
    const QString text = MaskIdentifiedBy(input);
    if (!MayHoldPassword(text))
        return text;
    QString result;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = PasswordAttribute().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        result += QStringView(text).mid(last, m.capturedStart(2) - last);
        // An already masked value stays as it is, so masking twice changes nothing.
        result += m.captured(2).isEmpty() ? QString() : QStringLiteral("***");
        last = m.capturedEnd(2);
        if (m.captured(2).startsWith(QLatin1String("***")) && m.captured(2) != QLatin1String("***"))
            result += QStringView(text).mid(m.capturedStart(2) + 3, m.capturedLength(2) - 3);
    }
    result += QStringView(text).mid(last);
    return result;
}

QString WithoutPasswords(const QString &text)
{
    if (!MayHoldPassword(text))
        return text;
    QString result = text;
    QRegularExpressionMatch m;
    while ((m = PasswordAttribute().match(result)).hasMatch()) {
        qsizetype start = m.capturedStart(1);
        qsizetype end = m.capturedEnd(2);
        if (end < result.size() && result[end] == QLatin1Char(';'))
            ++end;
        else if (start > 0 && result[start - 1] == QLatin1Char(';'))
            --start;
        result.remove(start, end - start);
    }
    return result;
}

QString PasswordIn(const QString &text)
{
    if (!MayHoldPassword(text))
        return {};
    const QRegularExpressionMatch m = PasswordAttribute().match(text);
    if (!m.hasMatch())
        return {};
    QString value = m.captured(2).trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('{')) && value.endsWith(QLatin1Char('}')))
        value = value.mid(1, value.size() - 2).replace(QLatin1String("}}"), QLatin1String("}"));
    else if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}
