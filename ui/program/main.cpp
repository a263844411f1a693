// The window program: window mode without arguments, the command line with any argument (the
// same run as ferrymark-cli, for batch scripts written before it existed).
#include "app/Ferrymark.h"
#include "app/StartUp.h"
#include "ui/WindowMode.h"

#include <QCoreApplication>
#include <memory>

int main(int argc, char *argv[])
{
    if (PrintInfoArgument(argc, argv, "ferrymark", FERRYMARK_VERSION))
        return 0;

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
    return RunApplication();
}
