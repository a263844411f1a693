#include "schema/CreateDestTableCommand.h"

#include "db/DBObjectFactory.h"
#include "db/TableCreator.h"
#include "schema/TableInfoMapper.h"

TCreateDestTableCommand::TCreateDestTableCommand(TDBDictionary &sourceDictionary, TSqlExecutor &executor,
                                                 std::unique_ptr<TTableCreator> creator)
    : source_(sourceDictionary), creator_(std::move(creator))
{
    creator_->SetExecutor(&executor);
}

TCreateDestTableCommand::TCreateDestTableCommand(TDBObjectFactory &sourceFactory, TDBObjectFactory &targetFactory)
    : TCreateDestTableCommand(sourceFactory.GetDictionary(), targetFactory.GetSqlExecutor(),
                              TDBObjectFactory::CreateTableCreator(targetFactory.GetDBType()))
{
}

TCreateDestTableCommand::~TCreateDestTableCommand() = default;

QString TCreateDestTableCommand::CreateFromSourceTable(const QString &sourceKind, const QString &sourceSchema, const QString &sourceTable,
                                                       const QString &destKind, const QString &destSchema, const QString &destTable)
{
    info_ = TTableInfoMapper(source_).Map(sourceKind, sourceSchema, sourceTable, destKind, destSchema, destTable);
    creator_->SetTableInfo(info_.get());
    creator_->CreateTable();
    return info_->TableName;
}

QString TCreateDestTableCommand::CreateFromFields(const QString &schema, const QString &tableName, const QStringList &fields)
{
    info_ = std::make_unique<TTableInfo>();
    info_->Schema = schema;
    info_->TableName = creator_->CleanTableName(tableName);
    for (const QString &line : fields) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = creator_->CleanFieldName(eq < 0 ? line : line.left(eq));
        info_->FieldNames << name;
        info_->FieldTypes.SetValue(name, eq < 0 ? QString() : line.mid(eq + 1));
        info_->NotNulls.SetBool(name, false);
        info_->PrimaryKeys.SetBool(name, false);
        info_->AutoIncrements.SetBool(name, false);
    }
    creator_->SetTableInfo(info_.get());
    creator_->CreateTableAndIndexes();
    return info_->TableName;
}

void TCreateDestTableCommand::CreateIndexes()
{
    creator_->CreateIndexes();
}
