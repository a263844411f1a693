#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TFileLogAppender;
class TLogAppender;
class TLogger;
class TConvertSessionObjectFactory;
class TRunSummary;

//! How a command-line run ends, for cron and scripts.
enum TCmdLineExitCode : int {
    //! Every item converted, no row refused.
    ceSuccess = 0,
    //! The program could not start (the application object, the log file, an argument not
    //! understood).
    ceCannotStart = 1,
    //! The run failed: logon, a missing or invalid file, a failed or stopped item, an SQL error.
    ceFailed = 2,
    //! The run finished but rows were refused into the bad-row file.
    ceRowsRefused = 3,
    //! The run finished, but the destination does not hold what was sent (verification).
    ceVerifyFailed = 4,
};

//! The run without a window: name=value arguments, a log file ("logfile") on the "cmdline"
//! logger, and one action that derived processors carry out.
class TCmdLineProcessor {
public:
    //! arguments: the process's arguments without the program.
    explicit TCmdLineProcessor(QStringList arguments);
    //! Removes the log appenders from the "cmdline" logger.
    virtual ~TCmdLineProcessor();

    //! Prepare, ParseParams, then DoExecute inside an error guard; an error is logged and
    //! gives false.
    bool Execute();
    //! Checks that the log file can be written (ExitCode 1 otherwise).
    virtual bool Prepare();
    //! One line of Params per argument; the log file appender. False without arguments.
    bool ParseParams();
    virtual bool DoExecute() { return false; }
    //! The keys this run understands (lower case).
    virtual QStringList KnownKeys() const;
    //! Logs each argument that is no key=value of a known key, by its position and key; false
    //! when there is one (ExitCode 1 then).
    bool CheckArguments();
    //! "see <program> --help", named as the running program calls itself.
    static QString HelpHint();

    //! The value of a key: names without regard to case, the first occurrence counts, the value
    //! trimmed of blanks and control characters; empty when missing.
    QString Param(const QString &name) const;
    //! Keeps the worse of the exit code so far and code (a failure outranks refused rows).
    void RaiseExitCode(int code);
    //! After a stop signal: the failure exit code and the rows stored and refused, in the log
    //! and on standard error.
    void ReportStopSignal();
    //! When a log line could not be written: the failure exit code and a line on standard error.
    void ReportIncompleteLog();
    //! The keys and exit codes, as --help prints them.
    static QString UsageText();
    //! Gives the summary what only a derived processor knows (the logons).
    virtual void CompleteSummary(TRunSummary & /*summary*/) {}
    //! Writes the run summary named by "summary", when there is one, with the exit code so far.
    void WriteSummary();

    //! Not owned.
    void SetSessionObjectFactory(TConvertSessionObjectFactory *factory) { SessionObjectFactory = factory; }

    QStringList Arguments;
    //! The arguments as name=value lines.
    QStringList Params;
    QString LogFileName;
    TConvertSessionObjectFactory *SessionObjectFactory = nullptr;
    TLogger &CmdLogger;
    //! On LogFileName, level info (owned).
    std::unique_ptr<TFileLogAppender> LogAppender;
    //! Error lines also go to standard error, so a scheduled job's mail shows them (owned).
    std::unique_ptr<TLogAppender> ErrorEchoAppender;
    //! A TCmdLineExitCode.
    int ExitCode = ceSuccess;
    //! Rows stored and rows refused by the sessions run so far.
    int StoredRows = 0;
    int RefusedRows = 0;
    //! The run's JSON summary when "summary" names a file (owned); the sessions add to it.
    std::unique_ptr<TRunSummary> Summary;
    //! Error lines also go into the summary (owned).
    std::unique_ptr<TLogAppender> SummaryErrorAppender;
};
