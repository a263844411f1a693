#include "parsing/DateFormatParser.h"

#include "platform/AccessDate.h"
#include "platform/Error.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// What a capture group of a detection pattern stands for.
enum class TToken : std::uint8_t { None, Year4, Year2, Month, MonthName, Day, Hour, Minute, Second, Fraction, Century };

// Pattern fragments and the parts they carry.
struct TTokenName {
    const char16_t *Fragment;
    TToken Token;
};
const TTokenName TokenNames[] = {
    {uR"((\d{4}))", TToken::Year4},
    {uR"((\d{2}))", TToken::Year2},
    {uR"((1[0-2]|0?[0-9]))", TToken::Month},
    {uR"((1[0-2]|0[0-9]))", TToken::Month},
    {uR"(([^\d\s\-\\]*))", TToken::MonthName},
    {uR"(([1|2][0-9]|3[0-1]|0?[0-9]))", TToken::Day},
    {uR"(([1|2][0-9]|3[0-1]|0[0-9]))", TToken::Day},
    {uR"((2[0-4]|1[0-9]|0?[0-9]))", TToken::Hour},
    {uR"(([0-5]?[0-9]))", TToken::Minute},
    {uR"((0?[0-9]|[1-5][0-9]))", TToken::Second},
    {uR"((\d{3}))", TToken::Fraction},
    {uR"((\d{6}))", TToken::Fraction},
    {uR"((\d{7}))", TToken::Fraction},
    {uR"((\d{9}))", TToken::Fraction},
};

// The parts each detection pattern's groups carry, in group order.
const std::vector<std::vector<TToken>> &PatternTokens()
{
    static const std::vector<std::vector<TToken>> tokens = [] {
        const QRegularExpression group(QStringLiteral(R"(\([^\(]*\))"));
        std::vector<std::vector<TToken>> all;
        for (const TDateFormatEntry &entry : TDateFormatDetector::Patterns()) {
            std::vector<TToken> list;
            bool afterSeconds = false;
            for (auto it = group.globalMatch(entry.Pattern); it.hasNext();) {
                const QString fragment = it.next().captured(0);
                TToken token = TToken::None;
                for (const TTokenName &name : TokenNames) {
                    if (fragment == QStringView(name.Fragment))
                        token = name.Token;
                }
                if (fragment == QLatin1String("(19|20)"))
                    token = TToken::Century;
                // A one- or two-digit group after the seconds is a fraction, not a year.
                if (afterSeconds && (token == TToken::Year2 || fragment == QLatin1String(R"((\d))")))
                    token = TToken::Fraction;
                afterSeconds = afterSeconds || token == TToken::Second;
                list.push_back(token);
            }
            all.push_back(std::move(list));
        }
        return all;
    }();
    return tokens;
}

int ToInt(QStringView text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : -1;
}

// The date and time of day of a serial number, read as an Access day number.
bool SplitSerial(double serial, QDate &date, QTime &time)
{
    int ms = 0;
    if (!SplitAccessDayNumber(serial, date, ms))
        return false;
    time = QTime::fromMSecsSinceStartOfDay(ms);
    return true;
}

// A serial as text: a decimal point is what the detection table reads, the process's own
// separator is taken as well.
bool ReadSerial(const QString &text, double &serial)
{
    static const QLocale point = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        return c;
    }();
    bool ok = false;
    serial = point.toDouble(text, &ok);
    if (!ok)
        serial = QLocale().toDouble(text, &ok);
    return ok;
}

