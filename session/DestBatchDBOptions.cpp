#include "session/DestBatchDBOptions.h"

#include "platform/Error.h"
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
    // Each table of the batch would otherwise go its own way with a mode no table knows.
    static const QStringList known{QStringLiteral("Append"), QStringLiteral("Replace"), QStringLiteral("Update"), QStringLiteral("Upsert"), QStringLiteral("Struct Only")};
    if (!LoadType.isEmpty() && !known.contains(LoadType))
        throw Error(QStringLiteral("LoadType=%1 in the session file is no write mode: Append, Replace, Update, Upsert or Struct Only (or the old 0 and 1).").arg(LoadType));
}

bool TDestBatchDBOptions::IsEqual(const TDataConvertModel &other) const
{
    return LoadType == dynamic_cast<const TDestBatchDBOptions &>(other).LoadType;
}
