#include "parsing/NumberFormatParser.h"

#include "platform/AppConfig.h"

#include <QLocale>

namespace {

const char16_t *const TrueWords[] = {u"true", u"y", u"yes", u"是"};
const char16_t *const FalseWords[] = {u"false", u"n", u"no", u"否"};

bool IsOneOf(QStringView word, const char16_t *const (&list)[4])
{
    for (const char16_t *entry : list) {
        if (word.compare(QStringView(entry), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The text after a prefix such as "NumberInt(", without a final ")".
QString Unwrap(const QString &text, QLatin1String prefix)
{
    const qsizetype at = text.indexOf(prefix);
    QString inner = at < 0 ? text : text.mid(at + prefix.size());
    if (inner.endsWith(QLatin1Char(')')))
        inner.chop(1);
    return inner;
}

// "1.234,56" as "1234.56"; a trailing minus moves to the front.
QString NormaliseComma(const QString &text)
{
    QString out = text;
    if (out.endsWith(QLatin1Char('-')))
        out = QLatin1Char('-') + out.left(out.indexOf(QLatin1Char('-')));
    out.remove(QLatin1Char('.'));
    out.replace(QLatin1Char(','), QLatin1Char('.'));
    return out;
}

void StripQuotes(QString &text, QChar quote)
{
    if (text.size() >= 2 && text.front() == quote && text.back() == quote) {
        text.chop(1);
        text.remove(0, 1);
    }
}

} // namespace

QString NumberFormatName(TNumberFormat format)
{
    switch (format) {
    case TNumberFormat::nfUndefined: return QStringLiteral("nfUndefined");
    case TNumberFormat::nfNethedland: return QStringLiteral("nfNethedland");
    case TNumberFormat::nfBoolean: return QStringLiteral("nfBoolean");
    case TNumberFormat::nfHex: return QStringLiteral("nfHex");
    case TNumberFormat::nfDollar: return QStringLiteral("nfDollar");
    case TNumberFormat::nfNumberInt: return QStringLiteral("nfNumberInt");
    case TNumberFormat::nfNumberLong: return QStringLiteral("nfNumberLong");
    case TNumberFormat::nfNormal: return QStringLiteral("nfNormal");
    }
    return {};
}

TNumberTarget NumberTargetOf(QStringView target)
{
    return target == QLatin1String("DB") ? TNumberTarget::DB : TNumberTarget::SQL;
}

TNumberFormatParser::TNumberFormatParser()
{
    const QString point = QLocale().decimalPoint();
    SystemDecimal = point.isEmpty() ? QLatin1Char('.') : point.front();
    ImportDecimal = TAppConfig::Instance().DecimalSeparator;
    if (ImportDecimal.isNull())
        ImportDecimal = SystemDecimal;
}

TNumberFormat TNumberFormatParser::DetectFormat(QStringView text) const
{
    if (text.endsWith(QLatin1Char('-')))
        return TNumberFormat::nfNethedland;
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    // A point after the comma makes the comma a thousands separator ("1,250.00").
    if (comma >= 0 && comma < text.size() - 1 && text.indexOf(QLatin1Char('.'), comma + 1) < 0) {
        if (text.size() - comma - 1 == 3) {
            if (text.left(comma) == QLatin1String("0") || SystemDecimal == QLatin1Char(','))
                return TNumberFormat::nfNethedland;
        } else if (text.indexOf(QLatin1Char(','), comma + 1) < 0) {
            return TNumberFormat::nfNethedland;
        }
    }

    const QStringView trimmed = text.trimmed();
    if (IsOneOf(trimmed, TrueWords) || IsOneOf(trimmed, FalseWords))
        return TNumberFormat::nfBoolean;

    bool hexLetter = false, hexOnly = !text.isEmpty();
    for (QChar c : text) {
        const bool letter = c >= QLatin1Char('A') && c <= QLatin1Char('F');
        hexLetter = hexLetter || letter;
        if (!letter && !IsAsciiDigit(c)) {
            hexOnly = false;
            break;
        }
    }
    if (hexOnly && hexLetter)
        return TNumberFormat::nfHex;

    if (trimmed.startsWith(QLatin1Char('$')) || trimmed.startsWith(QLatin1String("US$")))
        return TNumberFormat::nfDollar;
    if (trimmed.startsWith(QLatin1String("NumberInt")))
        return TNumberFormat::nfNumberInt;
    if (trimmed.startsWith(QLatin1String("NumberLong")))
        return TNumberFormat::nfNumberLong;
    return TNumberFormat::nfNormal;
}

QString TNumberFormatParser::ConvertNormal(const QString &text, TNumberTarget target) const
{
    const QChar comma = QLatin1Char(','), point = QLatin1Char('.');
    QString out = text;
    if (target == TNumberTarget::DB) {
        if (SystemDecimal == comma) {
            if (out.contains(point))
                out.replace(point, comma);
        } else if (SystemDecimal == point || SystemDecimal.isSpace()) {
            // A blank locale separator is taken as a point: the text keeps its decimal point.
            if (out.contains(comma)) {
                if (ImportDecimal == comma)
                    out.replace(comma, point);
                else
                    out.remove(comma);
            }
        } else {
            out.remove(comma);
            if (out.contains(point))
                out.replace(point, SystemDecimal);
        }
        return out;
    }
    if (out.contains(comma)) {
        if (ImportDecimal == comma)
            out.replace(comma, point);
        else
            out.remove(comma);
    }
    return out;
}

QString TNumberFormatParser::Convert(const QString &text, TNumberFormat format, TNumberTarget target) const
{
    QString out;
    switch (format) {
    case TNumberFormat::nfNethedland:
        out = target == TNumberTarget::DB && SystemDecimal == QLatin1Char(',') ? text : NormaliseComma(text);
        break;
    case TNumberFormat::nfBoolean:
        out = IsOneOf(QStringView(text).trimmed(), TrueWords) ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case TNumberFormat::nfHex: {
        bool ok = false;
        const qulonglong value = text.toULongLong(&ok, 16);
        // Too long for 64 bits: left alone, so that reading it fails where it is used.
        out = ok ? QString::number(value) : text;
        break;
    }
    case TNumberFormat::nfDollar:
        // After the sign it is a plain number, grouping commas and all.
        out = ConvertNormal(text.mid(text.indexOf(QLatin1Char('$')) + 1), target);
        break;
    case TNumberFormat::nfNumberInt:
        out = Unwrap(text, QLatin1String("NumberInt("));
        break;
    case TNumberFormat::nfNumberLong:
        out = Unwrap(text, QLatin1String("NumberLong("));
        break;
    case TNumberFormat::nfUndefined:
    case TNumberFormat::nfNormal:
        out = ConvertNormal(text, target);
        break;
    }
    StripQuotes(out, QLatin1Char('\''));
    StripQuotes(out, QLatin1Char('"'));
    return out.trimmed();
}
