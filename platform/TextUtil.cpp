#include "platform/TextUtil.h"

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
    const QString t = text.trimmed();
    if (t.isEmpty())
        return defaultValue;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const long long n = t.toLongLong(&ok);
    return ok ? n != 0 : defaultValue;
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
