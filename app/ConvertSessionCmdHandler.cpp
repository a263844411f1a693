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
    auto outputer = std::make_unique<TLogConvertOutputer>();
    outputer->FileName = logFile;
    if (ShowProgress)
        outputer->Monitor = std::make_unique<TTerminalProgressMonitor>(stderr);
    auto executor = std::make_unique<TConvertSessionExecutor>();
    executor->SetSession(session.get());
    executor->SetOutputer(outputer.get());
    const bool ran = executor->Execute();
    if (!ran || executor->FailedItems > 0)
        return ceFailed;
    return executor->RefusedRows > 0 ? ceRowsRefused : ceSuccess;
}