void AppendPadded(QString &out, int value, int width)
{
    char16_t digits[12];
    int n = 0;
    unsigned v = unsigned(value < 0 ? 0 : value);
    do {
        digits[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v && n < 12);
    for (int i = n; i < width; ++i)
        out.append(QLatin1Char('0'));
    while (n)
        out.append(QChar(digits[--n]));
}

QString FormatDate(const QDate &date)
{
    QString out;
    out.reserve(10);
    AppendPadded(out, date.year(), 4);
    out.append(QLatin1Char('-'));
    AppendPadded(out, date.month(), 2);
    out.append(QLatin1Char('-'));
    AppendPadded(out, date.day(), 2);
    return out;
}

QString FormatTime(const QTime &time)
{
    QString out;
    out.reserve(8);
    AppendPadded(out, time.hour(), 2);
    out.append(QLatin1Char(':'));
    AppendPadded(out, time.minute(), 2);
    out.append(QLatin1Char(':'));
    AppendPadded(out, time.second(), 2);
    return out;
}

} // namespace

const QString &TDateFormatParser::AutoDetect()
{
    static const QString text = QStringLiteral("Auto Detect");
    return text;
}

const QString &TDateFormatParser::DetectPerRecord()
{
    static const QString text = QStringLiteral("detect per record");
    return text;
}

TDateFormatParser::TDateFormatParser() : TDateFormatParser(TDeferBuild{})
{
    Build();
}

TDateFormatParser::TDateFormatParser(TDeferBuild)
    : Detector(std::make_unique<TDateFormatDetector>()), Translator(std::make_unique<TDateLocaleTranslator>())
{
}

TDateFormatParser::~TDateFormatParser() = default;

std::unique_ptr<TDateFormatParser> TDateFormatParser::CreateForKind(const QString &kind)
{
    if (kind.isEmpty())
        return std::make_unique<TDateFormatParser>();
    return TRttiUtil::CreateAs<TDateFormatParser>(TRttiUtil::QualifiedName(kind, QStringLiteral("DateFormatParser")));
}

void TDateFormatParser::Build()
{
    const auto &patterns = TDateFormatDetector::Patterns();
    // Later entries win, as they would when the same display form came twice.
    for (size_t i = 0; i < patterns.size(); ++i)
        displayFormats_.insert(DisplayForm(patterns[i].Name).toLower(), int(i));
    InitKind();
    formatChoices_.clear();
    formatChoices_.append(AutoDetect());
    tableInfo_.clear();
    for (size_t i = 0; i < patterns.size(); ++i) {
        formatChoices_.append(DisplayForm(patterns[i].Name));
        tableInfo_.push_back(InfoFor(patterns[i].Name, int(i)));
    }
    resolvedValid_ = false;
}

QString TDateFormatParser::DisplayForm(const QString &format) const
{
    return format;
}

QString TDateFormatParser::GetDBFormat(const QString &format, TDateColumnType)
{
    return format;
}

QString TDateFormatParser::DefaultFormat() const
{
    return DisplayForm(QStringLiteral("yyyy-mm-dd hh24:mi:ss"));
}

void TDateFormatParser::ClearCaches()
{
    AmPmFormats.clear();
    MonthFormats.clear();
}

QString TDateFormatParser::FormatName(const QString &format) const
{
    const int index = displayFormats_.value(format.toLower(), -1);
    return index < 0 ? format : TDateFormatDetector::Patterns()[size_t(index)].Name;
}

TDateFormatParser::TSourceInfo TDateFormatParser::InfoFor(const QString &sourceFormat, int index) const
{
    TSourceInfo info;
    info.Index = index;
    info.Direct = DirectFormats.contains(sourceFormat, Qt::CaseInsensitive);
    if (sourceFormat.compare(QLatin1String("Excel DateTime"), Qt::CaseInsensitive) == 0)
        info.Serial = TSerialKind::DateTime;
    else if (sourceFormat.compare(QLatin1String("Excel Date"), Qt::CaseInsensitive) == 0)
        info.Serial = TSerialKind::Date;
    else if (sourceFormat.compare(QLatin1String("Excel Time"), Qt::CaseInsensitive) == 0)
        info.Serial = TSerialKind::Time;
    info.HasAmPm = sourceFormat.contains(QLatin1String("AM"));
    info.HasMonth = sourceFormat.contains(QLatin1String("MON"), Qt::CaseInsensitive);
    info.IsIsoDate = sourceFormat.contains(QLatin1String("ISODate"));
    return info;
}

