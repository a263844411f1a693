#include "app/ConvertSessionCmdHandler.h"

#include "app/CmdLineProcessor.h"
#include "engine/ConvertSessionExecutor.h"
#include "engine/Outputer.h"
#include "engine/ProgressMonitor.h"
#include "session/ConvertSession.h"
#include "session/SessionObjectFactory.h"

#include <cstdio>

int TConvertSessionCmdHandler::Run(const QString &sessionFile, const QString &logFile)
{
    std::unique_ptr<TConvertSession> session = SessionObjectFactory->LoadSession(sessionFile);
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
    const int code = !ran || executor->FailedItems > 0 ? ceFailed : executor->RefusedRows > 0 ? ceRowsRefused : ceSuccess;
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
