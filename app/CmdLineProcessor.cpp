#include "app/CmdLineProcessor.h"

#include "db/DBLogonOption.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/TextUtil.h"

#include <QFile>
#include <cstdio>

namespace {

//! Writes the messages it accepts to standard error.
class TStderrLogAppender : public TLogAppender {
public:
    void Append(const QString &text) override
    {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
    }
};

} // namespace

TCmdLineProcessor::TCmdLineProcessor(QStringList arguments) : Arguments(std::move(arguments)), CmdLogger(TLog::GetLogger(QStringLiteral("cmdline"))) {}

TCmdLineProcessor::~TCmdLineProcessor()
{
    if (LogAppender)
        CmdLogger.RemoveAppender(LogAppender.get());
    if (ErrorEchoAppender)
        CmdLogger.RemoveAppender(ErrorEchoAppender.get());
}

bool TCmdLineProcessor::Execute()
{
    if (!Prepare() || !ParseParams())
        return false;
    try {
        return DoExecute();
    } catch (const std::exception &e) {
        CmdLogger.Error(ErrorMessage(e));
        RaiseExitCode(ceFailed);
        return false;
    }
}

bool TCmdLineProcessor::Prepare()
{
    const QString logFile = ParamValue(Arguments, QStringLiteral("logfile"));
    if (logFile.isEmpty())
        return true;
    // A run whose log cannot be written would report to no one.
    QFile file(logFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        return true;
    std::fprintf(stderr, "Can not write the log file \"%s\": %s\n", logFile.toLocal8Bit().constData(), file.errorString().toLocal8Bit().constData());
    ExitCode = ceCannotStart;
    return false;
}

bool TCmdLineProcessor::ParseParams()
{
    if (Arguments.isEmpty())
        return false;
    Params = Arguments;
    LogFileName = Param(QStringLiteral("logfile"));
    LogAppender = std::make_unique<TFileLogAppender>(LogFileName);
    LogAppender->SetInfoLevel();
    CmdLogger.AddAppender(LogAppender.get());
    ErrorEchoAppender = std::make_unique<TStderrLogAppender>();
    ErrorEchoAppender->SetErrorLevel();
    CmdLogger.AddAppender(ErrorEchoAppender.get());
    return true;
}

QString TCmdLineProcessor::Param(const QString &name) const
{
    return ParamValue(Params, name);
}

void TCmdLineProcessor::RaiseExitCode(int code)
{
    auto rank = [](int c) { return c == ceCannotStart ? 3 : c == ceFailed ? 2 : c == ceRowsRefused ? 1 : 0; };
    if (rank(code) > rank(ExitCode))
        ExitCode = code;
}

QString TCmdLineProcessor::UsageText()
{
    return QStringLiteral(
        "Usage: ferrymark key=value ...\n"
        "Runs a saved session, a workspace of sessions or an SQL script without a window.\n"
        "\n"
        "What to run (the first of these that is given):\n"
        "  workspace=FILE        a text file with one session file per line, run in turn\n"
        "  session=FILE          a session file (.uld, .ulq, .uls, .ula); its [SourceDB] and\n"
        "                        [TargetDB] sections give the logons when no database key is given\n"
        "  source_sql=FILE       an SQL script run on the Access database\n"
        "  dest_sql=FILE         an SQL script run on the Oracle database\n"
        "  sql=FILE              an SQL script run on the Access database\n"
        "  logfile=FILE          where the run's lines go; nothing is logged without it\n"
        "\n"
        "Logons (any key naming a database or server makes both sides log on from the keys):\n"
        "  access_database=FILE  access_username=USER  access_password=PASSWORD  access_unicode=true|false\n"
        "  oracle_database=ALIAS|HOST:PORT:NAME  oracle_username=USER  oracle_password=PASSWORD\n"
        "  oracle_mode=normal  oracle_unicode=true|false\n"
        "  database=, username=, password=, mode=, unicode= stand for either side's key when it is not given.\n"
        "  A session file whose logon sections keep no password takes access_password= or\n"
        "  oracle_password= from the command line.\n"
        "\n"
        "Passwords (a password on the command line can be read by every user with ps):\n"
        "  oracle_password_file=FILE  access_password_file=FILE  the first line of a file only its\n"
        "                        owner can read (chmod 600); a file others can read is refused\n"
        "  FERRYMARK_ORACLE_PASSWORD, FERRYMARK_ACCESS_PASSWORD  environment variables read when\n"
        "                        neither a password key nor a password file is given\n"
        "\n"
        "Exit codes:\n"
        "  0  every item converted, no row refused\n"
        "  1  the program could not start (for example the log file cannot be written)\n"
        "  2  the run failed: logon, a missing or invalid file, a failed or stopped item, an SQL error\n"
        "  3  the run finished, but rows were refused into the bad-row file\n"
        "\n"
        "Options:\n"
        "  -h, --help            this text\n"
        "  --version             the program's version\n");
}
