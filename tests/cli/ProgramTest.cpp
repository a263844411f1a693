// The built programs on the command line without a display and without a database: help, version,
// a log file that cannot be written, and the log of a run that cannot log on; ferrymark-cli answers
// the same as ferrymark and loads no window library.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

struct Result {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

Result RunProgram(const QString &program, const QStringList &args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(env);
    process.start(program, args);
    Result result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.ExitCode = process.exitCode();
    result.Out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.Err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// Both executables, with the name each gives itself.
const std::vector<std::pair<QString, QString>> &Programs()
{
    static const std::vector<std::pair<QString, QString>> programs{{QStringLiteral(FERRYMARK_EXE), QStringLiteral("ferrymark")},
                                                                   {QStringLiteral(FERRYMARK_CLI_EXE), QStringLiteral("ferrymark-cli")}};
    return programs;
}

} // namespace

TEST(Program, HelpAndVersionRunNothing)
{
    for (const auto &[program, name] : Programs()) {
        SCOPED_TRACE(name.toStdString());
        for (const char *flag : {"--help", "-h"}) {
            const Result r = RunProgram(program, {QStringLiteral("session=/nowhere.uld"), QString::fromLatin1(flag)});
            EXPECT_EQ(r.ExitCode, 0) << flag;
            EXPECT_TRUE(r.Out.startsWith(QStringLiteral("Usage: ") + name + QStringLiteral(" key=value"))) << r.Out.toStdString();
            for (const char *key : {"workspace=", "session=", "source_sql=", "dest_sql=", "sql=", "logfile=", "oracle_password=", "\n  3  "})
                EXPECT_TRUE(r.Out.contains(QString::fromLatin1(key))) << key;
            EXPECT_TRUE(r.Err.isEmpty());
        }
        const Result v = RunProgram(program, {QStringLiteral("--version")});
        EXPECT_EQ(v.ExitCode, 0);
        EXPECT_TRUE(QRegularExpression(QLatin1Char('^') + name + QStringLiteral(" \\d+\\.\\d+")).match(v.Out).hasMatch()) << v.Out.toStdString();
    }
}

TEST(Program, TheCommandLineProgramLoadsNoWindowLibrary)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(FERRYMARK_CLI_EXE)});
    ASSERT_TRUE(ldd.waitForFinished(60000));
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    ASSERT_TRUE(libraries.contains(QStringLiteral("libQt6Core"))) << libraries.toStdString();
    for (const char *library : {"libQt6Widgets", "libQt6Gui", "libGL", "libOpenGL", "libEGL", "libxcb"})
        EXPECT_FALSE(libraries.contains(QString::fromLatin1(library))) << library << "\n" << libraries.toStdString();

    // Without arguments there is nothing to run, and no window to fall back to.
    const Result none = RunProgram(QStringLiteral(FERRYMARK_CLI_EXE), {});
    EXPECT_EQ(none.ExitCode, 2);
    EXPECT_TRUE(none.Err.contains(QStringLiteral("nothing to run"))) << none.Err.toStdString();
}

TEST(Program, ALogFileThatCannotBeWrittenStopsTheStart)
{
    for (const auto &[program, name] : Programs()) {
        const Result r = RunProgram(program, {QStringLiteral("session=x.uld"), QStringLiteral("logfile=/nonexistent-folder/run.log")});
        EXPECT_EQ(r.ExitCode, 1) << name.toStdString();
        EXPECT_TRUE(r.Err.startsWith(QStringLiteral("Can not write the log file \"/nonexistent-folder/run.log\""))) << r.Err.toStdString();
    }
}

TEST(Program, ARunWithoutLogonValuesLogsWhyAndFails)
{
    // A session named without logon keys and without a file to read its sections from.
    for (const auto &[program, name] : Programs()) {
        const Result any = RunProgram(program, {QStringLiteral("session=/nowhere.uld")});
        EXPECT_EQ(any.ExitCode, 2) << name.toStdString();
        EXPECT_EQ(any.Err, QStringLiteral("[error]\tCan not logon Source DB, no cmd params, no ini values.\n"));
    }

    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("run.log"));
    // A workspace without a "session" argument has no logon sections to read, whatever it lists.
    const Result r = RunProgram(QStringLiteral(FERRYMARK_CLI_EXE), {QStringLiteral("Workspace=") + dir.filePath(QStringLiteral("w.txt")), QStringLiteral("LogFile=") + log});
    EXPECT_EQ(r.ExitCode, 2);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3}\\] \\[error\\]\\tCan not logon Source DB, no cmd params, no ini values.\\n$"))
                    .match(text)
                    .hasMatch())
        << text.toStdString();
}

TEST(Program, ArgumentsNotUnderstoodOrNothingToRunAreRefusedBeforeAnyLogon)
{
    struct Case {
        QStringList Args;
        int ExitCode;
        QString Err;
    };
    for (const auto &[program, name] : Programs()) {
        SCOPED_TRACE(name.toStdString());
        const QString help = QStringLiteral("see ") + name + QStringLiteral(" --help.\n");
        const QString nothing = QStringLiteral("[error]\tNothing to run: none of workspace=, session=, source_sql=, dest_sql=, sql= names a file; ") + help;
        const std::vector<Case> cases{
            {{QStringLiteral("sesion=/jobs/orders.uld")}, 1, QStringLiteral("[error]\tArgument 1 is not understood: the key \"sesion\" is unknown; ") + help},
            // The value of an unknown key is not repeated: it may be a password.
            {{QStringLiteral("session=/x.uld"), QStringLiteral("oracle_pasword=tiger")},
             1,
             QStringLiteral("[error]\tArgument 2 is not understood: the key \"oracle_pasword\" is unknown; ") + help},
            {{QStringLiteral("anything"), QStringLiteral("session=/x.uld")},
             1,
             QStringLiteral("[error]\tArgument 1 is not understood: it has no \"=\" (arguments are key=value); ") + help},
            {{QStringLiteral("session=")}, 2, nothing},
            {{QStringLiteral("session=  "), QStringLiteral("oracle_password=tiger")}, 2, nothing},
            {{QStringLiteral("logfile=")}, 2, nothing},
        };
        for (const Case &c : cases) {
            const Result r = RunProgram(program, c.Args);
            EXPECT_EQ(r.ExitCode, c.ExitCode) << c.Args.join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(r.Err, c.Err) << c.Args.join(QLatin1Char(' ')).toStdString();
        }
    }
}
