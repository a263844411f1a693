#include "session/FieldsMapStringTranslator.h"

#include "session/DestOptions.h"
#include "session/OptionText.h"
#include "session/SourceOptions.h"

std::vector<TFieldsMapEntry> TFieldsMapStringTranslator::Entries(const QString &text)
{
    std::vector<TFieldsMapEntry> entries;
    if (text.trimmed().isEmpty())
        return entries;
    for (const QString &entry : SplitOptionText(text, QStringLiteral("|"))) {
        const QStringList pieces = SplitOptionText(entry, QStringLiteral(";"));
        TFieldsMapEntry e;
        e.Included = ParseBoolText(pieces.value(0));
        e.Source = UnescapeMapPiece(pieces.value(1));
        e.Dest = UnescapeMapPiece(pieces.value(2));
        e.Format = UnescapeMapPiece(pieces.value(3));
        e.Flag = pieces.size() > 4 && ParseBoolText(pieces[4]);
        entries.push_back(std::move(e));
    }
    return entries;
}

QString TFieldsMapStringTranslator::Text(const std::vector<TFieldsMapEntry> &entries)
{
    QStringList texts;
    for (const TFieldsMapEntry &e : entries) {
        const QStringList pieces = {BoolToText(e.Included), EscapeMapPiece(e.Source), e.Included ? EscapeMapPiece(e.Dest) : QString(),
                                    e.Included ? EscapeMapPiece(e.Format) : QString(), BoolToText(e.Included && e.Flag)};
        texts.append(pieces.join(QLatin1Char(';')));
    }
    return texts.join(QLatin1Char('|'));
}

int TFieldsMapStringTranslator::FirstIncompleteEntry(const std::vector<TFieldsMapEntry> &entries)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Included && (entries[i].Source.isEmpty() || entries[i].Dest.isEmpty()))
            return int(i);
    return -1;
}

QString TFieldsMapStringTranslator::ToText(const TSourceOptions &source, const TDestOptions &dest)
{
    std::vector<TFieldsMapEntry> entries;
    for (int i = 0; i < source.OriginColumnNames.size(); ++i) {
        const bool included = source.IsColumnSelected(i);
        entries.push_back({included, source.OriginColumnNames[i], included ? dest.GetFieldName(i) : QString(),
                           included ? dest.GetFieldFormat(i) : QString(), included && dest.IsFieldFlagged(i)});
    }
    return Text(entries);
}

void TFieldsMapStringTranslator::ApplyText(const QString &text, TSourceOptions &source, TDestOptions &dest)
{
    const std::vector<TFieldsMapEntry> entries = Entries(text);
    source.ClearColumnSelection();
    dest.ClearFields();
    for (size_t i = 0; i < entries.size(); ++i) {
        const TFieldsMapEntry &e = entries[i];
        if (!e.Included)
            continue;
        source.AddColumn(int(i), e.Source);
        TDestItemInfo info;
        info.Name = e.Dest;
        info.Format = e.Format;
        info.Flag = e.Flag;
        dest.AddField(info);
    }
}
