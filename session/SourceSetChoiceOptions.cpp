#include "session/SourceSetChoiceOptions.h"

#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "platform/Error.h"
#include "session/SourceItemsOptions.h"
#include "session/SourceSchemaOptions.h"
#include "session/TableSourceOptions.h"

#include <utility>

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
    table.SetTable(std::as_const(ItemsOptions->Items).at(index));
}

int TSchemaChoiceOptions::IndexOfItem(const QString &name) const
{
    const QStringList &items = ItemsOptions->Items;
    auto indexed = [&] {
        const auto found = positions_.constFind(name);
        return found != positions_.cend() && found.value() < items.size() && items.at(found.value()) == name ? found.value() : -1;
    };
    int position = indexedSize_ == items.size() ? indexed() : -1;
    if (position >= 0)
        return position;
    if (items.indexOf(name) < 0)
        return -1;
    positions_.clear();
    positions_.reserve(items.size());
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        positions_.insert(items.at(i), int(i));
    indexedSize_ = items.size();
    return indexed();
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
