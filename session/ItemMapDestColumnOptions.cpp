#include "session/ItemMapDestColumnOptions.h"

#include "db/DBObjectFactory.h"
#include "db/TableCreator.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "schema/CreateDestTableCommand.h"
#include "schema/TableCreateHelper.h"
#include "schema/TableStruct.h"
#include "session/DestOptions.h"
#include "session/DestSchemaOptions.h"
#include "session/DestSetContainOptions.h"
#include "session/DestSetOptions.h"
#include "session/FieldsMapStringTranslator.h"
#include "session/ItemMapOptions.h"
#include "session/OptionText.h"
#include "session/SourceOptions.h"
#include "session/SourceSetOptions.h"
#include "session/TableSourceOptions.h"

#include <QRegularExpression>

QString TItemMapDestColumnOptions::GetDestItemName(int index) const
{
    const TItemMapItem &item = Items->at(size_t(index));
    return item.Dest.trimmed().isEmpty() ? item.Source : item.Dest;
}

TTableItemMapDestColumnOptions::TTableItemMapDestColumnOptions()
    : TableCreateHelper(std::make_unique<TTableCreateHelper>()), Translator(std::make_unique<TFieldsMapStringTranslator>())
{
}

TTableItemMapDestColumnOptions::~TTableItemMapDestColumnOptions() = default;

QString TTableItemMapDestColumnOptions::TableMapText() const
{
    QStringList entries;
    for (const TItemMapItem &item : *Items)
        entries.append(BoolToText(item.Selected) + QLatin1Char(';') + EscapeMapPiece(item.Source) + QLatin1Char(';') + EscapeMapPiece(item.Dest));
    return entries.join(QLatin1Char('|'));
}

void TTableItemMapDestColumnOptions::ReadTableMapText(QString text)
{
    if (!text.contains(QLatin1Char(';')))
        text.replace(QLatin1Char('#'), QLatin1Char(';'));
    // Unselected entries are kept (the run skips them): dropping them would make every
    // reloaded session differ from its file and lose the user's map.
    std::vector<TItemMapItem> items;
    for (const QString &entry : SplitOptionText(text, QStringLiteral("|"))) {
        const QStringList pieces = SplitOptionText(entry, QStringLiteral(";"));
        items.push_back({ParseBoolText(pieces.value(0)), UnescapeMapPiece(pieces.value(1)), UnescapeMapPiece(pieces.value(2))});
    }
    *Items = std::move(items);
}

void TTableItemMapDestColumnOptions::SaveToFile(const QString &fileName, const QString &section)
{
    TIniFile ini(fileName);
    ini.WriteString(section, QStringLiteral("TableMaps"), TableMapText());
    // The table name is escaped like the pieces of its map text, so that an "=" in it does not
    // end the name.
    QStringList lines;
    for (int i = 0; i < FieldsMaps.Count(); ++i)
        lines.append(EscapeMapPiece(FieldsMaps.Name(i)) + QLatin1Char('=') + FieldsMaps.ValueAt(i));
    ini.WriteString(section, QStringLiteral("FieldsMaps"), ToCommaText(lines));
}

void TTableItemMapDestColumnOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    const TIniFile ini(fileName);
    const QString maps = ini.ReadString(section, QStringLiteral("TableMaps"));
    if (!maps.trimmed().isEmpty())
        ReadTableMapText(maps);
    QString fields = ini.ReadString(section, QStringLiteral("FieldsMaps"));
    if (!fields.contains(QLatin1Char(';')))
        fields.replace(QLatin1Char('#'), QLatin1Char(';'));
    // The entries were written as a comma list: read them as one when they were quoted, so that a
    // comma inside a map text (a date format with one) does not cut it; unquoted values are cut
    // at every comma as older files expect.
    const QStringList entries = fields.contains(QLatin1Char('"')) ? FromCommaText(fields) : (fields.isEmpty() ? QStringList() : fields.split(QLatin1Char(',')));
    FieldsMaps.Clear();
    for (const QString &entry : entries) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq > 0)
            FieldsMaps.SetValue(UnescapeMapPiece(entry.left(eq)), entry.mid(eq + 1));
    }
}

