#include "session/SourceOptions.h"

#include "db/DBObjectFactory.h"
#include "engine/DBReader.h"
#include "engine/FilterDataReader.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "schema/TableStruct.h"
#include "session/DBConvertObjectFactory.h"
#include "session/OptionText.h"

TSourceOptions::TSourceOptions()
    : ColumnAdapter(std::make_unique<TPartColumnDataReaderAdapter>()), DBObjectFactory(TDBObjectFactory::Source())
{
    TSourceOptions::CreateTableStruct();
}

TSourceOptions::~TSourceOptions() = default;

TDBObjectFactory &TSourceOptions::SourceFactory() const
{
    if (!DBObjectFactory)
        throw Error(QStringLiteral("There is no source database to read \"%1\" from: log on to it first.").arg(ItemName));
    return *DBObjectFactory;
}

void TSourceOptions::CreateTableStruct()
{
    TableStruct = std::make_unique<TDBTableStruct>();
    if (DBObjectFactory)
        TableStruct->SetFactory(DBObjectFactory);
}

void TSourceOptions::CreateReader()
{
    if (Reader)
        return;
    TDBConvertObjectFactory *factory = TDBConvertObjectFactory::Source();
    if (factory) {
        Reader = factory->NewReader();
    } else {
        TDBObjectFactory &source = SourceFactory();
        Reader = TDBConvertObjectFactory(&source.GetConnection()).NewReader();
    }
}

void TSourceOptions::SaveToFile(const QString &fileName, const QString &section)
{
    TIniFile ini(fileName);
    QStringList positions;
    for (const QString &index : ColumnIndexes)
        positions.append(QString::number(index.toInt() + 1));
    ini.WriteString(section, QStringLiteral("Columns"), positions.join(QLatin1Char('|')));
    QStringList names;
    for (const QString &name : SelectedColumnNames)
        names.append(EscapeMapPiece(name));
    ini.WriteString(section, QStringLiteral("SelectedColumnNames"), names.join(QLatin1Char('|')));
    ini.WriteBool(section, QStringLiteral("MapColumns"), MapColumns);
}

void TSourceOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    const TIniFile ini(fileName);
    ColumnIndexes.clear();
    const QString columns = ini.ReadString(section, QStringLiteral("Columns"));
    if (!columns.isEmpty()) {
        for (const QString &piece : SplitOptionText(columns, QStringLiteral("|"))) {
            bool ok = false;
            const int position = piece.trimmed().toInt(&ok);
            // A piece that is no position stands for a column that cannot be found.
            ColumnIndexes.append(QString::number(ok ? position - 1 : -1));
        }
    }
    SelectedColumnNames.clear();
    const QString names = ini.ReadString(section, QStringLiteral("SelectedColumnNames"));
    if (!names.isEmpty())
        for (const QString &name : SplitOptionText(names, QStringLiteral("|")))
            SelectedColumnNames.append(UnescapeMapPiece(name));
    MapColumns = ini.ReadBool(section, QStringLiteral("MapColumns"), false);
}

bool TSourceOptions::IsEqual(const TDataConvertModel &other) const
{
    const auto &o = dynamic_cast<const TSourceOptions &>(other);
    return ColumnIndexes.join(QLatin1Char('\n')) == o.ColumnIndexes.join(QLatin1Char('\n'))
           && SelectedColumnNames.join(QLatin1Char('\n')) == o.SelectedColumnNames.join(QLatin1Char('\n')) && MapColumns == o.MapColumns;
}

void TSourceOptions::Refresh()
{
    OriginColumnNames.clear();
    SampleRows.clear();
    TableStruct->Clear();
    if (!CanRefresh())
        return;
    CreateReader();
    PrepareSampleReader();
    try {
        Reader->OpenFirst(10);
        for (int i = 0; i < Reader->FieldCount(); ++i)
            OriginColumnNames.append(Reader->GetFieldName(i));
        for (int n = 0; n < 10 && Reader->HasNext(); ++n) {
            QStringList row;
            for (int i = 0; i < Reader->FieldCount(); ++i)
                row.append(Reader->GetValue(i));
            SampleRows.append(row);
            Reader->Next();
        }
    } catch (...) {
        Reader->Close();
        throw;
    }
    Reader->Close();
}

