#pragma once

#include "engine/ItemResult.h"

#include <QString>
#include <vector>

class TConvertSessionObjectFactory;

//! Runs one session file without a window: its lines go to the log file.
class TConvertSessionCmdHandler {
public:
    //! factory: not owned.
    explicit TConvertSessionCmdHandler(TConvertSessionObjectFactory *factory) : SessionObjectFactory(factory) {}

    //! Loads the session, runs it with a log outputer and releases it. The outcome as a
    //! TCmdLineExitCode: success, failed (an item failed or stopped) or rows refused.
    //! Loading errors propagate.
    int Run(const QString &sessionFile, const QString &logFile);

    TConvertSessionObjectFactory *SessionObjectFactory;
    //! One progress line per item on standard error.
    bool ShowProgress = false;
    //! The "verify" key: off, count or full in place of the session's own; empty keeps it.
    QString Verify;
    //! After Run: the rows stored and the rows refused into the bad-row file.
    int StoredRows = 0;
    int RefusedRows = 0;
    //! After Run: each item's result.
    std::vector<TItemResult> Results;
};
