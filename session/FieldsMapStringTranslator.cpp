#include "session/FieldsMapStringTranslator.h"

#include "session/DestOptions.h"
#include "session/OptionText.h"
#include "session/SourceOptions.h"

QString TFieldsMapStringTranslator::ToText(const TSourceOptions &source, const TDestOptions &dest)
{
    QStringList entries;
    for (int i = 0; i < source.OriginColumnNames.size(); ++i) {
        const bool included = source.IsColumnSelected(i);
        const QStringList pieces = {BoolToText(included), EscapeMapPiece(source.OriginColumnNames[i]), included ? EscapeMapPiece(dest.GetFieldName(i)) : QString(),
                                    included ? EscapeMapPiece(dest.GetFieldFormat(i)) : QString(), BoolToText(included && dest.IsFieldFlagged(i))};
        entries.append(pieces.join(QLatin1Char(';')));
    }
    return entries.join(QLatin1Char('|'));
}

void TFieldsMapStringTranslator::ApplyText(const QString &text, TSourceOptions &source, TDestOptions &dest)
{
    source.ClearColumnSelection();
    dest.ClearFields();
    const QStringList entries = SplitOptionText(text, QStringLiteral("|"));
    for (int i = 0; i < entries.size(); ++i) {
        const QStringList pieces = SplitOptionText(entries[i], QStringLiteral(";"));
        if (!ParseBoolText(pieces.value(0)))
            continue;
        source.AddColumn(i, UnescapeMapPiece(pieces.value(1)));
        TDestItemInfo info;
        info.Name = UnescapeMapPiece(pieces.value(2));
        info.Format = UnescapeMapPiece(pieces.value(3));
        info.Flag = pieces.size() > 4 && ParseBoolText(pieces[4]);
        dest.AddField(info);
    }
}
