#include "parsing/DateFormatMatcher.h"

QString TDateFormatMatcher::DetectFromSample(int column, const TSampleRows &rows)
{
    TDateFormatParser *parser = GetParser();
    return parser ? parser->DetectFromSamples(rows, column) : QString();
}

bool TDateFormatMatcher::IsDateField(const QString &) const
{
    return false;
}

QString TDateFormatMatcher::Match(const QString &name, int column, const TSampleRows &rows)
{
    if (!IsEnabled() || !IsDateField(name) || !GetParser())
        return {};
    return DetectFromSample(column, rows);
}

QStringList TDateFormatMatcher::GetFormatChoices()
{
    TDateFormatParser *parser = GetParser();
    return parser ? parser->FormatChoices() : QStringList();
}
