#pragma once

#include <QString>
#include <memory>

class TConvertStatus;
class TGUIProgressMonitor;
class TProgressDisplay;
class TProgressMonitor;

//! Receives the report lines of a run; writes them to the log file when one is named.
class TOutputer {
public:
    virtual ~TOutputer() = default;
    virtual void BindStatus() = 0;
    virtual void Clear() {}
    virtual void WriteLine(const QString &text);

    //! The run's log file; may be empty.
    QString FileName;
};

//! An outputer that also follows the status of the item being converted.
class TConvertOutputer : public TOutputer {
public:
    void SetStatus(TConvertStatus *status) { Status = status; }
    //! Points the status notifications at this outputer.
    void BindStatus() override;

    virtual void OutputError() {}
    virtual void OutputMessage() {}
    virtual void OutputStart() {}
    virtual void OutputFinish() {}
    virtual void OutputProgress() {}

    //! The converter's status (borrowed).
    TConvertStatus *Status = nullptr;
};

//! The command line's outputer: errors, messages and each item's result go to the log file.
//! A progress monitor, when one is set, also follows each item's rows (a terminal line).
class TLogConvertOutputer : public TConvertOutputer {
public:
    TLogConvertOutputer();
    ~TLogConvertOutputer() override;

    void OutputError() override;
    void OutputMessage() override;
    void OutputStart() override;
    void OutputFinish() override;
    void OutputProgress() override;

    //! Follows the rows of each item; none by default (owned).
    std::unique_ptr<TProgressMonitor> Monitor;
};

//! The lines a window shows of a run (its output box).
class TOutputBox {
public:
    virtual ~TOutputBox() = default;
    virtual void Clear() = 0;
    virtual void AppendLine(const QString &text) = 0;
};

//! The window's outputer: the lines go to the output box and the log file, the item's rows to
//! a progress monitor, and its result to the progress text and the message.
class TProgressConvertOutputer : public TConvertOutputer {
public:
    TProgressConvertOutputer();
    ~TProgressConvertOutputer() override;

    //! Binds the monitor's display and the output box (neither owned; either may be none).
    void Bind(TProgressDisplay *display, TOutputBox *outputBox);
    void Clear() override;
    void WriteLine(const QString &text) override;
    void OutputError() override;
    void OutputStart() override;
    void OutputFinish() override;
    void OutputProgress() override;

    //! Owned.
    std::unique_ptr<TGUIProgressMonitor> Monitor;

private:
    TOutputBox *outputBox_ = nullptr;
};
