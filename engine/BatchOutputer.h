#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class TGUIProgressMonitor;
class TProgressDisplay;

//! Shows one result per item of a many-item session.
class TBatchOutputer {
public:
    virtual ~TBatchOutputer() = default;
    virtual void BeginItem(const QString &sourceName) = 0;
    virtual void SetItemStatus(const QString &status) = 0;
    virtual void SetItemRows(int rows) = 0;
    virtual void SetDestItem(const QString &destName) = 0;
    virtual void BeginBatch() = 0;
    virtual void SetItemTotal(int count) = 0;
    virtual void EndBatch(int totalRows) = 0;
    virtual void ShowBatchMessage(const QString &text) = 0;
};

//! The items of a session as one progress bar: an item counts once its source and destination
//! are known and it has not failed.
class TProgressBatchOutputer : public TBatchOutputer {
public:
    TProgressBatchOutputer();
    ~TProgressBatchOutputer() override;

    //! Binds the monitor's display (not owned) and counts in unitWord ("tables").
    void Bind(TProgressDisplay *display, const QString &unitWord);
    void BeginItem(const QString &sourceName) override;
    void SetItemStatus(const QString &status) override;
    void SetItemRows(int rows) override;
    void SetDestItem(const QString &destName) override;
    void BeginBatch() override;
    void SetItemTotal(int count) override;
    void EndBatch(int totalRows) override;
    void ShowBatchMessage(const QString &text) override;

    //! Owned.
    std::unique_ptr<TGUIProgressMonitor> Monitor;
    QString SourceName;
    QString DestName;
    int Rows = 0;
    int DoneCount = 0;
    int ItemTotal = 0;

private:
    void Refresh();
};

enum class TGridColumnKind : std::uint8_t { Text, Button, List };

//! The colour of a status cell's text.
enum class TStatusColour : std::uint8_t { Default, Red, Purple, Green, Olive };

//! The grid of a session's items as the batch outputer fills it; the window layer gives its
//! grid control behind it.
class TBatchGrid {
public:
    using ColourHandler = std::function<TStatusColour(int column, int row)>;

    virtual ~TBatchGrid() = default;
    virtual int RowCount() const = 0;
    virtual QString CellText(int column, int row) const = 0;
    virtual void SetCellText(int column, int row, const QString &text) = 0;
    virtual TGridColumnKind ColumnKind(int column) const = 0;
    //! The choices of a list column.
    virtual QStringList ColumnItems(int column) const = 0;
    virtual void AddColumnItem(int column, const QString &item) = 0;
    //! Points a list cell at one of its column's choices.
    virtual void SetCellIndex(int column, int row, int index) = 0;
    //! Installs the handler that colours the cells; an empty one removes it.
    virtual void SetColourHandler(ColourHandler handler) = 0;
};

//! The items of a session as rows of a grid: each item's status (coloured), rows and
//! destination go into the row of its source name.
class TGridBatchOutputer : public TBatchOutputer {
public:
    //! The columns of the source name, the status, the rows and the destination name; a
    //! negative destination column means the grid has none.
    TGridBatchOutputer(int sourceColumn, int statusColumn, int rowsColumn, int destColumn);
    ~TGridBatchOutputer() override;

    //! Installs the status colours on the grid (not owned); they go when this outputer goes.
    void Bind(TBatchGrid *grid);
    void BeginItem(const QString &sourceName) override;
    void SetItemStatus(const QString &status) override;
    void SetItemRows(int rows) override;
    void SetDestItem(const QString &destName) override;
    void BeginBatch() override;
    void SetItemTotal(int) override {}
    void EndBatch(int) override {}
    void ShowBatchMessage(const QString &) override {}
    //! Red "Failed" and "Mismatch", purple "Partly", green "Success" and "Verified", olive any
    //! other status.
    TStatusColour CellColour(int column, int row) const;

    int CurrentRow = -1;
    int SourceColumn;
    int StatusColumn;
    int RowsColumn;
    int DestColumn;

private:
    bool HasRow(int row) const;

    TBatchGrid *grid_ = nullptr;
};
