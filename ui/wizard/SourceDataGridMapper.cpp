#include "ui/wizard/SourceDataGridMapper.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

namespace {

constexpr int MaxColumnWidth = 200;
// Room for the cell's margins and, in a header, its sort arrow.
constexpr int CellPadding = 16;

//! The width a text needs in the grid's cells, and in its header when header is set.
int TextWidth(const QTableWidget *grid, const QString &text, bool header)
{
    const QFontMetrics metrics = header ? grid->horizontalHeader()->fontMetrics() : grid->fontMetrics();
    return metrics.horizontalAdvance(text) + CellPadding;
}

//! Widens a column to the width a text needs while it is at most 200 pixels wide; a wider
//! column is set to 200.
void Fit(QTableWidget *grid, int column, int wanted)
{
    const int current = grid->columnWidth(column);
    if (current > MaxColumnWidth) {
        grid->setColumnWidth(column, MaxColumnWidth);
        return;
    }
    wanted = qMin(MaxColumnWidth, wanted);
    if (wanted > current)
        grid->setColumnWidth(column, wanted);
}

} // namespace

void TSourceDataGridMapper::FitColumn(QTableWidget *grid, int column, const QString &text)
{
    Fit(grid, column, TextWidth(grid, text, true));
}

void TSourceDataGridMapper::Fill(QTableWidget *grid, const QStringList &columnNames, const QList<QStringList> &rows)
{
    grid->clear();
    grid->setColumnCount(int(qMax<qsizetype>(1, columnNames.size())) + 1);
    grid->setRowCount(int(qMax<qsizetype>(1, rows.size())));
    QStringList headers{QString()};
    headers += columnNames;
    grid->setHorizontalHeaderLabels(headers);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setColumnWidth(0, TextWidth(grid, QStringLiteral("000"), false));
    for (int c = 0; c < columnNames.size(); ++c)
        grid->setColumnWidth(c + 1, qMin(MaxColumnWidth, TextWidth(grid, columnNames.at(c), true)));
    for (int r = 0; r < rows.size(); ++r) {
        auto *number = new QTableWidgetItem(QString::number(r + 1));
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        number->setBackground(grid->palette().button());
        grid->setItem(r, 0, number);
        const QStringList &values = rows.at(r);
        for (int c = 0; c < values.size() && c < columnNames.size(); ++c) {
            grid->setItem(r, c + 1, new QTableWidgetItem(values.at(c)));
            Fit(grid, c + 1, TextWidth(grid, values.at(c), false));
        }
    }
}
