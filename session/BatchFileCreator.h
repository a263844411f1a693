#pragma once

#include <QString>
#include <functional>
#include <memory>

class TDBLogonOption;
class TLogonBatchOptions;

//! Opens the batch-file dialog: for empty fields, or for a session file with the log and script
//! names derived from it. The window layer installs the dialog; without one nothing is shown.
class TBatchFileCreator {
public:
    //! Shows the dialog on the options; true when it created the script.
    using DialogFunction = std::function<bool(TLogonBatchOptions &options)>;

    virtual ~TBatchFileCreator() = default;

    bool ShowDialog();
    bool ShowDialogForSession(const QString &sessionFile);
    //! New options for the dialog (the logons of the application for the logon creator).
    virtual std::unique_ptr<TLogonBatchOptions> NewOptions() const;
    //! Fills the session file and the log and script names derived from it.
    static void SetSessionFile(TLogonBatchOptions &options, const QString &sessionFile);
    //! path with its last extension replaced by extension ("a.b/c.uld" → "a.b/c.log"); a path
    //! whose file name has none gets it added.
    static QString DerivedFileName(const QString &path, const QString &extension);

    static void SetDialogFunction(DialogFunction function);

    //! What the scripts are called and how the dialog offers them.
    static inline const QString BatchFileExtension = QStringLiteral("sh");
    static inline const QString BatchFileFilter = QStringLiteral("Shell scripts (*.sh)|*.sh");
    //! The argument name of the session file: "session" (the key name "task" names a task file).
    QString KeyName = QStringLiteral("session");
};

//! The application's batch file creator: its scripts also store the logons of both databases
//! in the session file.
class TLogonBatchFileCreator : public TBatchFileCreator {
public:
    //! Both borrowed; either may be none.
    TLogonBatchFileCreator(TDBLogonOption *sourceLogonOption, TDBLogonOption *destLogonOption);

    std::unique_ptr<TLogonBatchOptions> NewOptions() const override;

    TDBLogonOption *SourceLogonOption;
    TDBLogonOption *DestLogonOption;
};
