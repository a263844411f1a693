#include "app/ConvertSessionCmdHandler.h"

#include "app/CmdLineProcessor.h"
#include "engine/ConvertSessionExecutor.h"
#include "engine/Outputer.h"
#include "engine/ProgressMonitor.h"
#include "platform/Error.h"
#include "session/ConvertMiscOptions.h"
#include "session/ConvertSession.h"
#include "session/DestSetOptions.h"
#include "session/QuerySourceOptions.h"
#include "session/SessionObjectFactory.h"
#include "session/SourceSetOptions.h"
#include "session/TableDestOptions.h"
#include "session/TableSourceOptions.h"

#include <cstdio>

namespace {

//! What a loaded session lacks to run, empty when nothing. A file cut short after [Load] still
//! loads; without the keys that name what to copy it would run as a session of nothing.
QString WhatIsMissing(TConvertSession &session)
{
    if (dynamic_cast<T1ItemSourceSetOptions *>(session.SourceSetOptions)) {
        TSourceOptions *source = session.SourceSetOptions->SourceOptions.get();
        if (auto *table = dynamic_cast<TTableSourceOptions *>(source); table && table->GetTable().trimmed().isEmpty())
            return QStringLiteral("it names no source table (SourceTable)");
        if (auto *query = dynamic_cast<TQuerySourceOptions *>(source); query && query->GetSql().trimmed().isEmpty())
            return QStringLiteral("it holds no query (Sql)");
    } else if (session.ItemCount() == 0) {
        return QStringLiteral("it names no table to copy (SelectedItems, TableMaps)");
    }
    if (dynamic_cast<T1ItemDestSetOptions *>(session.DestSetOptions))
        if (auto *dest = dynamic_cast<TTableDestOptions *>(session.DestSetOptions->DestOptions.get()); dest && dest->GetTable().trimmed().isEmpty())
            return QStringLiteral("it names no destination table (DestTable)");
    return {};
}

} // namespace

int TConvertSessionCmdHandler::Run(const QString &sessionFile, const QString &logFile)
{
    std::unique_ptr<TConvertSession> session = SessionObjectFactory->LoadSession(sessionFile);
    if (const QString missing = WhatIsMissing(*session); !missing.isEmpty())
        throw Error(QStringLiteral("The file \"%1\" is not a complete session: %2; a file cut short loses its last keys.").arg(sessionFile, missing));
    if (!Verify.isEmpty()) {
        bool known = false;
        session->MiscOptions->Verify = VerifyLevelOf(Verify, &known);
        if (!known)
            throw Error(QStringLiteral("verify=%1 is no verification level: off, count or full.").arg(Verify));
    }
    // The session's own "LogFile" is for the window; a command-line run logs where it was told.
    std::unique_ptr<TLogConvertOutputer> outputer = SessionObjectFactory->NewLogOutputer(logFile);
    if (ShowProgress)
        outputer->Monitor = std::make_unique<TTerminalProgressMonitor>(stderr);
    std::unique_ptr<TConvertSessionExecutor> executor = SessionObjectFactory->NewSessionExecutor();
    executor->SetSession(session.get());
    executor->SetOutputer(outputer.get());
    const bool ran = executor->Execute();
    StoredRows = executor->TotalConverted;
    RefusedRows = executor->RefusedRows;
    Results = executor->Results;
    // The executor's outcome is the exit code of the command line.
    static_assert(ceSuccess == 0 && ceFailed == 2 && ceRowsRefused == 3 && ceVerifyFailed == 4);
    const int code = executor->OutcomeCode(ran);
    if (code != ceSuccess) {
        // What cron mails: each item that did not finish whole, then the totals of the run.
        for (const QString &line : executor->FailedItemLines)
            std::fprintf(stderr, "Failed: %s\n", line.simplified().toLocal8Bit().constData());
        std::fprintf(stderr, "%s: %d item(s), %d failed or partly, %d row(s) converted, %d row(s) refused\n", sessionFile.toLocal8Bit().constData(),
                     executor->ItemCount, int(executor->FailedItemLines.size()), executor->TotalConverted, executor->RefusedRows);
        std::fflush(stderr);
    }
    return code;
}
