// The command-line program: the same keys, log and exit codes as ferrymark with arguments,
// without any window code linked in, for scripts, cron and machines without a display.
#include "app/Ferrymark.h"
#include "app/StartUp.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (PrintInfoArgument(argc, argv, "ferrymark-cli", FERRYMARK_VERSION))
        return 0;
    if (argc < 2) {
        std::fputs("ferrymark-cli: nothing to run; see ferrymark-cli --help\n", stderr);
        return 2;
    }
    QCoreApplication qtApp(argc, argv);
    InitializeModules();
    return RunApplication();
}
