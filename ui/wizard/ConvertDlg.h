#pragma once
// The output step: the run's progress and output, with "Stop", "Close", "Save Session", "View".

#include "ui/wizard/WizardDlg.h"

class QPlainTextEdit;
class QProgressBar;
class QTableWidget;
struct TItemResult;

//! Base of the two output dialogs. While a run is on, only "Stop" is enabled and the dialog
//! cannot be closed.
class TConvertDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TConvertDlg(QWidget *parent = nullptr);

    //! Disables "Back", "Close", "Save Session" and "View"; enables "Stop".
    void BeginRun();
    //! The reverse of BeginRun.
    void EndRun();
    bool IsRunning() const { return running_; }
    //! Empties the result table (a new run).
    void ClearResults();
    //! Adds an item's row to the result table.
    void AddResult(const TItemResult &result);
    //! The error of a result row as double-clicking it shows it; empty for a whole item.
    QString ResultError(int row) const;

    std::function<void()> OnStop;
    std::function<void()> OnSaveSession;
    std::function<void()> OnView;

    QLabel *lblNotify;
    QProgressBar *pbConvert;
    QLabel *lblPercent;
    QLabel *lblMessage;
    QPlainTextEdit *memOutput;
    //! One row per item: source, destination, status, rows read, written, refused, time, rows
    //! per second; double-clicking a row that did not end whole shows why.
    QTableWidget *grdResults;
    QPushButton *btnStop;
    QPushButton *btnClose;
    QPushButton *btnSaveConfig;
    QPushButton *btnView;

protected:
    void closeEvent(QCloseEvent *event) override;
    //! The row below the output box, where the set dialog puts its second progress area.
    QGridLayout *Layout() const { return PageLayout(); }

private:
    bool running_ = false;
    bool closeAfterRun_ = false;
};

//! Output of a one-item session.
class TOutputDlg : public TConvertDlg {
    Q_OBJECT
public:
    explicit TOutputDlg(QWidget *parent = nullptr);
};

//! Output of a set: a second progress area counts the items.
class TOutputAllDlg : public TConvertDlg {
    Q_OBJECT
public:
    explicit TOutputAllDlg(QWidget *parent = nullptr);

    QProgressBar *pbBatch;
    QLabel *lblBatchPercent;
    QLabel *lblBatchMessage;
    QLabel *lblBatchNotify;
};
