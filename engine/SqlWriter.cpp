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
    const QString statement = SqlCreator->GetWriteSql();
    Open();
    if (SqlCreator->Table().WriteMode.toLower() == QLatin1String("replace"))
        WriteText(SqlCreator->GetDeleteSql() + QStringLiteral(";\r\n"));
    Template = statement + QStringLiteral(";\r\n");
}
