#include "parsing/OracleDateFormatParser.h"

namespace {

const QString PlainMask = QStringLiteral("YYYY-MM-DD HH24:MI:SS");
const QString FractionMask = QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF6");

// Every run of exactly n lower-case "f" (longest runs first) becomes "FF" + n.
void ReplaceFractionRuns(QString &text)
{
    for (int n = 12; n >= 1; --n) {
        const QString run(n, QLatin1Char('f'));
        const QString mask = QStringLiteral("FF") + QString::number(n);
        text.replace(run, mask);
    }
}

// Case-insensitive test for a word at a position of a mask.
bool At(QStringView text, qsizetype i, QLatin1String word)
{
    return text.mid(i).startsWith(word, Qt::CaseInsensitive);
}

void AppendPadded(QString &out, int value, int width)
{
    out.append(QString::number(value).rightJustified(width, QLatin1Char('0')));
}

// A mask in the style the "sysdate" rule produces (YYYY, MM, MON, DD, DY, HH, NN, SS, FFn,
// AM/PM, TZH, TZM, quoted literals) filled with a moment.
QString FormatMoment(const QString &mask, const QDateTime &moment)
{
    static const char *const Months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    static const char *const Days[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    const QDate date = moment.date();
    const QTime time = moment.time();
    const bool twelveHour = mask.contains(QLatin1String("AM"), Qt::CaseInsensitive)
                            || mask.contains(QLatin1String("PM"), Qt::CaseInsensitive);
    const int offset = moment.offsetFromUtc() / 60;
    QString out;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = mask.indexOf(QLatin1Char('"'), i + 1);
            out.append(mask.mid(i + 1, (end < 0 ? mask.size() : end) - i - 1));
            i = end < 0 ? mask.size() : end + 1;
        } else if (At(mask, i, QLatin1String("YYYY"))) {
            AppendPadded(out, date.year(), 4);
            i += 4;
        } else if (At(mask, i, QLatin1String("YY"))) {
            AppendPadded(out, date.year() % 100, 2);
            i += 2;
        } else if (At(mask, i, QLatin1String("MON"))) {
            out.append(QLatin1String(Months[date.month() - 1]));
            i += 3;
        } else if (At(mask, i, QLatin1String("MM"))) {
            AppendPadded(out, date.month(), 2);
            i += 2;
        } else if (At(mask, i, QLatin1String("DD"))) {
            AppendPadded(out, date.day(), 2);
            i += 2;
        } else if (At(mask, i, QLatin1String("DY"))) {
            out.append(QLatin1String(Days[date.dayOfWeek() - 1]));
            i += 2;
        } else if (At(mask, i, QLatin1String("HH"))) {
            const int hour = twelveHour ? (time.hour() % 12 == 0 ? 12 : time.hour() % 12) : time.hour();
            AppendPadded(out, hour, 2);
            i += 2;
        } else if (At(mask, i, QLatin1String("NN"))) {
            AppendPadded(out, time.minute(), 2);
            i += 2;
        } else if (At(mask, i, QLatin1String("SS"))) {
            AppendPadded(out, time.second(), 2);
            i += 2;
        } else if (At(mask, i, QLatin1String("FF")) && i + 2 < mask.size() && mask[i + 2].isDigit()) {
            const int digits = mask[i + 2].digitValue();
            out.append(QString::number(time.msec()).rightJustified(3, QLatin1Char('0')).leftJustified(digits, QLatin1Char('0'), true));
            i += 3;
        } else if (At(mask, i, QLatin1String("AM")) || At(mask, i, QLatin1String("PM"))) {
            out.append(time.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"));
            i += 2;
        } else if (At(mask, i, QLatin1String("TZH"))) {
            out.append(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'));
            AppendPadded(out, std::abs(offset) / 60, 2);
            i += 3;
        } else if (At(mask, i, QLatin1String("TZM"))) {
            AppendPadded(out, std::abs(offset) % 60, 2);
            i += 3;
        } else {
            out.append(c);
            ++i;
        }
    }
    return out;
}

} // namespace

TOracleDateFormatParser::TOracleDateFormatParser() : TDateFormatParser(TDeferBuild{})
{
    Build();
}

void TOracleDateFormatParser::PostProcess()
{
    // Designators and month names the locale spells the English way need no translation.
    if (Source.HasAmPm && !Translator->AmPmIsEnglish()) {
        if (AmPmFormats.contains(SourceFormat) || Translator->HasLocalAmPm(Value)) {
            AmPmFormats.insert(SourceFormat);
            Translator->TranslateAmPm(Value);
        }
    }
    if (Source.HasMonth && !Translator->MonthsAreEnglish()) {
        if (MonthFormats.contains(SourceFormat) || Translator->HasLocalMonth(Value)) {
            MonthFormats.insert(SourceFormat);
            Translator->TranslateMonths(Value);
        }
    }
    if (Source.IsIsoDate) {
        const qsizetype open = Value.indexOf(QLatin1String("ISODate(\""), 0, Qt::CaseInsensitive);
        const qsizetype close = open < 0 ? -1 : Value.indexOf(QLatin1String("\")"), open + 9);
        if (close >= 0)
            Value = Value.mid(open + 9, close - open - 9);
    }
    if (Value.size() == 7 && Value.compare(QLatin1String("sysdate"), Qt::CaseInsensitive) == 0)
        Value = Now();
}

QString TOracleDateFormatParser::Now() const
{
    QString mask = UserFormat;
    // A column without a date mask of its own gets the default layout.
    if (mask.isEmpty() || mask.contains(QLatin1String("DETECT"), Qt::CaseInsensitive))
        mask = QStringLiteral("YYYY-MM-DD HH:NN:SS");
    else {
        if (mask.contains(QLatin1String("EXCEL"), Qt::CaseInsensitive)) {
            mask.replace(QLatin1String("EXCEL DATETIME"), QLatin1String("YYYY-MM-DD HH24:MI:SS"), Qt::CaseInsensitive);
            mask.replace(QLatin1String("EXCEL DATE"), QLatin1String("YYYY-MM-DD"), Qt::CaseInsensitive);
            mask.replace(QLatin1String("EXCEL TIME"), QLatin1String("HH24:MI:SS"), Qt::CaseInsensitive);
        } else {
            // The same mask the column's placeholder is built with.
            if (mask.contains(QLatin1String("ISODATE"), Qt::CaseInsensitive))
                mask = QStringLiteral("yyyy-mm-ddThh24:mi:ss.fffTZR");
            mask = DisplayForm(mask);
        }
        mask.replace(QLatin1String("MI"), QLatin1String("NN"));
        mask.replace(QLatin1String("mi"), QLatin1String("NN"));
        mask.remove(QLatin1String("24"));
        mask.replace(QLatin1String("FF6"), QLatin1String("000000"));
    }
    return FormatMoment(mask, QDateTime::currentDateTime());
}

QString TOracleDateFormatParser::DisplayForm(const QString &format) const
{
    QString text = format;
    text.replace(QLatin1String("TZR"), QLatin1String("TZH:TZM"));
    ReplaceFractionRuns(text);
    text.replace(QLatin1String("TZ"), QLatin1String("tz"));
    text.replace(QLatin1String("Time"), QLatin1String("time"));
    if (!format.toUpper().contains(QLatin1String("DETECT"))) {
        text.replace(QLatin1String("T"), QLatin1String("\"T\""));
        text.replace(QLatin1String("\"\"T\"\""), QLatin1String("\"T\""));
        // The zone words are literals as a whole; quoting only their T would leave "GM" and "U"
        // as mask elements the database does not know.
        text.replace(QLatin1String("\"GM\"T\"\""), QLatin1String("\"GMT\""));
        text.replace(QLatin1String("GM\"T\""), QLatin1String("\"GMT\""));
        text.replace(QLatin1String("\"U\"T\"C\""), QLatin1String("\"UTC\""));
        text.replace(QLatin1String("U\"T\"C"), QLatin1String("\"UTC\""));
    }
    if (text.endsWith(QLatin1Char('Z')))
        text.replace(QLatin1String("Z"), QLatin1String("\"Z\""));
    return text.toUpper();
}

QString TOracleDateFormatParser::GetDBFormat(const QString &format, TDateColumnType columnType)
{
    QString mask = format;
    if (!mask.contains(QLatin1String("EXCEL"), Qt::CaseInsensitive)) {
        if (mask.contains(QLatin1String("ISODATE"), Qt::CaseInsensitive))
            mask = QStringLiteral("yyyy-mm-ddThh24:mi:ss.fffTZR");
        mask = DisplayForm(mask);
    }
    mask.replace(QLatin1String("EXCEL DATETIME"), QLatin1String("YYYY-MM-DD HH24:MI:SS"), Qt::CaseInsensitive);
    mask.replace(QLatin1String("EXCEL DATE"), QLatin1String("YYYY-MM-DD"), Qt::CaseInsensitive);
    mask.replace(QLatin1String("EXCEL TIME"), QLatin1String("HH24:MI:SS"), Qt::CaseInsensitive);
    // The mask ends up inside a quoted SQL literal: a quote in a typed-in format must stay text.
    mask.replace(QLatin1Char('\''), QLatin1String("''"));

    const bool keepsFraction = columnType == TDateColumnType::Timestamp || columnType == TDateColumnType::TimestampOffset;
    if (!mask.contains(QLatin1String("TZH:TZM"))) {
        if (mask.contains(QLatin1String("FF")) && !keepsFraction)
            return QStringLiteral("TO_DATE(to_char(TO_TIMESTAMP(ParamName,'") + mask + QStringLiteral("'),'") + PlainMask
                   + QStringLiteral("'),'") + PlainMask + QStringLiteral("')");
        return mask;
    }
    if (columnType == TDateColumnType::TimestampOffset)
        return mask;
    const QString zoned = QStringLiteral("TO_TIMESTAMP_TZ(ParamName,'") + mask + QStringLiteral("')");
    if (columnType == TDateColumnType::Timestamp)
        return QStringLiteral("TO_TIMESTAMP(to_char(") + zoned + QStringLiteral(",'") + FractionMask + QStringLiteral("'),'")
               + FractionMask + QStringLiteral("')");
    return QStringLiteral("TO_DATE(to_char(") + zoned + QStringLiteral(",'") + PlainMask + QStringLiteral("'),'") + PlainMask
           + QStringLiteral("')");
}
