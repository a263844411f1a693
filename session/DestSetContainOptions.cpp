#include "session/DestSetContainOptions.h"

#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "session/DestBatchDBOptions.h"
#include "session/DestSchemaOptions.h"
#include "session/TableDestOptions.h"

TSchemaContainOptions::TSchemaContainOptions()
    : SchemaOptions(std::make_unique<TDestSchemaOptions>()),
      BatchOptions(std::make_unique<TDestBatchDBOptions>()),
      DBObjectFactory(TDBObjectFactory::Dest())
{
}

TSchemaContainOptions::~TSchemaContainOptions() = default;

void TSchemaContainOptions::SaveToFile(const QString &fileName, const QString &section)
{
    SchemaOptions->SaveToFile(fileName, section);
    BatchOptions->SaveToFile(fileName, section);
}

void TSchemaContainOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    SchemaOptions->LoadFromFile(fileName, section);
    BatchOptions->LoadFromFile(fileName, section);
}

bool TSchemaContainOptions::IsEqual(const TDataConvertModel &other) const
{
    const auto &o = dynamic_cast<const TSchemaContainOptions &>(other);
    return SchemaOptions->IsEqual(*o.SchemaOptions) && BatchOptions->IsEqual(*o.BatchOptions);
}

void TSchemaContainOptions::Refresh()
{
    TableList.clear();
    if (DBObjectFactory)
        TableList = DBObjectFactory->GetDictionary().GetTables(SchemaOptions->Schema);
}

void TSchemaContainOptions::ApplyItem(TDestOptions &destOptions, const QString &item)
{
    auto &table = dynamic_cast<TTableDestOptions &>(destOptions);
    table.SetSchema(SchemaOptions->Schema);
    table.SetTable(MakeItemName(item));
    table.SetLoadType(BatchOptions->LoadType);
    table.ClearFields();
    table.Refresh();
}

bool TSchemaContainOptions::IsNewItem(const QString &name) const
{
    for (const QString &table : TableList)
        if (table.compare(name, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

QString TSchemaContainOptions::GetContainerName() const
{
    if (!SchemaOptions->Schema.isEmpty())
        return SchemaOptions->Schema;
    return DBObjectFactory ? DBObjectFactory->GetDictionary().GetDatabaseName() : QString();
}

QString TSchemaContainOptions::MakeItemName(const QString &name) const
{
    QString made = name;
    return made.replace(QLatin1Char('\\'), QLatin1Char('_')).replace(QLatin1Char('/'), QLatin1Char('_'));
}
