// The entry point: one application object, run in command-line mode when any argument is
// given and in window mode otherwise.
#include "app/Ferrymark.h"
#include "platform/Error.h"
#include "ui/main/MainForm.h"

#include <QApplication>
#include <QCoreApplication>
#include <memory>

int main(int argc, char *argv[])
{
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
        return 1;
    }
    app->Run();
    TFerrymark::Release();
    return 0;
}