void TSourceOptions::PrepareConvert()
{
    BeforeRefresh();
    Refresh();
    ValidateColumnIndexes();
    if (ColumnIndexes.isEmpty())
        SelectAllColumns();
    FillTableStruct();
    PrepareReader();
}

int TSourceOptions::IndexOfColumn(const QString &name) const
{
    const qsizetype exact = OriginColumnNames.indexOf(name);
    if (exact >= 0)
        return int(exact);
    for (qsizetype i = 0; i < OriginColumnNames.size(); ++i)
        if (OriginColumnNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void TSourceOptions::ValidateColumnIndexes()
{
    if (!SelectedColumnNames.isEmpty()) {
        QStringList positions;
        for (const QString &name : SelectedColumnNames) {
            const int position = IndexOfColumn(name);
            if (position < 0)
                throw Error(QStringLiteral("The source column \"%1\" of %2 does not exist any more; choose the columns of this item again.")
                                .arg(name, GetSourceName()));
            positions.append(QString::number(position));
        }
        ColumnIndexes = positions;
        return;
    }
    for (const QString &index : ColumnIndexes) {
        bool ok = false;
        const int position = index.toInt(&ok);
        if (!ok || position < 0 || position >= OriginColumnNames.size())
            throw Error(QStringLiteral("The source column at position %1 of %2 does not exist any more; choose the columns of this item again.")
                            .arg(ok && position >= 0 ? QString::number(position + 1) : index, GetSourceName()));
    }
}

QStringList TSourceOptions::GetSelectedColumnNames() const
{
    QStringList names;
    for (const QString &index : ColumnIndexes)
        names.append(OriginColumnNames.value(index.toInt()));
    return names;
}

bool TSourceOptions::AllColumnsChosen() const
{
    if (!SelectedColumnNames.isEmpty())
        return SelectedColumnNames.join(QLatin1Char('\n')).trimmed() == OriginColumnNames.join(QLatin1Char('\n')).trimmed();
    return ColumnIndexes.size() == OriginColumnNames.size();
}

TDataReader *TSourceOptions::DataReader()
{
    CreateReader();
    if (AllColumnsChosen())
        return Reader.get();
    return ColumnAdapter->GetReader(Reader.get(), &ColumnIndexes);
}

const TTableStruct *TSourceOptions::GetTableStruct() const
{
    return TableStruct.get();
}

TSampleRows TSourceOptions::GetSampleRows()
{
    TSampleRows rows;
    for (const QStringList &row : SampleRows) {
        QStringList chosen;
        for (const QString &index : ColumnIndexes)
            chosen.append(row.value(index.toInt()));
        rows.append(chosen);
    }
    return rows;
}

void TSourceOptions::SetTableName(const QString &name)
{
    ItemName = name;
    DefaultDestName = name;
}

void TSourceOptions::ClearColumnSelection()
{
    ColumnIndexes.clear();
    SelectedColumnNames.clear();
}

void TSourceOptions::AddColumn(int index, const QString &name)
{
    ColumnIndexes.append(QString::number(index));
    SelectedColumnNames.append(name);
}

void TSourceOptions::SelectAllColumns()
{
    ColumnIndexes.clear();
    for (int i = 0; i < OriginColumnNames.size(); ++i)
        ColumnIndexes.append(QString::number(i));
    SelectedColumnNames = OriginColumnNames;
}

void TSourceOptions::GetDescription(QString &text) const
{
    TDataConvertModel::GetDescription(text);
    text += QStringLiteral("\r\nSource:") + GetSourceName();
}

QString TSourceOptions::GetDescription() const
{
    QString text;
    GetDescription(text);
    return text;
}