bool TTableItemMapDestColumnOptions::IsEqual(const TDataConvertModel &other) const
{
    return FieldsMaps.Lines() == dynamic_cast<const TTableItemMapDestColumnOptions &>(other).FieldsMaps.Lines();
}

QString TTableItemMapDestColumnOptions::PrepareDestTable(const QString &destName)
{
    auto *destSet = dynamic_cast<TNItemDestSetOptions *>(DestSet);
    if (!destSet)
        throw Error(QStringLiteral("TTableItemMapDestColumnOptions.PrepareDestTable: the destination is not a set of tables."));
    TDestSetContainOptions &container = *destSet->ContainOptions;
    IsNewTable = false;
    container.Refresh();
    TDBObjectFactory *source = TDBObjectFactory::Source();
    TDBObjectFactory *dest = TDBObjectFactory::Dest();
    // The table is looked for, and made, under the name the destination will hold: "/" and "\"
    // replaced, cut to the destination's limit and quoted, as a table created on its own would
    // be. A cut name carries a mark of the whole one, or two source tables alike in their first
    // bytes would both land in the table made for the first. Every change on the way is named
    // on one line.
    QStringList why;
    QString name = NewTableName(destName, &why);
    auto reportRename = [&](const QString &made) {
        if (made != name)
            why << QStringLiteral("characters the destination does not take in a new table's name are left out or become \"_\"");
        if (made != destName)
            TLog::GetLogger().Log(TLogLevel::Warn, RenameNote(QStringLiteral("table"), destName, made, why.join(QStringLiteral("; "))));
    };
    if (!container.IsNewItem(name)) {
        reportRename(name);
        return name;
    }
    IsNewTable = true;
    if (!source || !dest)
        throw Error(QStringLiteral("There is no database to create \"%1\" in: log on to both databases first.").arg(name));
    CreateTableCommand = std::make_unique<TCreateDestTableCommand>(*source, *dest);
    CreateTableCommand->Creator().Rules = Rules;
    auto *schema = dynamic_cast<TSchemaContainOptions *>(&container);
    const QString destSchema = schema ? schema->SchemaOptions->Schema : QString();
    auto *sourceOptions = SourceSet->SourceOptions.get();
    try {
        if (auto *table = dynamic_cast<TTableSourceOptions *>(sourceOptions)) {
            reportRename(name);
            return CreateTableCommand->CreateFromSourceTable(source->GetDBType(), table->GetSchema(), table->GetTable(), dest->GetDBType(), destSchema,
                                                             name);
        }
        sourceOptions->FillTableStruct();
        TableCreateHelper->MapFieldTypes(sourceOptions->TableStruct->GetFieldTypeNames(), dest->GetDBType());
        const QString made = CreateTableCommand->CreateFromFields(destSchema, name, TableCreateHelper->FieldTypes.Lines());
        reportRename(made);
        return made;
    } catch (const std::exception &e) {
        CreateTableCommand.reset();
        throw Error(QStringLiteral("The destination table \"%1\" could not be created: %2").arg(name, ErrorMessage(e).trimmed()));
    }
}

QString TTableItemMapDestColumnOptions::NewTableName(const QString &destName, QStringList *why) const
{
    QStringList changes;
    auto *destSet = dynamic_cast<TNItemDestSetOptions *>(DestSet);
    QString name = destSet ? destSet->ContainOptions->MakeItemName(destName) : destName;
    if (name != destName)
        changes << QStringLiteral("\"/\" and \"\\\" become \"_\"");
    TDBObjectFactory *dest = TDBObjectFactory::Dest();
    if (const std::unique_ptr<TTableCreator> creator = dest ? TDBObjectFactory::CreateTableCreator(dest->GetDBType()) : nullptr) {
        const QString fitted = creator->FitMarkedName(name, creator->GetMaxTableNameLength());
        if (fitted != name)
            changes << QStringLiteral("longer than %1 bytes").arg(creator->GetMaxTableNameLength());
        const QString held = creator->HeldName(fitted);
        if (held != fitted)
            changes << QStringLiteral("a double quote becomes \"_\"");
        name = held;
    }
    if (why)
        *why << changes;
    return name;
}

