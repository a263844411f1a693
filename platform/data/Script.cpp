#include "platform/data/Script.h"

#include "platform/Error.h"
#include "platform/StopSignals.h"
#include "platform/data/Query.h"
#include "platform/data/SqlText.h"

namespace {

bool ReturnsRows(const QString &statement)
{
    const QString word = FirstSqlWord(statement);
    return word == QLatin1String("select") || word == QLatin1String("with") || word == QLatin1String("transform");
}

} // namespace

void TScript::Execute()
{
    if (!connection_)
        throw Error(QStringLiteral("No connection is assigned"));
    const QStringList statements = SplitStatements(SQL);
    TQuery own(connection_);
    for (const QString &statement : statements) {
        // A stop signal ends the script between two statements; the one that ran is kept.
        if (TStopSignals::Received() != 0)
            throw Error(QStringLiteral("Stopped by signal ") + TStopSignals::Name(TStopSignals::Received()) + QStringLiteral(" before the statement: ") + statement);
        try {
            if (dataSet_ && ReturnsRows(statement)) {
                dataSet_->SetConnection(connection_);
                dataSet_->SetSQL(statement);
                dataSet_->Open();
                if (AfterStatement)
                    AfterStatement(statement, 0);
            } else {
                own.SetSQL(statement);
                own.Execute();
                own.Close();
                if (AfterStatement)
                    AfterStatement(statement, own.RowsAffected());
            }
        } catch (const SilentAbort &) {
            throw;
        } catch (const std::exception &e) {
            TErrorAction action = TErrorAction::Fail;
            const QString message = ErrorMessage(e);
            if (OnError)
                OnError(statement, message, action);
            if (action == TErrorAction::Fail)
                throw Error(message);
        }
    }
}
