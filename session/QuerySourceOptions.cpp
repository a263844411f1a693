#include "session/QuerySourceOptions.h"

#include "engine/DBReader.h"
#include "schema/TableStruct.h"
#include "session/SourceQueryOptions.h"

TQuerySourceOptions::TQuerySourceOptions() : QueryOptions(std::make_unique<TSourceQueryOptions>())
{
    ItemName = QStringLiteral("Data");
    DefaultDestName = ItemName;
}

TQuerySourceOptions::~TQuerySourceOptions() = default;

void TQuerySourceOptions::SaveToFile(const QString &fileName, const QString &section)
{
    TSourceOptions::SaveToFile(fileName, section);
    QueryOptions->SaveToFile(fileName, section);
}

void TQuerySourceOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    TSourceOptions::LoadFromFile(fileName, section);
    QueryOptions->LoadFromFile(fileName, section);
}

bool TQuerySourceOptions::IsEqual(const TDataConvertModel &other) const
{
    const auto &o = dynamic_cast<const TQuerySourceOptions &>(other);
    return QueryOptions->IsEqual(*o.QueryOptions) && TSourceOptions::IsEqual(other);
}

bool TQuerySourceOptions::CanRefresh() const
{
    return !RunnableSql().isEmpty();
}

QString TQuerySourceOptions::GetSql() const
{
    return QueryOptions->Sql;
}

void TQuerySourceOptions::SetSql(const QString &sql)
{
    QueryOptions->Sql = sql;
}

QString TQuerySourceOptions::RunnableSql() const
{
    QString sql = QueryOptions->Sql.trimmed();
    if (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    return sql;
}

void TQuerySourceOptions::PrepareSampleReader()
{
    CreateReader();
    Reader->ReaderKind = QStringLiteral("Query");
    Reader->SchemaName.clear();
    Reader->TableName = ItemName;
    Reader->SelectSql = RunnableSql();
}

void TQuerySourceOptions::PrepareReader()
{
    PrepareSampleReader();
}

void TQuerySourceOptions::FillTableStruct()
{
    TableStruct->Clear();
    TableStruct->SetFactory(&SourceFactory());
    TableStruct->FetchFieldNamesAndTypes(RunnableSql());
    if (!OriginColumnNames.isEmpty())
        TableStruct->SetSelectedFields(GetSelectedColumnNames());
}

QString TQuerySourceOptions::GetSourceName() const
{
    const QString sql = QueryOptions->Sql;
    return sql.size() < 85 ? sql : sql.left(80) + QStringLiteral(" ...");
}

void TQuerySourceOptions::GetDescription(QString &text) const
{
    TSourceOptions::GetDescription(text);
    text += QStringLiteral("\r\nSelected Columns:");
    for (const QString &line : TableStruct->GetFieldTypeNames().Lines())
        text += QStringLiteral("\r\n") + line;
}
