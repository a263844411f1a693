#include "session/ItemMapOptions.h"

#include "db/DBObjectFactory.h"
#include "db/TableCreator.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "schema/ForeignKeyCommand.h"
#include "session/DestOptions.h"
#include "session/DestSetOptions.h"
#include "session/ItemMapDestColumnOptions.h"
#include "session/ItemMapSourceColumnOptions.h"
#include "session/SessionObjectFactory.h"
#include "session/SourceOptions.h"
#include "session/SourceSetOptions.h"
#include "session/TableDestOptions.h"

int T1To1ItemMapOptions::GetItemCount() const
{
    return SourceSet ? SourceSet->GetItemCount() : 0;
}

int TNTo1ItemMapOptions::GetItemCount() const
{
    return SourceSet ? SourceSet->GetItemCount() : 0;
}

void TNTo1ItemMapOptions::ConfigOne(int index)
{
    SourceSet->SelectItem(index);
    if (TDestOptions *dest = DestSet->DestOptions.get()) {
        dest->InSet = true;
        dest->IsFirstItem = index == 0;
        dest->IsLastItem = index + 1 == GetItemCount();
    }
}

TNToNItemMapOptions::TNToNItemMapOptions(TConvertSessionObjectFactory &factory, const QString &sourceType, const QString &destType)
    : SourceColumnOptions(factory.NewItemMapSourceColumnOptions(sourceType)), DestColumnOptions(factory.NewItemMapDestColumnOptions(destType))
{
    SourceColumnOptions->Items = &Items;
    DestColumnOptions->Items = &Items;
}

TNToNItemMapOptions::~TNToNItemMapOptions() = default;

void TNToNItemMapOptions::SetSourceSet(TSourceSetOptions *sourceSet)
{
    TItemMapOptions::SetSourceSet(sourceSet);
    SourceColumnOptions->SourceSet = sourceSet;
    DestColumnOptions->SourceSet = sourceSet;
}

void TNToNItemMapOptions::SetDestSet(TDestSetOptions *destSet)
{
    TItemMapOptions::SetDestSet(destSet);
    DestColumnOptions->DestSet = destSet;
}

void TNToNItemMapOptions::SaveToFile(const QString &fileName, const QString &section)
{
    SourceColumnOptions->SaveToFile(fileName, section);
    DestColumnOptions->SaveToFile(fileName, section);
    TIniFile ini(fileName);
    ini.WriteBool(section, QStringLiteral("CreateForeignKeys"), CreateForeignKeys);
    ini.WriteBool(section, QStringLiteral("CreateNotNulls"), CreateNotNulls);
    ini.WriteBool(section, QStringLiteral("CreateDefaults"), CreateDefaults);
    ini.WriteBool(section, QStringLiteral("CreateComments"), CreateComments);
    ini.WriteBool(section, QStringLiteral("CreateChecks"), CreateChecks);
}

void TNToNItemMapOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    SourceColumnOptions->LoadFromFile(fileName, section);
    DestColumnOptions->LoadFromFile(fileName, section);
    TIniFile ini(fileName);
    CreateForeignKeys = ini.ReadBool(section, QStringLiteral("CreateForeignKeys"), true);
    CreateNotNulls = ini.ReadBool(section, QStringLiteral("CreateNotNulls"), true);
    CreateDefaults = ini.ReadBool(section, QStringLiteral("CreateDefaults"), true);
    CreateComments = ini.ReadBool(section, QStringLiteral("CreateComments"), true);
    CreateChecks = ini.ReadBool(section, QStringLiteral("CreateChecks"), true);
}

bool TNToNItemMapOptions::IsEqual(const TDataConvertModel &other) const
{
    const auto &o = dynamic_cast<const TNToNItemMapOptions &>(other);
    return Items == o.Items && CreateForeignKeys == o.CreateForeignKeys && CreateNotNulls == o.CreateNotNulls
        && CreateDefaults == o.CreateDefaults && CreateComments == o.CreateComments && CreateChecks == o.CreateChecks && DestColumnOptions->IsEqual(*o.DestColumnOptions);
}

void TNToNItemMapOptions::GetDescription(QString &text) const
{
    TDataConvertModel::GetDescription(text);
    for (const TItemMapItem &item : Items)
        text += QStringLiteral("\r\n%1 %2 -> %3").arg(item.Selected ? QStringLiteral("[x]") : QStringLiteral("[ ]"), item.Source, item.Dest);
}

