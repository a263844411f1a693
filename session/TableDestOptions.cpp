#include "session/TableDestOptions.h"

#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "engine/DBWriter.h"
#include "engine/SqlWriter.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "schema/TableStruct.h"
#include "session/DBConvertObjectFactory.h"
#include "session/DestSchemaOptions.h"
#include "session/DestTableOptions.h"
#include "session/OptionText.h"
#include "session/TableDateFormatMatcher.h"

TTableDestOptions::TTableDestOptions()
    : SchemaOptions(std::make_unique<TDestSchemaOptions>()),
      TableOptions(std::make_unique<TDestTableOptions>()),
      TableStruct(std::make_unique<TDBTableStruct>()),
      DBObjectFactory(TDBObjectFactory::Dest())
{
    TableOptions->Schema = SchemaOptions->Schema;
    if (DBObjectFactory)
        TableStruct->SetFactory(DBObjectFactory);
    DateMatcher = std::make_unique<TTableDateFormatMatcher>(TableStruct.get());
}

TTableDestOptions::~TTableDestOptions() = default;

void TTableDestOptions::CreateWriters()
{
    if (!SqlWriter)
        SqlWriter = std::make_unique<TSqlWriter>();
    if (DBWriter)
        return;
    if (TDBConvertObjectFactory *factory = TDBConvertObjectFactory::Dest()) {
        DBWriter = factory->NewWriter();
    } else {
        if (!DBObjectFactory)
            throw Error(QStringLiteral("There is no destination database to write \"%1\" to: log on to it first.").arg(GetTableName()));
        DBWriter = TDBConvertObjectFactory(&DBObjectFactory->GetConnection()).NewWriter();
    }
}

void TTableDestOptions::FreeWriters()
{
    Writer = nullptr;
    DBWriter.reset();
    SqlWriter.reset();
}

void TTableDestOptions::SaveToFile(const QString &fileName, const QString &section)
{
    SchemaOptions->SaveToFile(fileName, section);
    TableOptions->SaveToFile(fileName, section);
    QStringList entries;
    for (const QString &name : FieldNames)
        entries.append(QStringList{EscapeMapPiece(name), EscapeMapPiece(TableStruct->FieldDBTypes.Value(name)), EscapeMapPiece(Formats.Value(name)),
                                   EscapeMapPiece(NullIfs.Value(name))}
                           .join(QLatin1Char(';')));
    TIniFile(fileName).WriteString(section, QStringLiteral("DestFields"), entries.join(QLatin1Char('|')));
}

void TTableDestOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    SchemaOptions->LoadFromFile(fileName, section);
    TableOptions->LoadFromFile(fileName, section);
    TableOptions->Schema = SchemaOptions->Schema;
    ReadFields(fileName, section);
}

void TTableDestOptions::ReadFields(const QString &fileName, const QString &section)
{
    const TIniFile ini(fileName);
    QString text = ini.ReadString(section, QStringLiteral("DestFields"));
    if (text.isEmpty())
        text = ini.ReadString(section, QStringLiteral("Fields"));
    if (text.isEmpty())
        return;
    QString separator = QStringLiteral(";");
    if (!text.contains(separator)) {
        for (const char *candidate : {",", "#", "*"})
            if (text.contains(QLatin1String(candidate))) {
                separator = QString::fromLatin1(candidate);
                break;
            }
    }
    ClearFields();
    for (const QString &entry : SplitOptionText(text, QStringLiteral("|"))) {
        QStringList pieces = SplitOptionText(entry, separator);
        for (QString &piece : pieces)
            piece = UnescapeMapPiece(piece);
        if (pieces.size() < 3)
            throw Error(QStringLiteral("TTableDestOptions.LoadFromFile, Parse Fields Error."));
        TDestItemInfo info;
        info.Name = pieces[0];
        if (pieces.size() == 3) {
            info.NullIf = pieces[2];
        } else {
            info.Format = pieces[2];
            info.NullIf = pieces[3];
        }
        LoadField(info);
    }
}

bool TTableDestOptions::IsEqual(const TDataConvertModel &other) const
{
    const auto &o = dynamic_cast<const TTableDestOptions &>(other);
    return SchemaOptions->IsEqual(*o.SchemaOptions) && TableOptions->IsEqual(*o.TableOptions) && TDestOptions::IsEqual(other);
}

