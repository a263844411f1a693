#include "session/SourceTableOptions.h"

#include "platform/IniFile.h"

void TSourceTableOptions::SaveToFile(const QString &fileName, const QString &section)
{
    TIniFile(fileName).WriteString(section, QStringLiteral("SourceTable"), Table);
}

void TSourceTableOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    const TIniFile ini(fileName);
    Table = ini.ReadString(section, QStringLiteral("SourceTable"));
    if (Table.isEmpty())
        Table = ini.ReadString(section, QStringLiteral("Table"));
}

bool TSourceTableOptions::IsEqual(const TDataConvertModel &other) const
{
    return Table == dynamic_cast<const TSourceTableOptions &>(other).Table;
}
