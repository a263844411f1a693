#include "engine/SqlWriter.h"

TSqlWriter::TSqlWriter() : SqlCreator(std::make_unique<TSqlCreator>()) {}
TSqlWriter::~TSqlWriter() = default;

void TSqlWriter::SetTableStruct(TWriteTable table)
{
    SqlCreator->SetTableStruct(std::move(table));
    FieldNames.clear();
    for (const TWriteColumn &c : SqlCreator->Table().Columns)
        FieldNames.append(c.Name);
}

void TSqlWriter::BeforeWork()
{
    // The statement comes first: a refused update key must not leave a half-written script.
    SqlCreator->GetWriteSql();
    Open();
    if (SqlCreator->Table().WriteMode.toLower() == QLatin1String("replace"))
        WriteText(SqlCreator->GetDeleteSql() + QStringLiteral(";\r\n"));
}

void TSqlWriter::BeginRow()
{
    literals_.fill(QStringLiteral("null"), SqlCreator->ColumnCount());
    SqlCreator->BeginScriptRow();
}

void TSqlWriter::SetValue(int column, const QString &text)
{
    if (column >= 0 && column < literals_.size())
        literals_[column] = SqlCreator->LiteralValue(column, text);
}

void TSqlWriter::Write()
{
    WriteText(SqlCreator->GetRowScript(literals_));
}
