#include "app/ConvertApp.h"

#include "platform/Error.h"
#include "platform/ProcessFlags.h"
#include "session/BatchFileCreator.h"
#include "session/SessionManager.h"
#include "session/SessionObjectFactory.h"

#include <cstdio>

TConvertApp::~TConvertApp()
{
    // FreeObjects must run while the object is still whole: Release calls Destruct first.
    Unpublish();
}

TConvertApp *TConvertApp::GetInstance()
{
    TApp *app = nullptr;
    try {
        app = TApp::GetInstance();
    } catch (const Error &) {
    }
    auto *convertApp = dynamic_cast<TConvertApp *>(app);
    if (!convertApp)
        throw Error(QStringLiteral("TConvertApp not create."));
    return convertApp;
}

void TConvertApp::Construct()
{
    Publish();
    try {
        CreateSessionObjectFactory();
        CreateObjects();
        TProcessFlags::DateTimeAsIsoText = DateTimeAsIsoText();
        LogonBatchFileCreator = std::make_unique<TLogonBatchFileCreator>(GetSourceLogonOption(), GetDestLogonOption());
        SessionManager = std::make_unique<TSessionManager>();
        SessionManager->MakeBatchFile = [creator = LogonBatchFileCreator.get()](const QString &sessionFile) { creator->ShowDialogForSession(sessionFile); };
        constructed_ = true;
    } catch (const std::exception &e) {
        const QString message = ErrorMessage(e);
        if (!message.isEmpty())
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        ShowError(message);
        Destruct();
        throw SilentAbort();
    }
}

void TConvertApp::Destruct()
{
    // FreeObjects releases whatever exists, so a construction that failed half way is undone too.
    SessionManager.reset();
    FreeObjects();
    TSessionObjectFactory::SetCurrent(nullptr);
    SessionObjectFactory.reset();
    LogonBatchFileCreator.reset();
    constructed_ = false;
    TProcessFlags::DateTimeAsIsoText = false;
    Unpublish();
}
