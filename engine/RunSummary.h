#pragma once

#include "engine/ItemResult.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <vector>

class TDBObjectFactory;
//! One side's logon as a summary shows it: never a password.
struct TSummaryLogon {
    //! "Access" or "Oracle".
    QString Kind;
    //! The connection's name (user@server:port:database or the file), passwords removed.
    QString Connection;
    QString User;
    //! The SSH host and user when the connection went through a tunnel; empty otherwise.
    QString SshHost;
    QString SshUser;
};

//! The machine-readable account of a run (a command-line run or a wizard's run): the program,
//! the logons, each session with the result of each item, the errors outside any item and the
//! exit code. Written as JSON; docs/run-summary.schema.json describes the format.
class TRunSummary {
public:
    //! version: the program's version text.
    explicit TRunSummary(const QString &version);

    //! When the run began (by default: when the summary was made).
    void SetStarted(const QDateTime &time) { start_ = time; }
    void SetLogons(const TSummaryLogon &source, const TSummaryLogon &destination);
    //! A session that ran (or was to run): its file, and the results of the items it reached.
    void AddSession(const QString &file, const std::vector<TItemResult> &items);
    //! A session that could not run at all (missing file, load error): its file and why.
    void AddFailedSession(const QString &file, const QString &error);
    //! An error of the run outside any item (a logon, an argument, an SQL script).
    void AddError(const QString &text);
    void SetExitCode(int code) { exitCode_ = code; }

    //! The summary with the end time set to now.
    QJsonObject ToJson() const;
    //! Writes the summary to path (replacing it through a temporary file, so a reader never sees
    //! half a file); raises an error when it cannot.
    void Write(const QString &path) const;

    static QJsonObject ItemJson(const TItemResult &item);
    //! A database's logon as the summary shows it; an empty logon for none.
    static TSummaryLogon LogonOf(TDBObjectFactory *factory);

private:
    QString version_;
    QDateTime start_;
    TSummaryLogon source_;
    TSummaryLogon destination_;
    std::vector<QJsonObject> sessions_;
    QStringList errors_;
    int exitCode_ = 0;
};
