#pragma once

#include <QList>
#include <QStringList>

class QTableWidget;

//! Fills a sample grid: the column names as headers, the row numbers in column 0, one row per
//! sample row. Columns are as wide as their longest text (header or cell), at most 200 pixels.
class TSourceDataGridMapper {
public:
    static void Fill(QTableWidget *grid, const QStringList &columnNames, const QList<QStringList> &rows);
    //! Widens a column for a header text by the rule of the sample grids.
    static void FitColumn(QTableWidget *grid, int column, const QString &text);
};
