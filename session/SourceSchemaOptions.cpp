#include "session/SourceSchemaOptions.h"

#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "platform/IniFile.h"

TSourceSchemaOptions::TSourceSchemaOptions() : DBObjectFactory(TDBObjectFactory::Source())
{
    if (DBObjectFactory) {
        TDBDictionary &dictionary = DBObjectFactory->GetDictionary();
        Schema = dictionary.PreferredSchema.isEmpty() ? dictionary.GetCurrentSchema() : dictionary.PreferredSchema;
    }
}

void TSourceSchemaOptions::SaveToFile(const QString &fileName, const QString &section)
{
    TIniFile ini(fileName);
    ini.WriteString(section, QStringLiteral("SourceSchema"), Schema);
    ini.WriteBool(section, QStringLiteral("ShowViews"), ShowViews);
}

void TSourceSchemaOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    const TIniFile ini(fileName);
    Schema = ini.ReadString(section, QStringLiteral("SourceSchema"));
    if (Schema.isEmpty())
        Schema = ini.ReadString(section, QStringLiteral("Schema"));
    ShowViews = ini.ReadBool(section, QStringLiteral("ShowViews"), false);
}

bool TSourceSchemaOptions::IsEqual(const TDataConvertModel &other) const
{
    const auto &o = dynamic_cast<const TSourceSchemaOptions &>(other);
    return Schema == o.Schema && ShowViews == o.ShowViews;
}

void TSourceSchemaOptions::Refresh()
{
    TableList.clear();
    if (!DBObjectFactory)
        return;
    TDBDictionary &dictionary = DBObjectFactory->GetDictionary();
    TableList = dictionary.GetTables(Schema);
    if (ShowViews)
        TableList += dictionary.GetViews(Schema);
}
