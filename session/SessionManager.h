#pragma once

#include "session/SessionSaver.h"

//! The application's one place that saves sessions. The window layer installs the question box,
//! the save dialog and the batch file creator when it starts.
class TSessionManager {
public:
    //! True when the user chose to save a changed session (see TSessionSaver).
    bool AskSaveIfChanged(TConvertSession &session) const;
    bool SaveSessionAs(TConvertSession &session) const;

    TSessionSaver::TConfirm Confirm;
    TSessionSaver::TChooseFile ChooseFile;
    TSessionSaver::TMakeBatchFile MakeBatchFile;
};
