#include "ui/wizard/SourceDataGridMapper.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

constexpr int MaxColumnWidth = 200;

int FontSize(const QTableWidget *grid)
{
    // The average character width stands for the font size of the grid.
    return qMax(1, grid->fontMetrics().averageCharWidth());
}

} // namespace

void TSourceDataGridMapper::FitColumn(QTableWidget *grid, int column, const QString &text)
{
    const int current = grid->columnWidth(column);
    if (current > MaxColumnWidth) {
        grid->setColumnWidth(column, MaxColumnWidth);
        return;
    }
    const int wanted = qMin(MaxColumnWidth, FontSize(grid) * int(text.size()) + 12);
    if (wanted > current)
        grid->setColumnWidth(column, wanted);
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
    grid->setColumnWidth(0, FontSize(grid) * 3 + 12);
    for (int c = 0; c < columnNames.size(); ++c)
        grid->setColumnWidth(c + 1, qMin(MaxColumnWidth, FontSize(grid) * int(columnNames.at(c).size()) + 12));
    for (int r = 0; r < rows.size(); ++r) {
        auto *number = new QTableWidgetItem(QString::number(r + 1));
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        number->setBackground(grid->palette().button());
        grid->setItem(r, 0, number);
        const QStringList &values = rows.at(r);
        for (int c = 0; c < values.size() && c < columnNames.size(); ++c) {
            grid->setItem(r, c + 1, new QTableWidgetItem(values.at(c)));
            FitColumn(grid, c + 1, values.at(c));
        }
    }
}
