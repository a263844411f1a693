#include "schema/DestTableCreator.h"

#include "db/DBDictionary.h"
#include "db/TableCreator.h"
#include "schema/CreateTableDialog.h"
#include "schema/TableInfoMapper.h"
#include "schema/TableStruct.h"

TDestTableCreator::TDestTableCreator(TDBDictionary &targetDictionary, TSqlExecutor &executor, std::unique_ptr<TTableCreator> creator,
                                     std::unique_ptr<TCreateTableDialog> dialog)
    : creator_(std::move(creator)), command_(std::move(dialog))
{
    creator_->SetExecutor(&executor);
    command_.SetDictionary(&targetDictionary);
    command_.SetTableCreateHelper(&helper_);
    command_.SetTableCreator(creator_.get());
}

TDestTableCreator::~TDestTableCreator() = default;

bool TDestTableCreator::ExecuteForTable(TDBDictionary &sourceDictionary, const QString &sourceKind, const QString &sourceSchema,
                                        const QString &sourceTable, const QString &destKind, const QString &destSchema,
                                        const QString &destTable)
{
    info_ = TTableInfoMapper(sourceDictionary).Map(sourceKind, sourceSchema, sourceTable, destKind, destSchema, destTable);
    const bool created = command_.ShowForTableInfo(*info_);
    createdTableName_ = command_.GetCreatedTableName();
    return created;
}

bool TDestTableCreator::ExecuteForFields(const TTableStruct &source, const QString &destKind, const QString &destSchema,
                                         const QString &destTable)
{
    helper_.DefaultSchema = destSchema;
    helper_.DefaultTableName = destTable;
    helper_.MapFieldTypes(source.GetFieldTypeNames(), destKind);
    const bool created = command_.ShowForFields();
    createdTableName_ = command_.GetCreatedTableName();
    return created;
}

bool TNewTableCreator::Execute()
{
    helper_.DefaultTableName.clear();
    helper_.FieldTypes.Clear();
    helper_.FieldNames.clear();
    const bool created = command_.ShowForFields();
    createdTableName_ = command_.GetCreatedTableName();
    return created;
}
