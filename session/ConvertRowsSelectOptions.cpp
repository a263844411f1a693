#include "session/ConvertRowsSelectOptions.h"

#include "platform/IniFile.h"

void TConvertRowsSelectOptions::SaveToFile(const QString &fileName, const QString &section)
{
    TIniFile ini(fileName);
    ini.WriteString(section, QStringLiteral("LoadRowsType"), LoadRowsType);
    ini.WriteInteger(section, QStringLiteral("LoadRows"), LoadRows);
    ini.WriteInteger(section, QStringLiteral("SkipRows"), SkipRows);
}

void TConvertRowsSelectOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    const TIniFile ini(fileName);
    LoadRowsType = ini.ReadString(section, QStringLiteral("LoadRowsType"));
    LoadRows = ini.ReadInteger(section, QStringLiteral("LoadRows"), 0);
    SkipRows = ini.ReadInteger(section, QStringLiteral("SkipRows"), 0);
}

bool TConvertRowsSelectOptions::IsEqual(const TDataConvertModel &other) const
{
    auto *o = dynamic_cast<const TConvertRowsSelectOptions *>(&other);
    return o && LoadRowsType == o->LoadRowsType && LoadRows == o->LoadRows && SkipRows == o->SkipRows;
}
