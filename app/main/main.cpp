// The entry point: one application object, run in command-line mode when any argument is
// given and in window mode otherwise.
#include "app/CmdLineProcessor.h"
#include "app/Ferrymark.h"
#include "platform/Error.h"
#include "ui/WindowMode.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    // Asking for help or the version runs nothing.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(TCmdLineProcessor::UsageText().toLocal8Bit().constData(), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("ferrymark %s\n", FERRYMARK_VERSION);
            return 0;
        }
    }

    const bool commandLine = argc > 1;
    // The command line needs no display: no widget application is made for it.
    std::unique_ptr<QCoreApplication> qtApp;
    if (commandLine)
        qtApp = std::make_unique<QCoreApplication>(argc, argv);
    else
        qtApp = std::make_unique<TWindowApplication>(argc, argv);

    InitializeModules();
    if (!commandLine)
        InstallWindowMode();

    TFerrymark *app = nullptr;
    try {
        app = TFerrymark::GetInstance();
    } catch (const std::exception &) {
        return ceCannotStart;
    }
    app->Run();
    const int exitCode = app->ExitCode;
    TFerrymark::Release();
    return exitCode;
}
