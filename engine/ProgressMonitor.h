#pragma once

#include <QString>
#include <cstdio>

//! Rows between two updates of a record progress display for a total: about a hundred updates
//! for a large table, never fewer than one per ProgressStepCap rows.
int ProgressStepFor(int total);

//! Turns counts into a progress display: a position against a maximum, and texts.
class TProgressMonitor {
public:
    virtual ~TProgressMonitor() = default;
    virtual void SetMax(int total) = 0;
    virtual void SetProgress(int position) = 0;
    virtual void SetDone(int position) = 0;
    virtual void Reset() = 0;
    virtual void ShowMessage(const QString &text) = 0;
    virtual void ShowProgressText(const QString &text) = 0;
    //! Sets Step to n, or to 1 when n is 0.
    void SetStep(int n) { Step = n == 0 ? 1 : n; }

    //! When the work began (steady clock, milliseconds).
    double StartTick = 0;
    //! Positions between two updates of the display.
    int Step = 1;
};

//! A monitor that shows nothing.
class TMockProgressMonitor : public TProgressMonitor {
public:
    void SetMax(int) override {}
    void SetProgress(int) override {}
    void SetDone(int) override {}
    void Reset() override {}
    void ShowMessage(const QString &) override {}
    void ShowProgressText(const QString &) override {}
};

//! What a window shows of a progress monitor: a bar, a progress text, a percentage and a
//! message. The window layer puts it on its controls (the message in blue, the texts also as
//! hints); tests read it as it is.
struct TProgressView {
    int BarMaximum = 0;
    int BarPosition = 0;
    QString ProgressText;
    QString PercentText;
    QString MessageText;
};

//! Where a window's monitor sends its view after every change.
class TProgressDisplay {
public:
    virtual ~TProgressDisplay() = default;
    //! Repaints the controls from the view at once.
    virtual void ShowProgressView(const TProgressView &view) = 0;
};

//! The progress monitor of the windows: a bar that grows with an unknown total, "> N" for the
//! total it does not know, the percentage, elapsed and remaining time. It holds no widget; the
//! display bound to it does.
class TGUIProgressMonitor : public TProgressMonitor {
public:
    //! Binds the display (not owned; may be none), sets the unit word to "records", resets.
    void Bind(TProgressDisplay *display);
    void SetMax(int total) override;
    //! Updates only on multiples of Step.
    void SetProgress(int position) override;
    void SetDone(int position) override;
    void Reset() override;
    void ShowMessage(const QString &text) override;
    void ShowProgressText(const QString &text) override;
    //! Adds text to the progress text after four blanks.
    void AppendProgressText(const QString &text);

    //! What the positions count ("records", "tables").
    QString UnitWord = QStringLiteral("records");
    //! The total; -1 when it is unknown.
    int Max = 0;
    bool MaxUnknown = false;
    TProgressView View;

private:
    void UpdateBar(int position);
    QString PercentOf(int position) const;
    void Show();

    TProgressDisplay *display_ = nullptr;
};

//! The command line's monitor: one line per item on a terminal, redrawn in place with the rows,
//! the rows per second and, when the total is known, the time still to go; ended by a line
//! break when the item is done. Redrawn at most a few times a second.
class TTerminalProgressMonitor : public TProgressMonitor {
public:
    //! Writes to out (not owned), a terminal.
    explicit TTerminalProgressMonitor(std::FILE *out) : out_(out) {}
    void SetMax(int total) override { Max = total; }
    void SetProgress(int position) override;
    void SetDone(int position) override;
    void Reset() override;
    void ShowMessage(const QString &) override {}
    //! The title of the line: what is being copied.
    void ShowProgressText(const QString &text) override { Title = text; }

    QString Title;
    int Max = -1;

private:
    void Draw(int position, bool done);

    std::FILE *out_;
    double lastDraw_ = -1;
    int width_ = 0;
};
