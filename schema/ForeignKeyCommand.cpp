#include "schema/ForeignKeyCommand.h"

#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "db/SqlExecutor.h"
#include "db/TableCreator.h"
#include "platform/Error.h"
#include "platform/Log.h"

namespace {

QString Describe(const TRelationship &relationship)
{
    return QStringLiteral("Relationship %1 (%2: %3 -> %4: %5)")
        .arg(relationship.Name, relationship.Table, relationship.Columns.join(QStringLiteral(", ")), relationship.ReferencedTable,
             relationship.ReferencedColumns.join(QStringLiteral(", ")));
}

//! The same columns, in any order, without regard to case.
bool SameColumns(QStringList a, QStringList b)
{
    for (QString &name : a)
        name = name.toCaseFolded();
    for (QString &name : b)
        name = name.toCaseFolded();
    a.sort();
    b.sort();
    return a == b;
}

} // namespace

TForeignKeyCommand::TForeignKeyCommand(TDBDictionary &source, TDBDictionary &dest, TSqlExecutor &executor,
                                       std::unique_ptr<TTableCreator> creator)
    : source_(source), dest_(dest), executor_(executor), creator_(std::move(creator))
{
    creator_->SetExecutor(&executor_);
}

TForeignKeyCommand::TForeignKeyCommand(TDBObjectFactory &sourceFactory, TDBObjectFactory &destFactory)
    : TForeignKeyCommand(sourceFactory.GetDictionary(), destFactory.GetDictionary(), destFactory.GetSqlExecutor(),
                         TDBObjectFactory::CreateTableCreator(destFactory.GetDBType()))
{
}

TForeignKeyCommand::~TForeignKeyCommand() = default;

void TForeignKeyCommand::AddTable(TFilledTable table)
{
    tables_.push_back(std::move(table));
}

const TForeignKeyCommand::TFilledTable *TForeignKeyCommand::Find(const QString &source) const
{
    for (const TFilledTable &table : tables_)
        if (table.Source.compare(source, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

QStringList TForeignKeyCommand::DestColumns(const TFilledTable &table, const QStringList &columns)
{
    QStringList dest;
    for (const QString &column : columns) {
        const qsizetype at = table.SourceColumns.indexOf(column, 0);
        qsizetype found = at;
        for (qsizetype i = 0; i < table.SourceColumns.size() && found < 0; ++i)
            if (table.SourceColumns[i].compare(column, Qt::CaseInsensitive) == 0)
                found = i;
        if (found < 0 || found >= table.DestColumns.size())
            return {};
        dest << table.DestColumns[found];
    }
    return dest;
}

QString TForeignKeyCommand::Obstacle(const TRelationship &relationship) const
{
    const TFilledTable *referencing = Find(relationship.Table);
    const TFilledTable *referenced = Find(relationship.ReferencedTable);
    if (!referencing || !referenced)
        return QStringLiteral("table %1 is not copied in this run").arg(referencing ? relationship.ReferencedTable : relationship.Table);
    for (const TFilledTable *table : {referencing, referenced})
        if (!table->Created)
            return QStringLiteral("table %1 was there before this run and keeps the keys it has").arg(table->Table);
    if (!relationship.Enforced)
        return QStringLiteral("the source does not enforce it (no referential integrity), so its rows need not match");
    if (relationship.Columns.isEmpty() || relationship.Columns.size() != relationship.ReferencedColumns.size())
        return QStringLiteral("its column pairs are incomplete");
    if (DestColumns(*referencing, relationship.Columns).isEmpty())
        return QStringLiteral("not every column of %1 it uses is copied").arg(relationship.Table);
    if (DestColumns(*referenced, relationship.ReferencedColumns).isEmpty())
        return QStringLiteral("not every column of %1 it uses is copied").arg(relationship.ReferencedTable);
    return QString();
}

QStringList TForeignKeyCommand::Run(const QString &sourceSchema)
{
    TLogger &log = TLog::GetLogger();
    Statements.clear();
    QStringList failures;
    if (tables_.empty())
        return failures;
    std::vector<TRelationship> relationships = source_.GetRelationships(sourceSchema);
    // Unique keys added in this run, as "schema.table" and the column list, so that two
    // relationships to the same columns do not add it twice.
    QStringList uniqueKeys;
    for (const TRelationship &relationship : relationships) {
        // A relationship between tables none of which this run copies is none of its business.
        if (!Find(relationship.Table) && !Find(relationship.ReferencedTable))
            continue;
        const QString obstacle = Obstacle(relationship);
        if (!obstacle.isEmpty()) {
            log.Log(TLogLevel::Warn,
                    QStringLiteral("%1 gets no foreign key in the destination: %2.").arg(Describe(relationship), obstacle));
            continue;
        }
        const TFilledTable &referencing = *Find(relationship.Table);
        const TFilledTable &referenced = *Find(relationship.ReferencedTable);
        const QStringList columns = DestColumns(referencing, relationship.Columns);
        const QStringList refColumns = DestColumns(referenced, relationship.ReferencedColumns);
        if (relationship.CascadeUpdate)
            log.Log(TLogLevel::Warn,
                    QStringLiteral("%1: the source cascades changes of %2's key to %3; Oracle has no ON UPDATE CASCADE, so the foreign "
                                   "key is made without it and refuses a change of a key that rows refer to.")
                        .arg(Describe(relationship), relationship.ReferencedTable, relationship.Table));
        QStringList statements;
        try {
            // A foreign key refers to a primary or unique key; a unique index alone does not do.
            std::unique_ptr<TTableInfo> info = dest_.GetTableInfo(referenced.Schema, referenced.Table);
            QStringList keys;
            for (const QString &field : info->FieldNames)
                if (info->PrimaryKeys.BoolValue(field))
                    keys << field;
            const QString uniqueKey = (referenced.Schema + QLatin1Char('.') + referenced.Table).toCaseFolded() + QLatin1Char('\n')
                + QStringList(refColumns).join(QLatin1Char('\n')).toCaseFolded();
            if (!SameColumns(keys, refColumns) && !uniqueKeys.contains(uniqueKey)) {
                statements << creator_->UniqueKeySQL(referenced.Schema, referenced.Table, refColumns);
                uniqueKeys << uniqueKey;
            }
        } catch (const std::exception &e) {
            failures << QStringLiteral("%1: the key of %2 cannot be read: %3").arg(Describe(relationship), referenced.Table, ErrorMessage(e).trimmed());
            log.Error(failures.back());
            continue;
        }
        statements << creator_->ForeignKeySQL(referencing.Schema, referencing.Table, columns, referenced.Schema, referenced.Table, refColumns,
                                              relationship.Name, relationship.CascadeDelete);
        for (const QString &sql : statements) {
            Statements << sql;
            try {
                executor_.Execute(sql);
                log.Info(QStringLiteral("%1: %2").arg(Describe(relationship), sql));
            } catch (const std::exception &e) {
                failures << QStringLiteral("%1: the foreign key could not be created (%2): %3").arg(Describe(relationship), sql, ErrorMessage(e).trimmed());
                log.Error(failures.back());
                break;
            }
        }
    }
    return failures;
}
