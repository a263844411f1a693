#include "session/SessionManager.h"

bool TSessionManager::AskSaveIfChanged(TConvertSession &session) const
{
    return TSessionSaver(session).AskSaveIfChanged(Confirm);
}

bool TSessionManager::SaveSessionAs(TConvertSession &session) const
{
    return TSessionSaver(session).SaveSessionAs(ChooseFile, MakeBatchFile);
}
