#include "session/DestBatchDBOptions.h"

#include "platform/IniFile.h"

void TDestBatchDBOptions::SaveToFile(const QString &fileName, const QString &section)
{
    TIniFile(fileName).WriteString(section, QStringLiteral("LoadType"), LoadType);
}

void TDestBatchDBOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    LoadType = TIniFile(fileName).ReadString(section, QStringLiteral("LoadType"));
    if (LoadType == QLatin1String("0"))
        LoadType = QStringLiteral("Replace");
    else if (LoadType == QLatin1String("1"))
        LoadType = QStringLiteral("Append");
}

bool TDestBatchDBOptions::IsEqual(const TDataConvertModel &other) const
{
    return LoadType == dynamic_cast<const TDestBatchDBOptions &>(other).LoadType;
}
