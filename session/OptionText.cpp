#include "session/OptionText.h"

#include "platform/Error.h"

namespace {

bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}

} // namespace

QStringList SplitOptionText(const QString &text, const QString &separator)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).split(separator);
}

QString ToCommaText(const QStringList &items)
{
    QStringList parts;
    for (const QString &item : items) {
        bool quote = item.isEmpty();
        for (QChar c : item)
            if (IsBlankOrControl(c) || c == QLatin1Char(',') || c == QLatin1Char('"')) {
                quote = true;
                break;
            }
        if (quote) {
            QString inner = item;
            parts.append(QLatin1Char('"') + inner.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"'));
        } else {
            parts.append(item);
        }
    }
    return parts.join(QLatin1Char(','));
}

QStringList FromCommaText(const QString &text)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && IsBlankOrControl(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] != QLatin1Char(',') && !IsBlankOrControl(text[i]))
                item += text[i++];
        }
        items.append(item);
        skipBlanks();
        if (i < n && text[i] == QLatin1Char(',')) {
            ++i;
            skipBlanks();
            // A trailing comma stands for one more, empty item.
            if (i >= n)
                items.append(QString());
        }
    }
    return items;
}

bool ParseBoolText(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const double number = t.toDouble(&ok);
    if (ok)
        return number != 0;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    throw Error(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

QString DBTableName(const QString &connection, const QString &schema, const QString &table)
{
    const QString owner = schema.trimmed();
    return QStringLiteral("DB: ") + connection + QStringLiteral(", Table: ") + (owner.isEmpty() ? QString() : owner + QLatin1Char('.')) + table.trimmed();
}
