#include "session/SourceSetChoiceOptions.h"

#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "platform/Error.h"
#include "session/SourceItemsOptions.h"
#include "session/SourceSchemaOptions.h"
#include "session/TableSourceOptions.h"

TSchemaChoiceOptions::TSchemaChoiceOptions()
    : SchemaOptions(std::make_unique<TSourceSchemaOptions>()), ItemsOptions(std::make_unique<TSourceItemsOptions>())
{
}

TSchemaChoiceOptions::~TSchemaChoiceOptions() = default;

void TSchemaChoiceOptions::SaveToFile(const QString &fileName, const QString &section)
{
    SchemaOptions->SaveToFile(fileName, section);
    ItemsOptions->SaveToFile(fileName, section);
}

void TSchemaChoiceOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    SchemaOptions->LoadFromFile(fileName, section);
    ItemsOptions->LoadFromFile(fileName, section);
}

bool TSchemaChoiceOptions::IsEqual(const TDataConvertModel &other) const
{
    const auto &o = dynamic_cast<const TSchemaChoiceOptions &>(other);
    return SchemaOptions->IsEqual(*o.SchemaOptions) && ItemsOptions->IsEqual(*o.ItemsOptions);
}

void TSchemaChoiceOptions::Refresh()
{
    SchemaOptions->Refresh();
}

QString TSchemaChoiceOptions::GetFirstItem() const
{
    return ItemsOptions->Items.value(0);
}

int TSchemaChoiceOptions::GetItemCount() const
{
    return int(ItemsOptions->Items.size());
}

void TSchemaChoiceOptions::ApplyItem(TSourceOptions &sourceOptions, int index)
{
    if (index < 0 || index >= ItemsOptions->Items.size())
        throw Error(QStringLiteral("TSchemaChoiceOptions.ApplyItem: no table at index %1 of %2.").arg(index).arg(ItemsOptions->Items.size()));
    auto &table = dynamic_cast<TTableSourceOptions &>(sourceOptions);
    table.SetSchema(SchemaOptions->Schema);
    table.SetTable(ItemsOptions->Items[index]);
}

int TSchemaChoiceOptions::IndexOfItem(const QString &name) const
{
    return int(ItemsOptions->Items.indexOf(name));
}

QStringList TSchemaChoiceOptions::GetItems() const
{
    return ItemsOptions->Items;
}

QString TSchemaChoiceOptions::GetSetName() const
{
    if (!SchemaOptions->Schema.isEmpty())
        return SchemaOptions->Schema;
    return SchemaOptions->DBObjectFactory ? SchemaOptions->DBObjectFactory->GetDictionary().GetDatabaseName() : QString();
}