void TDateFormatParser::Resolve(const QString &format, QStringView text)
{
    // The column's format rarely changes between values: work it out once.
    if (!resolvedValid_ || format != resolvedFor_) {
        resolvedFor_ = format;
        resolvedValid_ = true;
        perRecord_ = format.compare(DetectPerRecord(), Qt::CaseInsensitive) == 0;
        if (!perRecord_) {
            int index = displayFormats_.value(format.toLower(), -1);
            resolvedSource_ = index < 0 ? format : TDateFormatDetector::Patterns()[size_t(index)].Name;
            if (index < 0)
                index = TDateFormatDetector::IndexOf(format);
            resolvedInfo_ = InfoFor(resolvedSource_, index);
        }
    }
    if (perRecord_) {
        const int index = Detector->DetectIndex(text);
        if (index < 0) {
            SourceFormat = TDateFormatDetector::CannotDetect();
            Source = TSourceInfo();
        } else {
            SourceFormat = TDateFormatDetector::Patterns()[size_t(index)].Name;
            Source = tableInfo_[size_t(index)];
        }
        return;
    }
    SourceFormat = resolvedSource_;
    Source = resolvedInfo_;
}

QString TDateFormatParser::ConvertValue(const QString &text, const QString &format)
{
    Value = text;
    if (text.isEmpty())
        return Value;
    UserFormat = format;
    Resolve(format, text);
    if (Source.Direct)
        ConvertDirect();
    else if (Source.Serial != TSerialKind::None)
        ConvertSerial();
    PostProcess();
    return Value;
}

void TDateFormatParser::ConvertSerial()
{
    double serial = 0;
    QDate date;
    QTime time;
    // An unreadable number stays as it is, so that the database reports it instead of a made-up midnight.
    if (!ReadSerial(Value, serial) || !SplitSerial(serial, date, time))
        return;
    if (std::trunc(serial) == 0)
        Value = FormatTime(time);
    else if (Value.contains(QLatin1Char('.')) || Value.contains(QLocale().decimalPoint()))
        Value = FormatDate(date) + QLatin1Char(' ') + FormatTime(time);
    else
        Value = FormatDate(date);
}

bool TDateFormatParser::SplitByPattern(QStringView text, int index, TDateParts &parts)
{
    const auto &patterns = TDateFormatDetector::Patterns();
    if (index < 0 || index >= int(patterns.size()) || !patterns[size_t(index)].Regex.Match(text, match_))
        return false;
    const std::vector<TToken> &tokens = PatternTokens()[size_t(index)];
    bool hourSet = false, minuteSet = false;
    int century = -1;
    for (int g = 1; g < match_.Count() && g <= int(tokens.size()); ++g) {
        const QStringView group = match_.Group(text, g).trimmed();
        switch (tokens[size_t(g - 1)]) {
        case TToken::Year4:
            parts.Year = ToInt(group);
            break;
        case TToken::Year2:
            parts.Year = (century >= 0 ? century * 100 : 2000) + ToInt(group);
            break;
        case TToken::Century:
            century = ToInt(group);
            break;
        case TToken::Month:
            parts.Month = ToInt(group);
            break;
        case TToken::MonthName:
            parts.Month = Translator->MonthNumber(group);
            break;
        case TToken::Day:
            parts.Day = ToInt(group);
            break;
        case TToken::Hour:
            // A second hour belongs to a zone offset.
            if (!hourSet)
                parts.Hour = ToInt(group);
            hourSet = parts.HasTime = true;
            break;
        case TToken::Minute:
            if (!minuteSet)
                parts.Minute = ToInt(group);
            minuteSet = true;
            break;
        case TToken::Second:
            parts.Second = ToInt(group);
            break;
        case TToken::Fraction: {
            // The digits are a fraction of a second: ".5" is half a second, ".1234567" 123 ms.
            int ms = 0;
            for (int i = 0; i < 3; ++i)
                ms = ms * 10 + (i < group.size() && group[i].isDigit() ? group[i].digitValue() : 0);
            parts.Millisecond = ms;
            break;
        }
        case TToken::None:
            break;
        }
    }
    return true;
}

