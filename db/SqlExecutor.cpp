/*
 * Runs SQL text through its own script on the connection it was given; a failing statement marks
 * the run failed and raises the database's message.
 */
#include "db/SqlExecutor.h"

#include "db/ConnectionUtil.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/data/Script.h"

TUniSqlExecutor::TUniSqlExecutor() : Script(std::make_unique<TScript>())
{
    // Throwing stops the script at the first failing statement, so the caller of Execute gets the
    // error rather than false.
    Script->OnError = [this](const QString &, const QString &message, TErrorAction &action) {
        Succeeded = false;
        action = TErrorAction::Fail;
        throw Error(message);
    };
}

TUniSqlExecutor::~TUniSqlExecutor() = default;

bool TUniSqlExecutor::Execute(const QString &sql)
{
    TLog::GetLogger().Debug(sql);
    Succeeded = true;
    Script->SetConnection(Connection);
    Script->SQL = sql;
    Script->Execute();
    if (Connection)
        ReopenAfterScript(*Connection);
    return Succeeded;
}
