#include "app/ConvertApp.h"

#include "platform/Error.h"
#include "platform/ProcessFlags.h"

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
        // The logon batch file creator and the session manager are built here, last, once
        // their classes exist.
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
    FreeObjects();
    constructed_ = false;
    TProcessFlags::DateTimeAsIsoText = false;
    Unpublish();
}
