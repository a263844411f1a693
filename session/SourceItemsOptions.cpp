#include "session/SourceItemsOptions.h"

#include "platform/IniFile.h"
#include "session/OptionText.h"

void TSourceItemsOptions::SaveToFile(const QString &fileName, const QString &section)
{
    TIniFile(fileName).WriteString(section, QStringLiteral("SelectedItems"), ToCommaText(Items));
}

void TSourceItemsOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    const TIniFile ini(fileName);
    Items.clear();
    for (const char *key : {"SelectedItems", "Tables", "Collections"}) {
        if (!Items.isEmpty())
            break;
        Items = FromCommaText(ini.ReadString(section, QString::fromLatin1(key)));
    }
    if (!Items.isEmpty())
        return;
    QString maps = ini.ReadString(section, QStringLiteral("TableMaps"));
    if (maps.trimmed().isEmpty())
        return;
    if (!maps.contains(QLatin1Char(';')))
        maps.replace(QLatin1Char('#'), QLatin1Char(';'));
    for (const QString &entry : SplitOptionText(maps, QStringLiteral("|"))) {
        const QStringList pieces = SplitOptionText(entry, QStringLiteral(";"));
        if (ParseBoolText(pieces.value(0)))
            Items.append(UnescapeMapPiece(pieces.value(1)));
    }
}

bool TSourceItemsOptions::IsEqual(const TDataConvertModel &other) const
{
    return Items == dynamic_cast<const TSourceItemsOptions &>(other).Items;
}
