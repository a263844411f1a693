#include "session/OptionText.h"

#include "platform/BoolText.h"
#include "platform/Error.h"

#include <algorithm>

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

namespace {

bool IsMapSeparator(QChar c)
{
    return c.unicode() < 0x20 || c == QLatin1Char('`') || c == QLatin1Char(';') || c == QLatin1Char('|') || c == QLatin1Char('=');
}

int HexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

QString EscapeMapPiece(const QString &piece)
{
    if (std::none_of(piece.begin(), piece.end(), IsMapSeparator))
        return piece;
    QString escaped;
    escaped.reserve(piece.size() + 8);
    for (QChar c : piece) {
        if (IsMapSeparator(c))
            escaped += QLatin1Char('`') + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            escaped += c;
    }
    return escaped;
}

QString UnescapeMapPiece(const QString &piece)
{
    if (!piece.contains(QLatin1Char('`')))
        return piece;
    QString text;
    text.reserve(piece.size());
    for (qsizetype i = 0; i < piece.size(); ++i) {
        if (piece[i] == QLatin1Char('`') && i + 2 < piece.size() && HexDigit(piece[i + 1]) >= 0 && HexDigit(piece[i + 2]) >= 0) {
            text += QChar(ushort(HexDigit(piece[i + 1]) * 16 + HexDigit(piece[i + 2])));
            i += 2;
        } else {
            text += piece[i];
        }
    }
    return text;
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
    if (const std::optional<bool> b = ReadBoolText(text))
        return *b;
    throw Error(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}


QString DBTableName(const QString &connection, const QString &schema, const QString &table)
{
    const QString owner = schema.trimmed();
    return QStringLiteral("DB: ") + connection + QStringLiteral(", Table: ") + (owner.isEmpty() ? QString() : owner + QLatin1Char('.')) + table.trimmed();
}
