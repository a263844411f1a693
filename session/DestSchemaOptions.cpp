#include "session/DestSchemaOptions.h"

#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "platform/IniFile.h"

TDestSchemaOptions::TDestSchemaOptions()
{
    if (TDBObjectFactory *dest = TDBObjectFactory::Dest())
        Schema = dest->GetDictionary().GetCurrentSchema();
}

void TDestSchemaOptions::SaveToFile(const QString &fileName, const QString &section)
{
    TIniFile(fileName).WriteString(section, QStringLiteral("DestSchema"), Schema);
}

void TDestSchemaOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    const TIniFile ini(fileName);
    Schema = ini.ReadString(section, QStringLiteral("DestSchema"));
    if (Schema.isEmpty())
        Schema = ini.ReadString(section, QStringLiteral("Schema"));
}

bool TDestSchemaOptions::IsEqual(const TDataConvertModel &other) const
{
    return Schema == dynamic_cast<const TDestSchemaOptions &>(other).Schema;
}
