#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TFileLogAppender;

//! The single application object: run modes, logs of the window mode, error handling.
//! Derived classes add the converter's factories (TConvertApp, TDBConvertApp, TDBToDB).
class TApp {
public:
    virtual ~TApp();

    //! The application object; fails with "TApp not create." before it exists.
    static TApp *GetInstance();
    //! The application object exists and window mode has begun.
    static bool IsGUIMode();

    virtual bool IsCommandLineMode() const;
    virtual void Initialize() {}
    virtual void Run();
    virtual bool RunCommandLine() { return false; }
    virtual void RunWindow() = 0;
    virtual void GetSystemInfo(QString &text) const;

    //! Logs an error that escaped a window event, shows it and clears the error collector.
    void HandleException(const QString &message);
    //! Shows text in the error window, in window mode only.
    void ShowError(const QString &text) const;
    void StartLogs();
    void StopLogs();

    //! The process's arguments after the program name.
    const QStringList &Arguments() const { return arguments_; }

    bool IsGUI = false;
    //! The process's exit code: set by a command-line run (0 success, 2 failed, 3 rows refused).
    int ExitCode = 0;
    std::unique_ptr<TFileLogAppender> ExceptionLogAppender;
    QString AppName;

protected:
    TApp();
    //! Publishes this object as the single one; refuses (silently) a second.
    void Publish();
    void Unpublish();

    QStringList arguments_;
};

//! Adds the data-tool start-up: the progress step cap.
class TDataApp : public TApp {
public:
    void Initialize() override;
};

//! How the error window is shown; the window layer installs it (a message box).
using TShowErrorFunction = void (*)(const QString &text);
void SetShowErrorFunction(TShowErrorFunction function);
