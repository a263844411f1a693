#include "app/CmdLineProcessor.h"

#include "db/DBLogonOption.h"
#include "engine/RunSummary.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/LogWriteFailure.h"
#include "platform/StopSignals.h"
#include "platform/TextUtil.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <new>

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

//! Hands the error lines of the run to its summary.
class TSummaryErrorAppender : public TLogAppender {
public:
    explicit TSummaryErrorAppender(TRunSummary &summary) : summary_(summary) {}
    void Append(const QString &text) override
    {
        const QString prefix = LogLevelPrefix(TLogLevel::Error);
        summary_.AddError(text.startsWith(prefix) ? text.mid(prefix.size()) : text);
    }

private:
    TRunSummary &summary_;
};

} // namespace

TCmdLineProcessor::TCmdLineProcessor(QStringList arguments) : Arguments(std::move(arguments)), CmdLogger(TLog::GetLogger(QStringLiteral("cmdline"))) {}

TCmdLineProcessor::~TCmdLineProcessor()
{
    if (LogAppender)
        CmdLogger.RemoveAppender(LogAppender.get());
    if (ErrorEchoAppender)
        CmdLogger.RemoveAppender(ErrorEchoAppender.get());
    if (SummaryErrorAppender)
        CmdLogger.RemoveAppender(SummaryErrorAppender.get());
}

bool TCmdLineProcessor::Execute()
{
    // The summary is written however the run ends: a failed run's is the one most looked at.
    if (const QString path = ParamValue(Arguments, QStringLiteral("summary")); !path.isEmpty()) {
        Summary = std::make_unique<TRunSummary>(QStringLiteral(FERRYMARK_VERSION));
        SummaryErrorAppender = std::make_unique<TSummaryErrorAppender>(*Summary);
        SummaryErrorAppender->SetErrorLevel();
        CmdLogger.AddAppender(SummaryErrorAppender.get());
    }
    if (!Prepare()) {
        if (Summary)
            Summary->AddError(QStringLiteral("Can not write the log file \"%1\"").arg(ParamValue(Arguments, QStringLiteral("logfile"))));
        WriteSummary();
        return false;
    }
    if (!ParseParams())
        return false;
    if (!CheckArguments()) {
        RaiseExitCode(ceCannotStart);
        WriteSummary();
        return false;
    }
    // A scheduler's stop or Ctrl+C ends the run as Stop does, with its totals in the log.
    TStopSignals::Install();
    bool result = false;
    try {
        result = DoExecute();
    } catch (const std::bad_alloc &) {
        // The library's own text names a type, which tells the user nothing.
        CmdLogger.Error(QStringLiteral("Memory ran out: the machine gave the program no more, so the run stopped."));
        RaiseExitCode(ceFailed);
    } catch (const std::exception &e) {
        CmdLogger.Error(ErrorMessage(e));
        RaiseExitCode(ceFailed);
    }
    ReportStopSignal();
    ReportIncompleteLog();
    WriteSummary();
    return result;
}

void TCmdLineProcessor::WriteSummary()
{
    if (!Summary)
        return;
    const QString path = ParamValue(Arguments, QStringLiteral("summary"));
    try {
        CompleteSummary(*Summary);
        Summary->SetExitCode(ExitCode);
        Summary->Write(path);
    } catch (const std::exception &e) {
        // The caller relies on the file: a run without it has not reported as asked.
        RaiseExitCode(ceFailed);
        std::fprintf(stderr, "%s\n", ErrorMessage(e).toLocal8Bit().constData());
        std::fflush(stderr);
        return;
    }
}

void TCmdLineProcessor::ReportIncompleteLog()
{
    const QString failure = LogWriteFailure();
    if (failure.isEmpty())
        return;
    // Whoever reads the log alone would take its end for the end of the run.
    RaiseExitCode(ceFailed);
    std::fprintf(stderr, "The log \"%s\" is incomplete, lines of this run are missing from it: %s\n", LogFileName.toLocal8Bit().constData(),
                 failure.toLocal8Bit().constData());
    std::fflush(stderr);
}