void TTableItemMapDestColumnOptions::RunTableCommands()
{
    if (CreateTableCommand)
        CreateTableCommand->CreateIndexes();
    CreateTableCommand.reset();
}

void TTableItemMapDestColumnOptions::MapItem(const QString &sourceName)
{
    TSourceOptions &source = *SourceSet->SourceOptions;
    TDestOptions &dest = *DestSet->DestOptions;
    if (IsNewTable) {
        source.SelectAllColumns();
        dest.ResetFields();
        FieldsMaps.SetValue(sourceName, TFieldsMapStringTranslator::ToText(source, dest));
        return;
    }
    const QString map = FieldsMaps.Value(sourceName);
    if (map.trimmed().isEmpty()) {
        MapByCreatedNames(sourceName);
        return;
    }
    TFieldsMapStringTranslator::ApplyText(map, source, dest);
}

void TTableItemMapDestColumnOptions::MapByCreatedNames(const QString &sourceName)
{
    // A session saved before its first run holds no fields map for a table that run made, so
    // its next run finds the table and nothing to apply. The columns are taken as the first run
    // took them when the table holds exactly the columns a table made from the source would
    // have, under the names it would give them; anything else needs a map from the user.
    TSourceOptions &source = *SourceSet->SourceOptions;
    TDestOptions &dest = *DestSet->DestOptions;
    source.SelectAllColumns();
    dest.ResetFields();
    const QString table = DestSet->DestOptions->GetTableName();
    const auto refuse = [&](const QString &why) {
        return Error(QStringLiteral("The session has no fields map for \"%1\" and the destination table \"%2\" %3; map its fields in the "
                                    "wizard's item map page and save the session.")
                         .arg(sourceName, table, why));
    };
    TDBObjectFactory *destFactory = TDBObjectFactory::Dest();
    if (!destFactory)
        throw refuse(QStringLiteral("cannot be compared with it"));
    if (dest.GetFieldCount() != source.OriginColumnCount())
        throw refuse(QStringLiteral("has %1 columns where the source has %2").arg(dest.GetFieldCount()).arg(source.OriginColumnCount()));
    const std::unique_ptr<TTableCreator> creator = TDBObjectFactory::CreateTableCreator(destFactory->GetDBType());
    for (int i = 0; i < dest.GetFieldCount(); ++i) {
        const QString wanted = creator->CleanFieldName(source.OriginColumnNames[i]);
        const QString found = dest.GetFieldName(i);
        // Two source names alike up to the limit: the later one was made with a number.
        static const QRegularExpression numbered(QStringLiteral("^(.*)_[0-9]+$"));
        const QRegularExpressionMatch m = numbered.match(found);
        const bool same = found.compare(wanted, Qt::CaseInsensitive) == 0 ||
                          (m.hasMatch() && !m.captured(1).isEmpty() && wanted.startsWith(m.captured(1), Qt::CaseInsensitive));
        if (!same)
            throw refuse(QStringLiteral("has the column \"%1\" where a table made from it has \"%2\"").arg(found, wanted));
    }
    FieldsMaps.SetValue(sourceName, TFieldsMapStringTranslator::ToText(source, dest));
    TLog::GetLogger().Log(TLogLevel::Warn, QStringLiteral("The session has no fields map for \"%1\": its columns go to the columns of \"%2\" "
                                                          "of the same names, as when the table was made.")
                                               .arg(sourceName, table));
}
