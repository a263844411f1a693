#include "ui/wizard/controllers/GridPreviewController.h"

#include "session/DestOptions.h"
#include "session/SourceOptions.h"
#include "ui/wizard/SourceDataGridMapper.h"

#include <QHeaderView>
#include <QTableWidget>

void TGridPreviewUIPackage::Bind(QWidget *form)
{
    grdPreview = Find<QTableWidget>(form, QStringLiteral("grdPreview"));
}

QTableWidget *TGridPreviewController::Grid() const
{
    auto *package = dynamic_cast<TGridPreviewUIPackage *>(Package);
    return package ? package->grdPreview : nullptr;
}

void TGridPreviewController::RefreshData()
{
    QTableWidget *grid = Grid();
    if (!grid || !SourceOptions)
        return;
    TSourceDataGridMapper::Fill(grid, SourceOptions->OriginColumnNames, SourceOptions->SampleRows);
    RefreshHeaders();
}

void TGridPreviewController::RefreshHeaders()
{
    QTableWidget *grid = Grid();
    if (!grid || !SourceOptions || !DestOptions)
        return;
    const QStringList &indexes = SourceOptions->ColumnIndexes;
    const int columns = int(SourceOptions->OriginColumnNames.size());
    const int fields = DestOptions->GetFieldCount();
    for (int i = 0; i < columns && i + 1 < grid->columnCount(); ++i) {
        const int position = int(indexes.indexOf(QString::number(i)));
        QString header;
        if (fields > 0 && position >= 0 && position < fields)
            header = DestOptions->GetFieldName(position);
        else if (fields == 0)
            header = SourceOptions->OriginColumnNames.at(i);
        grid->setHorizontalHeaderItem(i + 1, new QTableWidgetItem(header));
        // A column that is not copied is not shown.
        grid->setColumnHidden(i + 1, !indexes.isEmpty() && position < 0);
        if (!header.isEmpty())
            TSourceDataGridMapper::FitColumn(grid, i + 1, header);
    }
}

void TGridPreviewController::LoadFromOptions()
{
    RefreshData();
}