void TCmdLineProcessor::ReportStopSignal()
{
    const int signal = TStopSignals::Received();
    if (signal == 0)
        return;
    RaiseExitCode(ceFailed);
    CmdLogger.Error(QStringLiteral("Stopped by signal %1: %2 rows stored, %3 rows refused into the bad-row file.")
                        .arg(TStopSignals::Name(signal))
                        .arg(StoredRows)
                        .arg(RefusedRows));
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

QStringList TCmdLineProcessor::KnownKeys() const
{
    return {QStringLiteral("logfile"),         QStringLiteral("session"),         QStringLiteral("workspace"),       QStringLiteral("source_sql"),
            QStringLiteral("dest_sql"),        QStringLiteral("sql"),             QStringLiteral("access_database"), QStringLiteral("access_username"),
            QStringLiteral("access_password"), QStringLiteral("access_unicode"),  QStringLiteral("oracle_database"), QStringLiteral("oracle_username"),
            QStringLiteral("oracle_password"), QStringLiteral("oracle_mode"),     QStringLiteral("oracle_unicode"),  QStringLiteral("database"),
            QStringLiteral("username"),        QStringLiteral("password"),        QStringLiteral("mode"),            QStringLiteral("unicode"),
            QStringLiteral("oracle_password_file"), QStringLiteral("access_password_file"), QStringLiteral("verify"), QStringLiteral("summary")};
}

QString TCmdLineProcessor::HelpHint()
{
    const QString name = QCoreApplication::applicationName();
    return QStringLiteral("see ") + (name.isEmpty() ? QStringLiteral("ferrymark") : name) + QStringLiteral(" --help");
}

bool TCmdLineProcessor::CheckArguments()
{
    // A mistyped key would otherwise be dropped and the run go on without it (or fail at the
    // logon, far from the cause). The value is not repeated: it may be a password.
    const QStringList known = KnownKeys();
    bool understood = true;
    for (int i = 0; i < Arguments.size(); ++i) {
        const qsizetype eq = Arguments[i].indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? QString() : TrimControls(Arguments[i].left(eq));
        if (eq < 0) {
            CmdLogger.Error(QStringLiteral("Argument %1 is not understood: it has no \"=\" (arguments are key=value); %2.").arg(i + 1).arg(HelpHint()));
            understood = false;
        } else if (!known.contains(key, Qt::CaseInsensitive) && !key.startsWith(QLatin1String("param:"), Qt::CaseInsensitive)) {
            CmdLogger.Error(QStringLiteral("Argument %1 is not understood: the key \"%2\" is unknown; %3.").arg(i + 1).arg(key, HelpHint()));
            understood = false;
        }
    }
    return understood;
}

QString TCmdLineProcessor::Param(const QString &name) const
{
    return ParamValue(Params, name);
}

void TCmdLineProcessor::RaiseExitCode(int code)
{
    // Rows stored otherwise than sent weigh more than rows refused openly into the bad-row file.
    auto rank = [](int c) { return c == ceCannotStart ? 4 : c == ceFailed ? 3 : c == ceVerifyFailed ? 2 : c == ceRowsRefused ? 1 : 0; };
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
        "Verification (after each item):\n"
        "  verify=off|count|full  full (the default) compares the rows in the destination and every\n"
        "                        column's content with what was sent; count compares the rows only;\n"
        "                        outranks the session file's Verify\n"
        "\n"
        "Run summary:\n"
        "  summary=FILE          writes a JSON account of the run to FILE, also when it fails: the\n"
        "                        program's version, start and end, both logons without passwords,\n"
        "                        each item's rows, status, bad-row file and verification, the exit code\n"
        "\n"
        "SIGTERM or SIGINT stops the run as Stop does: the rows in hand are stored or kept, the totals\n"
        "are logged; a second signal ends it at once.\n"
        "\n"
        "Exit codes:\n"
        "  0  every item converted, no row refused\n"
        "  1  the program could not start: an argument not understood, a log file that cannot be opened\n"
        "  2  the run failed: nothing to run, logon, a missing or invalid file, a failed or stopped item,\n"
        "     an SQL error, a stop signal (SIGTERM, SIGINT), a log that could not be written to the end\n"
        "  3  the run finished, but rows were refused into the bad-row file\n"
        "  4  the run finished, but verification found that the destination does not hold what was\n"
        "     sent (a row count or a column's content differs)\n"
        "\n"
        "Options:\n"
        "  -h, --help            this text\n"
        "  --version             the program's version\n");
}