void TTableDestOptions::Refresh()
{
    TableStruct->Clear();
    const QString table = TableOptions->Table.trimmed();
    if (table.isEmpty())
        return;
    if (!DBObjectFactory)
        throw Error(QStringLiteral("There is no destination database to read \"%1\" from: log on to it first.").arg(table));
    TableStruct->SetFactory(DBObjectFactory);
    TableStruct->Schema = SchemaOptions->Schema;
    TableStruct->TableName = table;
    TableStruct->LoadType = TableOptions->LoadType;
    TableStruct->UpdateKey = TableOptions->UpdateKey;
    // A table that does not exist yet has no columns; its description stays empty until the
    // table is created.
    if (DBObjectFactory->GetDictionary().GetDBFieldTypes(SchemaOptions->Schema, table).IsEmpty())
        return;
    TableStruct->FillStruct();
    if (!FieldNames.isEmpty()) {
        TableStruct->SetSelectedFields(FieldNames);
        TableStruct->FieldFormats = Formats;
        TableStruct->FieldNullIfs = NullIfs;
    }
}

bool TTableDestOptions::WritesRows() const
{
    return TableOptions->LoadType != QLatin1String("Struct Only");
}

void TTableDestOptions::PrepareWriter()
{
    CreateWriters();
    if (SavesToSqlFile()) {
        // Without a file name the rows would silently go to the table instead.
        if (TableOptions->SaveToSqlFile.trimmed().isEmpty())
            throw Error(QStringLiteral("The rows of \"%1\" are to be saved to a SQL file, but no SQL file is named.").arg(GetTableName()));
        SqlWriter->SetFileName(TableOptions->SaveToSqlFile);
        SqlWriter->SetEncoding(TableOptions->SqlToSqlEncoding);
        SqlWriter->SetTableStruct(*TableStruct);
        Writer = SqlWriter.get();
        return;
    }
    if (TableStruct->SelectedFields.isEmpty())
        throw Error(QStringLiteral("The destination table %1 does not exist or has no columns.").arg(GetDestName()));
    DBWriter->SetTableStruct(*TableStruct);
    Writer = DBWriter.get();
}

QString TTableDestOptions::GetDestName() const
{
    if (SavesToSqlFile())
        return TableOptions->SaveToSqlFile;
    QString description;
    if (DBObjectFactory)
        description = DBObjectFactory->GetDictionary().GetConnectionDescription();
    return DBTableName(description, SchemaOptions->Schema, TableOptions->Table);
}

QString TTableDestOptions::GetTableName() const
{
    return TableOptions->Table.trimmed();
}

void TTableDestOptions::ResetFields()
{
    for (const QString &name : TableStruct->SourceFieldNames)
        AddField({name, QStringLiteral("auto detect"), QString(), false});
}

QString TTableDestOptions::GetSchema() const
{
    return SchemaOptions->Schema;
}

void TTableDestOptions::SetSchema(const QString &name)
{
    SchemaOptions->Schema = name;
    TableOptions->Schema = name;
}

QString TTableDestOptions::GetTable() const
{
    return TableOptions->Table;
}

void TTableDestOptions::SetTable(const QString &name)
{
    TableOptions->Table = name;
}

QString TTableDestOptions::GetLoadType() const
{
    return TableOptions->LoadType;
}

void TTableDestOptions::SetLoadType(const QString &text)
{
    TableOptions->LoadType = text;
}

QString TTableDestOptions::GetUpdateKey() const
{
    return TableOptions->UpdateKey;
}

QString TTableDestOptions::GetSaveTo() const
{
    return TableOptions->SaveTo;
}

QString TTableDestOptions::GetSaveToSqlFile() const
{
    return TableOptions->SaveToSqlFile;
}

QString TTableDestOptions::GetSqlToSqlEncoding() const
{
    return TableOptions->SqlToSqlEncoding;
}

bool TTableDestOptions::SavesToSqlFile() const
{
    return TableOptions->SaveTo == QLatin1String("SQL File");
}

void TTableDestOptions::GetDescription(QString &text) const
{
    TDataConvertModel::GetDescription(text);
    text += QStringLiteral("\r\nDest:") + GetDestName();
    text += QStringLiteral("\r\nSelected Fields:");
    for (const QString &line : TableStruct->GetFieldTypeNames().Lines())
        text += QStringLiteral("\r\n") + line;
    text += QStringLiteral("\r\nDest All Field DB Type:");
    for (const QString &line : TableStruct->FieldDBTypes.Lines())
        text += QStringLiteral("\r\n") + line;
}
