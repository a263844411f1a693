#include "session/ItemMapSourceColumnOptions.h"

#include "platform/IniFile.h"
#include "session/ItemMapOptions.h"
#include "session/OptionText.h"

void TItemMapSourceColumnOptions::SaveToFile(const QString &fileName, const QString &section)
{
    TIniFile(fileName).WriteBool(section, QStringLiteral("IncludeAllSourceItems"), IncludeAllSourceItems);
}

void TItemMapSourceColumnOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    IncludeAllSourceItems = TIniFile(fileName).ReadBool(section, QStringLiteral("IncludeAllSourceItems"), false);
}

bool TItemMapSourceColumnOptions::IsEqual(const TDataConvertModel &other) const
{
    return IncludeAllSourceItems == dynamic_cast<const TItemMapSourceColumnOptions &>(other).IncludeAllSourceItems;
}

void TTableItemMapSourceColumnOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    const TIniFile ini(fileName);
    QStringList names;
    for (const char *key : {"SelectedItems", "SelectedTables", "Tables"}) {
        names = FromCommaText(ini.ReadString(section, QString::fromLatin1(key)));
        if (!names.isEmpty())
            break;
    }
    Items->clear();
    for (const QString &name : names)
        Items->push_back({true, name, QString()});
}
