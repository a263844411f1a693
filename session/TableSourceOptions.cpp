#include "session/TableSourceOptions.h"

#include "db/DBDictionary.h"
#include "db/DBHelper.h"
#include "db/DBObjectFactory.h"
#include "engine/DBReader.h"
#include "platform/IniFile.h"
#include "schema/TableStruct.h"
#include "session/OptionText.h"
#include "session/SourceSchemaOptions.h"
#include "session/SourceTableOptions.h"

TTableSourceOptions::TTableSourceOptions()
    : SchemaOptions(std::make_unique<TSourceSchemaOptions>()), TableOptions(std::make_unique<TSourceTableOptions>())
{
    TableOptions->Schema = SchemaOptions->Schema;
}

TTableSourceOptions::~TTableSourceOptions() = default;

TDBHelper &TTableSourceOptions::Helper()
{
    if (!DBHelper)
        DBHelper = TDBObjectFactory::CreateDBHelper(SourceFactory().GetDBType());
    return *DBHelper;
}

void TTableSourceOptions::SaveToFile(const QString &fileName, const QString &section)
{
    TSourceOptions::SaveToFile(fileName, section);
    SchemaOptions->SaveToFile(fileName, section);
    TableOptions->SaveToFile(fileName, section);
}

void TTableSourceOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    TSourceOptions::LoadFromFile(fileName, section);
    SchemaOptions->LoadFromFile(fileName, section);
    TableOptions->LoadFromFile(fileName, section);
    TableOptions->Schema = SchemaOptions->Schema;
    TableOptions->ShowViews = SchemaOptions->ShowViews;
    SetTable(TableOptions->Table);
    NamesFromLegacyKey = false;
    if (section.toLower() == QLatin1String("unload") && SelectedColumnNames.isEmpty())
        ReadLegacyColumnNames(fileName, section);
}

void TTableSourceOptions::ReadLegacyColumnNames(const QString &fileName, const QString &section)
{
    // Export sessions of sibling products keep the names, quoted, in a comma list.
    const TIniFile ini(fileName);
    QString text = ini.ReadString(section, QStringLiteral("SelectedFields"));
    if (text.isEmpty()) {
        text = ini.ReadString(section, QStringLiteral("UnloadFields"));
        NamesFromLegacyKey = !text.isEmpty();
    }
    if (text.isEmpty())
        return;
    for (QString name : text.split(QLatin1Char(','))) {
        if (name == QLatin1String("\"\"")) {
            SelectedColumnNames.append(QString());
            continue;
        }
        if (name.startsWith(QLatin1Char('"')))
            name.remove(0, 1);
        if (name.endsWith(QLatin1Char('"')))
            name.chop(1);
        SelectedColumnNames.append(name.replace(QLatin1String("\"\""), QLatin1String("\"")));
    }
}

bool TTableSourceOptions::IsEqual(const TDataConvertModel &other) const
{
    const auto &o = dynamic_cast<const TTableSourceOptions &>(other);
    return SchemaOptions->IsEqual(*o.SchemaOptions) && TableOptions->IsEqual(*o.TableOptions) && TSourceOptions::IsEqual(other);
}

bool TTableSourceOptions::CanRefresh() const
{
    return !TableOptions->Table.trimmed().isEmpty();
}

QString TTableSourceOptions::QualifiedTable() const
{
    return const_cast<TTableSourceOptions *>(this)->Helper().GetQualifiedName(SchemaOptions->Schema, TableOptions->Table);
}

TDataReader *TTableSourceOptions::DataReader()
{
    CreateReader();
    return Reader.get();
}

void TTableSourceOptions::PrepareSampleReader()
{
    CreateReader();
    Reader->ReaderKind = QStringLiteral("Table");
    Reader->SchemaName = SchemaOptions->Schema;
    Reader->TableName = TableOptions->Table;
    Reader->SelectSql = QStringLiteral("select * from ") + QualifiedTable();
}

QString TTableSourceOptions::BuildSelectSql() const
{
    TDBHelper &helper = const_cast<TTableSourceOptions *>(this)->Helper();
    QStringList columns;
    for (const QString &name : GetSelectedColumnNames())
        columns.append(helper.QuoteName(name));
    return QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from ") + QualifiedTable();
}

void TTableSourceOptions::PrepareReader()
{
    PrepareSampleReader();
    Reader->SelectSql = BuildSelectSql();
}

void TTableSourceOptions::FillTableStruct()
{
    TableStruct->Clear();
    TableStruct->SetFactory(&SourceFactory());
    TableStruct->Schema = SchemaOptions->Schema;
    TableStruct->TableName = TableOptions->Table;
    TableStruct->FillStruct();
    if (!OriginColumnNames.isEmpty())
        TableStruct->SetSelectedFields(GetSelectedColumnNames());
}

QStringList TTableSourceOptions::GetSelectedColumnNames() const
{
    if (NamesFromLegacyKey)
        return SelectedColumnNames;
    return TSourceOptions::GetSelectedColumnNames();
}

QString TTableSourceOptions::GetSourceName() const
{
    QString description;
    if (DBObjectFactory)
        description = DBObjectFactory->GetDictionary().GetConnectionDescription();
    return DBTableName(description, SchemaOptions->Schema, TableOptions->Table);
}

QString TTableSourceOptions::GetTableName() const
{
    return TableOptions->Table.trimmed();
}

QString TTableSourceOptions::GetSchema() const
{
    return SchemaOptions->Schema;
}

void TTableSourceOptions::SetSchema(const QString &name)
{
    SchemaOptions->Schema = name;
    TableOptions->Schema = name;
}

QString TTableSourceOptions::GetTable() const
{
    return TableOptions->Table;
}

void TTableSourceOptions::SetTable(const QString &name)
{
    TableOptions->Table = name;
    ItemName = name;
    DefaultDestName = name;
}

QString TTableSourceOptions::GetDBType() const
{
    return DBObjectFactory ? DBObjectFactory->GetDBType() : QString();
}

void TTableSourceOptions::GetDescription(QString &text) const
{
    TSourceOptions::GetDescription(text);
    const TNameValueList types = TableStruct->GetFieldTypeNames();
    text += QStringLiteral("\r\nSelected Columns:");
    for (const QString &line : types.Lines())
        text += QStringLiteral("\r\n") + line;
    text += QStringLiteral("\r\nAll Columns DB Type:");
    for (const QString &line : TableStruct->FieldDBTypes.Lines())
        text += QStringLiteral("\r\n") + line;
}
