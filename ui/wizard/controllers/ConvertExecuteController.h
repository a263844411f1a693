#pragma once
// The output page: runs the session and shows its progress, output and per-item results.

#include "engine/BatchOutputer.h"
#include "engine/Outputer.h"
#include "engine/ProgressMonitor.h"
#include "ui/wizard/DataConvertController.h"
#include "ui/wizard/UIPackage.h"

class QDateTime;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TConvertDlg;
class TConvertSession;
class TConvertSessionExecutor;

//! A progress display over a bar and three labels: the message in blue, the texts also as hints.
class TWidgetProgressDisplay : public TProgressDisplay {
public:
    TWidgetProgressDisplay(QProgressBar *bar, QLabel *progressText, QLabel *percent, QLabel *message);
    void ShowProgressView(const TProgressView &view) override;

private:
    QProgressBar *bar_;
    QLabel *progressText_, *percent_, *message_;
};

//! The output box of a run.
class TWidgetOutputBox : public TOutputBox {
public:
    explicit TWidgetOutputBox(QPlainTextEdit *box) : box_(box) {}
    void Clear() override;
    void AppendLine(const QString &text) override;

private:
    QPlainTextEdit *box_;
};

//! The item map grid as the grid batch outputer fills it.
class TWidgetBatchGrid : public TBatchGrid {
public:
    explicit TWidgetBatchGrid(QTableWidget *grid) : grid_(grid) {}
    int RowCount() const override;
    QString CellText(int column, int row) const override;
    void SetCellText(int column, int row, const QString &text) override;
    TGridColumnKind ColumnKind(int column) const override;
    QStringList ColumnItems(int column) const override;
    void AddColumnItem(int column, const QString &item) override;
    void SetCellIndex(int column, int row, int index) override;
    void SetColourHandler(ColourHandler handler) override;

private:
    QTableWidget *grid_;
    ColourHandler colours_;
};

//! Hands every item report to two batch outputers (the set's progress bar and the item grid).
class TBatchOutputerPair : public TBatchOutputer {
public:
    void BeginItem(const QString &name) override;
    void SetItemStatus(const QString &status) override;
    void SetItemRows(int rows) override;
    void SetDestItem(const QString &name) override;
    void BeginBatch() override;
    void SetItemTotal(int count) override;
    void EndBatch(int totalRows) override;
    void ShowBatchMessage(const QString &text) override;

    TBatchOutputer *First = nullptr;
    TBatchOutputer *Second = nullptr;
};

//! The output page's progress area, output box and "View" button.
class TConvertExecuteUIPackage : public TUIPackage {
public:
    void Bind(QWidget *form) override;

    QProgressBar *pbConvert = nullptr;
    QLabel *lblMessage = nullptr;
    QLabel *lblNotify = nullptr;
    QLabel *lblPercent = nullptr;
    QPlainTextEdit *memOutput = nullptr;
    QPushButton *btnView = nullptr;
    //! The output dialog with its result table, when the form is one.
    TConvertDlg *Results = nullptr;
};

//! Adds the set's progress area, and the item grid that the item map page lends it.
class TNItemConvertExecuteUIPackage : public TConvertExecuteUIPackage {
public:
    void Bind(QWidget *form) override;

    QProgressBar *pbBatch = nullptr;
    QLabel *lblBatchPercent = nullptr;
    QLabel *lblBatchMessage = nullptr;
    QLabel *lblBatchNotify = nullptr;
    //! The item map's grid (Tables To Tables), or none.
    QTableWidget *grdTables = nullptr;
    //! Columns of the item grid: source, result, rows, destination.
    int SourceColumn = 1, ResultColumn = 4, RowsColumn = 5, DestColumn = 2;
};

//! Runs the session on the window's thread: the row loop lets the window work between rows, so
//! the window stays responsive and "Stop" is seen before the next row.
class TConvertSessionExecuteController : public TDataConvertController {
public:
    TConvertSessionExecuteController();
    ~TConvertSessionExecuteController() override;

    void InitUIForSubControllers() override;
    void SetSession(TConvertSession *session) { Session = session; }
    //! True when the run took place (both connections answered).
    bool Run();
    void Stop();
    bool IsRunning() const { return Executor != nullptr; }

    TConvertSession *Session = nullptr;
    std::unique_ptr<TProgressConvertOutputer> Outputer;
    //! The executor of the run going on (none between runs).
    std::unique_ptr<TConvertSessionExecutor> Executor;

protected:
    //! Writes the run summary the session names (SummaryFile); a failure to write it is a line
    //! of the output.
    void WriteSummary(bool ran, const QDateTime &started);
    //! The set's batch outputer; none for a one-item session.
    virtual TBatchOutputer *BatchOutputer() { return nullptr; }

private:
    std::unique_ptr<TWidgetProgressDisplay> display_;
    std::unique_ptr<TWidgetOutputBox> box_;
};

class TNItemConvertSessionExecuteController : public TConvertSessionExecuteController {
public:
    TNItemConvertSessionExecuteController();
    ~TNItemConvertSessionExecuteController() override;
    void InitUIForSubControllers() override;

protected:
    TBatchOutputer *BatchOutputer() override;

private:
    std::unique_ptr<TWidgetProgressDisplay> batchDisplay_;
    std::unique_ptr<TWidgetBatchGrid> grid_;
    std::unique_ptr<TProgressBatchOutputer> progress_;
    std::unique_ptr<TGridBatchOutputer> gridOutputer_;
    TBatchOutputerPair pair_;
};