int TNToNItemMapOptions::GetItemCount() const
{
    int count = 0;
    for (const TItemMapItem &item : Items)
        count += item.Selected ? 1 : 0;
    return count;
}

int TNToNItemMapOptions::GetOriginIndex(int index) const
{
    auto listed = [this, index] {
        return listedSize_ == Items.size() && index >= 0 && size_t(index) < selectedPositions_.size()
            && Items[size_t(selectedPositions_[size_t(index)])].Selected;
    };
    if (!listed()) {
        selectedPositions_.clear();
        for (size_t i = 0; i < Items.size(); ++i)
            if (Items[i].Selected)
                selectedPositions_.push_back(int(i));
        listedSize_ = Items.size();
    }
    if (!listed())
        throw Error(QStringLiteral("TNToNItemMapOptions.GetOriginIndex(%1)").arg(index));
    return selectedPositions_[size_t(index)];
}

QString TNToNItemMapOptions::MatchDestTable(const QString &source, const QStringList &tables, const QString &destKind)
{
    auto find = [&tables](const QString &name) -> QString {
        for (const QString &table : tables)
            if (table.compare(name, Qt::CaseInsensitive) == 0)
                return table;
        return {};
    };
    QString name = source;
    name = name.mid(qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name = name.left(dot);
    QString found = find(name);
    if (found.isEmpty()) {
        std::unique_ptr<TTableCreator> creator = TDBObjectFactory::CreateTableCreator(destKind);
        found = find(creator->CleanTableName(name));
    }
    return found.isEmpty() ? ToBeCreated() : found;
}

void TNToNItemMapOptions::ConfigOne(int index)
{
    if (index == 0) {
        filled_.clear();
        // The map may have changed in place since the last run: its positions are listed anew.
        listedSize_ = 0;
    }
    const int position = GetOriginIndex(index);
    const QString source = Items[size_t(position)].Source;
    QString dest = DestColumnOptions->GetDestItemName(position);
    const int chosen = SourceSet->IndexOfItem(source);
    if (chosen < 0)
        throw Error(QStringLiteral("The table map (TableMaps) names the source table \"%1\", which is not among the session's tables (SelectedItems): "
                                   "choose it on the source page or take it out of the map.")
                        .arg(source));
    SourceSet->SelectItem(chosen);
    if (dest.compare(ToBeCreated(), Qt::CaseInsensitive) == 0)
        dest = SourceSet->GetDefaultDestName(source);
    // A table that cannot be made fails its item with the database's reason; the item's writer
    // would otherwise only find the table missing.
    DestColumnOptions->Rules.NotNulls = CreateNotNulls;
    DestColumnOptions->Rules.Defaults = CreateDefaults;
    DestColumnOptions->Rules.Comments = CreateComments;
    DestColumnOptions->Rules.Checks = CreateChecks;
    dest = DestColumnOptions->PrepareDestTable(dest);
    DestSet->ApplyItem(dest);
    DestSet->DestOptions->InBatchItem = true;
    DestColumnOptions->MapItem(source);
    auto *columns = dynamic_cast<TTableItemMapDestColumnOptions *>(DestColumnOptions.get());
    if (auto *table = dynamic_cast<TTableDestOptions *>(DestSet->DestOptions.get()); table && SourceSet->SourceOptions)
        filled_.push_back({source, table->GetSchema(), table->GetTableName(), SourceSet->SourceOptions->GetSelectedColumnNames(),
                           table->FieldNames, columns && columns->IsNewTable});
}

void TNToNItemMapOptions::AfterConvertOne(int)
{
    DestColumnOptions->RunTableCommands();
}

QStringList TNToNItemMapOptions::AfterConvertAll()
{
    std::vector<TForeignKeyCommand::TFilledTable> filled = std::move(filled_);
    filled_.clear();
    TDBObjectFactory *source = TDBObjectFactory::Source();
    TDBObjectFactory *dest = TDBObjectFactory::Dest();
    if (!CreateForeignKeys || filled.empty() || !source || !dest)
        return {};
    TForeignKeyCommand command(*source, *dest);
    for (TForeignKeyCommand::TFilledTable &table : filled)
        command.AddTable(std::move(table));
    return command.Run();
}
