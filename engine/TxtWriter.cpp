#include "engine/TxtWriter.h"

void TTxtWriter::BeforeWork()
{
    Open();
    if (!WriteHeader)
        return;
    QString header;
    for (qsizetype i = 0; i < FieldNames.size(); ++i) {
        header += Quote + FieldNames[i] + Quote;
        if (i + 1 < FieldNames.size() || TrailingDelimiter)
            header += Delimiter;
    }
    WriteText(header + QStringLiteral("\r\n"));
}

void TTxtWriter::SetValue(int column, const QString &text)
{
    const bool isNumber = !QuoteAll && column < SourceFieldNames.size() && NumberColumns.contains(SourceFieldNames[column]);
    if (isNumber) {
        LineText += text;
    } else {
        QString v = text;
        if (Quote == QLatin1String("\""))
            v.replace(QLatin1String("\""), QLatin1String("\"\""));
        if (ReplaceLineBreaks) {
            v.replace(QLatin1Char('\r'), QLatin1Char(' '));
            v.remove(QLatin1Char('\n'));
        }
        LineText += Quote + v + Quote;
    }
    const int last = static_cast<int>(FieldNames.isEmpty() ? SourceFieldNames.size() : FieldNames.size()) - 1;
    if (column < last || TrailingDelimiter)
        LineText += Delimiter;
}
