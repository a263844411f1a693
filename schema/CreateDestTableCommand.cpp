/*
 * Creates a destination table, and for an Access source going to Oracle, the check constraints
 * that stand for Access validation rules. A table is made either from a mapped source table or
 * from "name=type" lines, with the owned creator doing the SQL work through the target's executor.
 * Check constraints are built when the table is created but run only by CreateIndexes, which must
 * follow CreateFromSourceTable for them to exist. CreateIndexes reports every index and constraint
 * failure together in one error.
 */
#include "schema/CreateDestTableCommand.h"

#include "db/DBObjectFactory.h"
#include "db/SqlExecutor.h"
#include "db/TableCreator.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "schema/AccessExpressionTranslator.h"
#include "schema/DBFieldTypeMap.h"
#include "schema/TableInfoMapper.h"

// The creator is owned from here on and gets the executor before any table work.
TCreateDestTableCommand::TCreateDestTableCommand(TDBDictionary &sourceDictionary, TSqlExecutor &executor,
                                                 std::unique_ptr<TTableCreator> creator)
    : source_(sourceDictionary), creator_(std::move(creator))
{
    creator_->SetExecutor(&executor);
}

// Reads through the source factory's dictionary and writes through a creator made for the target's
// database type.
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
    // With defaults off in the creator's rules, both literal defaults and default expressions are
    // dropped before the table is created.
    if (!creator_->Rules.Defaults) {
        info_->DefaultValues.Clear();
        info_->DefaultExpressions.Clear();
    }
    creator_->SetTableInfo(info_.get());
    creator_->CreateTable();
    // Checks queued for an earlier table are dropped whether or not new ones are built.
    checks_.clear();
    if (creator_->Rules.Checks && KindTableName(destKind) == QLatin1String("oracle") && KindTableName(sourceKind) == QLatin1String("access"))
        BuildChecks(sourceTable);
    return info_->TableName;
}

void TCreateDestTableCommand::BuildChecks(const QString &sourceTable)
{
    TLogger &log = TLog::GetLogger();
    const TTableInfo &info = *info_;
    // Rules name the source's columns; the table has them under the names the creator gave.
    auto column = [&](const QString &name) -> QString {
        for (qsizetype i = 0; i < info.FieldNames.size() && i < creator_->FieldNames.size(); ++i)
            if (info.FieldNames[i].compare(name, Qt::CaseInsensitive) == 0)
                return creator_->Helper->QuoteName(creator_->FieldNames[i]);
        return {};
    };
    // Each rule either becomes a queued check or is skipped with a warning; a rule that cannot be
    // translated does not stop table creation.
    auto add = [&](const QString &field, const QString &rule, const QString &text) {
        const QString what = field.isEmpty() ? QStringLiteral("the table's validation rule %1").arg(rule)
                                             : QStringLiteral("the validation rule %1 of column %2").arg(rule, field);
        const std::optional<QString> condition = TAccessExpressionTranslator::Rule(rule, field.isEmpty() ? QString() : column(field), column);
        if (!condition) {
            log.Log(TLogLevel::Warn, QStringLiteral("Table %1: %2 has no counterpart in Oracle; the table is created without it.").arg(sourceTable, what));
            return;
        }
        QString note = QStringLiteral("Table %1: %2").arg(sourceTable, what);
        // When the source had a validation text, the note says it is lost and the check is later
        // logged as a warning instead of info.
        const bool message = !text.trimmed().isEmpty();
        if (message)
            note += QStringLiteral(" (Oracle keeps no message with a check constraint; the source's text \"%1\" is not carried)").arg(text);
        checks_.push_back({creator_->CheckSQL(info.Schema, info.TableName, field, *condition), note, message});
    };
    // Column rules are queued first, in field order, then the table's rule.
    for (const QString &field : info.FieldNames)
        if (!info.CheckRules.Value(field).trimmed().isEmpty())
            add(field, info.CheckRules.Value(field).trimmed(), info.CheckTexts.Value(field));
    if (!info.TableCheckRule.trimmed().isEmpty())
        add(QString(), info.TableCheckRule.trimmed(), info.TableCheckText);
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
    // An index failure does not stop the checks; all failures are collected and thrown together
    // after every check was tried.
    QStringList failures;
    try {
        creator_->CreateIndexes();
    } catch (const std::exception &e) {
        failures << ErrorMessage(e).trimmed();
    }
    // A rule the rows break is the database's to find: the constraint is refused with its
    // message, the rows stay.
    TLogger &log = TLog::GetLogger();
    for (const TCheck &check : checks_) {
        try {
            creator_->Executor->Execute(check.Sql);
            log.Log(check.Warn ? TLogLevel::Warn : TLogLevel::Info, check.Note + QStringLiteral(": ") + check.Sql);
        } catch (const std::exception &e) {
            failures << QStringLiteral("The check constraint could not be created (%1): %2").arg(check.Sql, ErrorMessage(e).trimmed());
        }
    }
    // The queue is cleared before the throw, so a second call does not run the same checks again.
    checks_.clear();
    if (!failures.isEmpty())
        throw Error(failures.join(QStringLiteral("\r\n")));
}
