#include "parsing/AccessDateFormatParser.h"

#include <QDate>

namespace {

// Layouts whose day, month and year are all numbers in a known order.
const char *const NumericLayouts[] = {
    "mm/dd/yyyy", "yyyy.mm.dd", "dd/mm/yyyy", "dd.mm.yyyy", "dd-mm-yyyy", "mm-dd-yyyy", "yyyy/mm/dd", "yyyymmdd",
    "yyyymmddhh24miss", "yyyymmdd hh24:mi:ss", "yyyy-mm-dd hh24:mi:ss", "yyyy-mm-dd hh24:mi", "yyyy mm dd hh24:mi:ss",
    "mm/dd/yy", "yy.mm.dd", "dd/mm/yy", "dd.mm.yy", "dd-mm-yy", "mm-dd-yy", "yy/mm/dd", "yymmdd", "yyyy-mm-dd",
    "dd/mm/yyyy hh24:mi:ss", "mm.dd.yyyy hh24.mi.ss", "yyyy/mm/dd hh24:mi", "dd/mm/yyyy hh24:mi", "dd.mm.yyyy hh24:mi:ss",
    "yyyy/mm/dd hh24:mi:ss", "mm/dd/yy hh24:mi:ss", "dd/mm/yyyy hh24.mi", "yyyy:mm:dd", "yyyy:mm:dd hh24:mi:ss",
};

void AppendPadded(QString &out, int value, int width)
{
    out.append(QString::number(value).rightJustified(width, QLatin1Char('0')));
}

} // namespace

TAccessDateFormatParser::TAccessDateFormatParser() : TDateFormatParser(TDeferBuild{})
{
    Build();
}

void TAccessDateFormatParser::InitKind()
{
    DirectFormats.clear();
    for (const char *layout : NumericLayouts)
        DirectFormats.append(QString::fromLatin1(layout));
}

void TAccessDateFormatParser::ConvertDirect()
{
    TDateParts parts;
    // A value that does not fit its layout stays as it is and the database reports it.
    if (!SplitByPattern(Value, Source.Index, parts) || !QDate::isValid(parts.Year, parts.Month, parts.Day))
        return;
    QString out;
    AppendPadded(out, parts.Year, 4);
    out.append(QLatin1Char('-'));
    AppendPadded(out, parts.Month, 2);
    out.append(QLatin1Char('-'));
    AppendPadded(out, parts.Day, 2);
    if (parts.HasTime) {
        out.append(QLatin1Char(' '));
        AppendPadded(out, parts.Hour, 2);
        out.append(QLatin1Char(':'));
        AppendPadded(out, parts.Minute, 2);
        out.append(QLatin1Char(':'));
        AppendPadded(out, parts.Second, 2);
    }
    Value = out;
}