QDateTime TDateFormatParser::ParseDateTime(const QString &text, const QString &format)
{
    const QString trimmed = text.trimmed();
    Resolve(format, trimmed);
    const auto invalid = [&] {
        return Error(QStringLiteral("'") + text + QStringLiteral("' is not a valid date and time for the format ") + format);
    };

    if (Source.Serial != TSerialKind::None) {
        double serial = 0;
        QDate date;
        QTime time;
        if (!ReadSerial(trimmed, serial) || !SplitSerial(serial, date, time))
            throw invalid();
        return QDateTime(date, time, Qt::UTC);
    }

    QString subject = trimmed;
    int index = Source.Index;
    if (Source.IsIsoDate) {
        // The date inside ISODate("...") has a layout of its own.
        const qsizetype open = subject.indexOf(QLatin1String("ISODate(\""), 0, Qt::CaseInsensitive);
        const qsizetype close = open < 0 ? -1 : subject.indexOf(QLatin1String("\")"), open + 9);
        if (close < 0)
            throw invalid();
        subject = subject.mid(open + 9, close - open - 9);
        index = Detector->DetectIndex(subject);
    }

    TDateParts parts;
    // A text that does not fit its format is an error, never a silent 1 January 1900.
    if (!SplitByPattern(subject, index, parts))
        throw invalid();

    QString upper = subject;
    Translator->TranslateAmPm(upper);
    upper = upper.toUpper();
    if (upper.contains(QLatin1String("PM")) && parts.Hour < 12)
        parts.Hour += 12;
    else if (upper.contains(QLatin1String("AM")) && parts.Hour == 12)
        parts.Hour = 0;

    const QDate date(parts.Year, parts.Month, parts.Day);
    const QTime time(parts.Hour, parts.Minute, parts.Second, parts.Millisecond);
    if (!date.isValid() || !time.isValid())
        throw invalid();
    return QDateTime(date, time, Qt::UTC);
}

QString TDateFormatParser::Detect(const QString &text)
{
    return Detector->Detect(text);
}

QString TDateFormatParser::DetectFormat(const QString &text)
{
    ClearCaches();
    return Detect(text);
}

QString TDateFormatParser::DetectOrDefault(const QString &text)
{
    const QString display = DisplayForm(DetectFormat(text));
    return display.toUpper() == QLatin1String("CANNOT DETECT") ? DefaultFormat() : display;
}

QString TDateFormatParser::DetectFromSamples(const TSampleRows &rows, int column)
{
    const QString fallback = DefaultFormat();
    QString answer = fallback;
    if (rows.isEmpty() || column < 0 || column >= rows.front().size())
        return answer;
    for (const QStringList &row : rows) {
        if (column >= row.size())
            continue;
        const QString &text = row[column];
        if (text.isEmpty() || text.toUpper() == QLatin1String("N/A"))
            continue;
        answer = DetectFormat(text);
    }
    if (answer.compare(TDateFormatDetector::CannotDetect(), Qt::CaseInsensitive) == 0)
        answer = fallback;
    if (answer != fallback)
        answer = DisplayForm(answer);
    return answer;
}

QString TDateFormatParser::DetectLastSample(const TSampleRows &rows, int column)
{
    QString answer = QStringLiteral("CANNOT DETECT");
    if (rows.isEmpty() || column < 0 || column >= rows.front().size())
        return answer;
    for (const QStringList &row : rows) {
        if (column < row.size() && !row[column].isEmpty())
            answer = DetectFormat(row[column]);
    }
    return answer;
}
