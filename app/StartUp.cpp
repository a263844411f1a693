#include "app/StartUp.h"

#include "app/CmdLineProcessor.h"
#include "app/Ferrymark.h"

#include <cstdio>
#include <cstring>
#include <exception>

bool PrintInfoArgument(int argc, char *argv[], const char *programName, const char *version)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            QString usage = TCmdLineProcessor::UsageText();
            const QString generic = QStringLiteral("Usage: ferrymark ");
            if (usage.startsWith(generic))
                usage.replace(0, generic.size(), QStringLiteral("Usage: ") + QString::fromLocal8Bit(programName) + QLatin1Char(' '));
            // The window program says what it does without arguments; ferrymark-cli has no window.
            const qsizetype description = usage.indexOf(QLatin1Char('\n'), usage.indexOf(QLatin1Char('\n')) + 1);
            if (std::strcmp(programName, "ferrymark") == 0 && description > 0)
                usage.insert(description + 1, QStringLiteral("Without arguments it opens its main window. ferrymark-cli runs the same\n"
                                                             "without any window library, for scripts and cron.\n"));
            std::fputs(usage.toLocal8Bit().constData(), stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", programName, version);
            return true;
        }
    }
    return false;
}

int RunApplication()
{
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
