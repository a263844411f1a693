#pragma once

#include <QString>

class TDBLogonOption;

//! A shell script that runs a session file unattended: the program, the session and a log file.
class TBatchOptions {
public:
    virtual ~TBatchOptions() = default;

    //! True when the session, log and script names are all given; ErrorText says which is not.
    virtual bool Validate();
    //! Writes the script (replacing an older one) and makes it executable.
    virtual void CreateBatchFile();
    //! The one line that starts the program: `exec "program"  session="…" logfile="…"`.
    QString GetBatchLine() const;

    //! The argument name of the session file in the line.
    QString KeyName = QStringLiteral("session");
    QString SessionFileName;
    QString LogFileName;
    QString BatchFileName;
    //! Why Validate failed.
    QString ErrorText;
    //! The program the script starts; the running executable unless set.
    QString ProgramPath;

protected:
    //! Whether the line hands the script's own arguments on to the program (a password the
    //! session file does not keep).
    virtual bool PassesArguments() const { return false; }
};

//! A batch script whose session file also receives the logons of both databases (sections
//! "SourceDB" and "TargetDB"), so that the run logs on by itself.
class TLogonBatchOptions : public TBatchOptions {
public:
    //! The logon options' own checks first, then the file names.
    bool Validate() override;
    //! Writes the logon sections into the session file (owner-only), then the script.
    void CreateBatchFile() override;
    //! The source logon as command-line keys, the password masked.
    QString GetSourceOptionText() const;
    QString GetDestOptionText() const;

    //! Borrowed; either may be none.
    TDBLogonOption *SourceLogonOption = nullptr;
    TDBLogonOption *DestLogonOption = nullptr;

protected:
    bool PassesArguments() const override;
};

//! value in double quotes when nothing in it is special there for sh, otherwise in single
//! quotes (with each ' written '\''): the shell passes it on unchanged either way.
QString ShellQuote(const QString &value);
//! A logon's command-line text with its password shown as six asterisks.
QString MaskPasswordText(const QString &text, const QString &password);
