#include "engine/BatchOutputer.h"

#include "engine/ProgressMonitor.h"
#include "platform/TickCount.h"

TProgressBatchOutputer::TProgressBatchOutputer() : Monitor(std::make_unique<TGUIProgressMonitor>()) {}

TProgressBatchOutputer::~TProgressBatchOutputer() = default;

void TProgressBatchOutputer::Bind(TProgressDisplay *display, const QString &unitWord)
{
    Monitor->Bind(display);
    Monitor->UnitWord = unitWord;
    Monitor->SetStep(1);
}

void TProgressBatchOutputer::BeginBatch()
{
    Monitor->Reset();
    Monitor->StartTick = TickCountMs();
    SourceName.clear();
    DestName.clear();
    DoneCount = 0;
    Rows = 0;
}

void TProgressBatchOutputer::SetItemTotal(int count)
{
    Monitor->SetMax(count);
    ItemTotal = count;
    if (count > 1000)
        Monitor->SetStep((count + 99) / 100);
}

void TProgressBatchOutputer::BeginItem(const QString &sourceName)
{
    SourceName = sourceName;
    DestName.clear();
    Rows = 0;
}

void TProgressBatchOutputer::SetItemStatus(const QString &status)
{
    if (status != QLatin1String("Failed"))
        ++DoneCount;
    Refresh();
}

void TProgressBatchOutputer::SetItemRows(int rows)
{
    Rows = rows;
    Refresh();
}

void TProgressBatchOutputer::SetDestItem(const QString &destName)
{
    DestName = destName;
    Refresh();
}

void TProgressBatchOutputer::Refresh()
{
    if (!SourceName.isEmpty() && !DestName.isEmpty())
        Monitor->SetProgress(DoneCount);
}

void TProgressBatchOutputer::EndBatch(int totalRows)
{
    Monitor->AppendProgressText(QStringLiteral("Total Records: ") + QString::number(totalRows));
}

void TProgressBatchOutputer::ShowBatchMessage(const QString &text)
{
    Monitor->ShowMessage(text);
}

TGridBatchOutputer::TGridBatchOutputer(int sourceColumn, int statusColumn, int rowsColumn, int destColumn)
    : SourceColumn(sourceColumn), StatusColumn(statusColumn), RowsColumn(rowsColumn), DestColumn(destColumn)
{
}

TGridBatchOutputer::~TGridBatchOutputer()
{
    if (grid_)
        grid_->SetColourHandler({});
}

void TGridBatchOutputer::Bind(TBatchGrid *grid)
{
    if (grid_)
        grid_->SetColourHandler({});
    grid_ = grid;
    if (grid_)
        grid_->SetColourHandler([this](int column, int row) { return CellColour(column, row); });
}

bool TGridBatchOutputer::HasRow(int row) const
{
    return grid_ && row >= 0 && row < grid_->RowCount();
}

void TGridBatchOutputer::BeginBatch()
{
    CurrentRow = -1;
    if (!grid_)
        return;
    for (int row = 0; row < grid_->RowCount(); ++row) {
        grid_->SetCellText(StatusColumn, row, QString());
        grid_->SetCellText(RowsColumn, row, QString());
    }
}

void TGridBatchOutputer::BeginItem(const QString &sourceName)
{
    if (!grid_)
        return;
    // The exact name first; a name that differs only in letter case after that. Items run in
    // the grid's order, so the search starts at the current row and goes on from there (a run
    // of many items would otherwise read the grid from the top per item).
    const int rows = grid_->RowCount();
    const int start = CurrentRow >= 0 && CurrentRow < rows ? CurrentRow : 0;
    for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive})
        for (int k = 0; k < rows; ++k) {
            const int row = (start + k) % rows;
            if (grid_->CellText(SourceColumn, row).compare(sourceName, cs) == 0) {
                CurrentRow = row;
                return;
            }
        }
}

void TGridBatchOutputer::SetItemStatus(const QString &status)
{
    if (HasRow(CurrentRow))
        grid_->SetCellText(StatusColumn, CurrentRow, status);
}

void TGridBatchOutputer::SetItemRows(int rows)
{
    if (HasRow(CurrentRow))
        grid_->SetCellText(RowsColumn, CurrentRow, QString::number(rows));
}

void TGridBatchOutputer::SetDestItem(const QString &destName)
{
    if (DestColumn < 0 || !HasRow(CurrentRow))
        return;
    if (grid_->ColumnKind(DestColumn) != TGridColumnKind::List) {
        grid_->SetCellText(DestColumn, CurrentRow, destName);
        return;
    }
    qsizetype index = grid_->ColumnItems(DestColumn).indexOf(destName);
    if (index < 0) {
        grid_->AddColumnItem(DestColumn, destName);
        index = grid_->ColumnItems(DestColumn).size() - 1;
    }
    grid_->SetCellIndex(DestColumn, CurrentRow, int(index));
}

TStatusColour TGridBatchOutputer::CellColour(int column, int row) const
{
    if (column != StatusColumn || !HasRow(row))
        return TStatusColour::Default;
    const QString status = grid_->CellText(column, row);
    if (status == QLatin1String("Failed") || status == QLatin1String("Mismatch"))
        return TStatusColour::Red;
    if (status == QLatin1String("Partly"))
        return TStatusColour::Purple;
    if (status == QLatin1String("Success") || status == QLatin1String("Verified"))
        return TStatusColour::Green;
    return TStatusColour::Olive;
}
