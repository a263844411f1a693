#include "ui/wizard/controllers/FieldMapController.h"

#include "parsing/DateFormatMatcher.h"
#include "schema/TableStruct.h"
#include "session/DestOptions.h"
#include "session/SessionObjectFactory.h"
#include "session/SourceOptions.h"
#include "session/TableDestOptions.h"
#include "ui/wizard/WizardMessages.h"
#include "ui/wizard/WizardParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

void TFieldMapUIPackage::Bind(QWidget *form)
{
    grdFields = Find<QTableWidget>(form, QStringLiteral("grdFields"));
    btnSelectAll = Find<QPushButton>(form, QStringLiteral("btnSelectAll"));
    btnSelectNone = Find<QPushButton>(form, QStringLiteral("btnSelectNone"));
    cbMapColumns = Find<QCheckBox>(form, QStringLiteral("cbMapColumns"), true);
}

TFieldMapView::TFieldMapView(TFieldMapUIPackage *package, bool showNullIf) : package_(package), showNullIf_(showNullIf)
{
    QTableWidget *grid = package->grdFields;
    grid->setColumnHidden(colNullIf, !showNullIf);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(package->btnSelectAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(package->btnSelectNone, &QPushButton::clicked, this, [this] { CheckAll(false); });
    RegisterEvent(grid, &QTableWidget::itemChanged, QStringLiteral("OnClick"));
    if (package->cbMapColumns)
        RegisterEvent(package->cbMapColumns, &QCheckBox::toggled, QStringLiteral("OnClick"));
    FitColumns();
}

void TFieldMapView::FitColumns()
{
    QHeaderView *header = package_->grdFields->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(colInclude, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(colSource, QHeaderView::Stretch);
    header->setSectionResizeMode(colDest, QHeaderView::Stretch);
    // The format column fits a date-time mask whole, with the list's arrow.
    header->setSectionResizeMode(colFormat, QHeaderView::Interactive);
    package_->grdFields->setColumnWidth(colFormat, package_->grdFields->fontMetrics().horizontalAdvance(QStringLiteral("YYYY-MM-DD HH24:MI:SS")) + 48);
    header->setSectionResizeMode(colNullIf, QHeaderView::Interactive);
}

void TFieldMapView::InitGrid(const QStringList &sourceColumns)
{
    TEventsOff off(this);
    QTableWidget *grid = package_->grdFields;
    grid->setRowCount(0);
    grid->setRowCount(int(sourceColumns.size()));
    for (int r = 0; r < sourceColumns.size(); ++r) {
        auto *include = new QTableWidgetItem;
        include->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        include->setCheckState(Qt::Checked);
        grid->setItem(r, colInclude, include);
        grid->setItem(r, colSource, new QTableWidgetItem(sourceColumns.at(r)));
        auto *dest = new QComboBox(grid);
        dest->addItem(QString());
        dest->addItems(destFields_);
        connect(dest, &QComboBox::activated, this, [this, grid, dest] {
            for (int row = 0; row < grid->rowCount(); ++row)
                if (grid->cellWidget(row, colDest) == dest) {
                    if (OnDestChosen)
                        OnDestChosen(row, dest->currentText());
                    NotifyChange(dest);
                }
        });
        grid->setCellWidget(r, colDest, dest);
        auto *format = new QComboBox(grid);
        format->setEditable(true);
        format->addItems(formats_);
        format->setCurrentText(QString());
        connect(format, &QComboBox::currentTextChanged, this, [this, format] { NotifyChange(format); });
        grid->setCellWidget(r, colFormat, format);
        auto *nullIf = new QTableWidgetItem(QStringLiteral("NULL"));
        nullIf->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        grid->setItem(r, colNullIf, nullIf);
    }
}

void TFieldMapView::SetDestFields(const QStringList &fields, const QStringList &formats)
{
    TEventsOff off(this);
    destFields_ = fields;
    formats_ = formats;
    QTableWidget *grid = package_->grdFields;
    for (int r = 0; r < grid->rowCount(); ++r) {
        auto *dest = static_cast<QComboBox *>(grid->cellWidget(r, colDest));
        const QString chosen = dest->currentText();
        dest->clear();
        dest->addItem(QString());
        dest->addItems(fields);
        dest->setCurrentIndex(qMax(0, dest->findText(chosen, Qt::MatchFixedString | Qt::MatchCaseSensitive)));
        auto *format = static_cast<QComboBox *>(grid->cellWidget(r, colFormat));
        const QString text = format->currentText();
        format->clear();
        format->addItems(formats);
        format->setCurrentText(text);
    }
    grid->setColumnHidden(colFormat, formats.isEmpty());
}

int TFieldMapView::RowCount() const
{
    return package_->grdFields->rowCount();
}

TFieldMapRow TFieldMapView::Row(int row) const
{
    QTableWidget *grid = package_->grdFields;
    TFieldMapRow values;
    values.Include = grid->item(row, colInclude)->checkState() == Qt::Checked;
    values.Source = grid->item(row, colSource)->text();
    values.Dest = static_cast<QComboBox *>(grid->cellWidget(row, colDest))->currentText();
    values.Format = static_cast<QComboBox *>(grid->cellWidget(row, colFormat))->currentText();
    values.NullIf = grid->item(row, colNullIf)->text();
    return values;
}

void TFieldMapView::SetRow(int row, const TFieldMapRow &values)
{
    TEventsOff off(this);
    SetInclude(row, values.Include);
    SetDest(row, values.Dest);
    SetFormat(row, values.Format);
    package_->grdFields->item(row, colNullIf)->setText(values.NullIf);
}

void TFieldMapView::SetInclude(int row, bool include)
{
    TEventsOff off(this);
    package_->grdFields->item(row, colInclude)->setCheckState(include ? Qt::Checked : Qt::Unchecked);
}

void TFieldMapView::SetDest(int row, const QString &field)
{
    TEventsOff off(this);
    auto *dest = static_cast<QComboBox *>(package_->grdFields->cellWidget(row, colDest));
    int index = dest->findText(field, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0 && !field.isEmpty()) {
        // A stored field the table no longer lists stays visible, so the check can name it.
        dest->addItem(field);
        index = dest->count() - 1;
    }
    dest->setCurrentIndex(qMax(0, index));
}

void TFieldMapView::SetFormat(int row, const QString &format)
{
    TEventsOff off(this);
    static_cast<QComboBox *>(package_->grdFields->cellWidget(row, colFormat))->setCurrentText(format);
}

void TFieldMapView::CheckAll(bool checked)
{
    for (int r = 0; r < RowCount(); ++r)
        SetInclude(r, checked);
    NotifyChange(package_->grdFields);
}

bool TFieldMapView::MapColumns() const
{
    return package_->cbMapColumns ? package_->cbMapColumns->isChecked() : true;
}

void TFieldMapView::SetMapColumns(bool on)
{
    if (package_->cbMapColumns)
        package_->cbMapColumns->setChecked(on);
}

void TFieldMapView::FocusRow(int row, int column)
{
    QTableWidget *grid = package_->grdFields;
    grid->setFocus(Qt::OtherFocusReason);
    if (row >= 0 && row < grid->rowCount()) {
        grid->setCurrentCell(row, column);
        grid->scrollToItem(grid->item(row, colSource));
    }
}

std::unique_ptr<TDataConvertView> TFieldMapController::CreateView()
{
    auto view = std::make_unique<TFieldMapView>(CastPackage<TFieldMapUIPackage>(Package), SessionFactory().ShowNullIfColumn());
    view->OnDestChosen = [this](int row, const QString &field) { MapView()->SetFormat(row, SuggestFormat(field, row)); };
    return view;
}

QStringList TFieldMapController::DestFieldNames() const
{
    return {};
}

QString TFieldMapController::SuggestFormat(const QString &destField, int row)
{
    if (!DestOptions || !DestOptions->DateMatcher || !SourceOptions || destField.isEmpty())
        return {};
    return DestOptions->DateMatcher->Match(destField, row, SourceOptions->SampleRows);
}

void TFieldMapController::InitGrid()
{
    MapView()->InitGrid(SourceOptions ? SourceOptions->OriginColumnNames : QStringList());
}

void TFieldMapController::FillDestFields()
{
    QStringList formats;
    if (DestOptions && DestOptions->DateMatcher)
        formats = DestOptions->DateMatcher->GetFormatChoices();
    MapView()->SetDestFields(DestFieldNames(), formats);
}

void TFieldMapController::AutoMatch()
{
    TFieldMapView *view = MapView();
    const QStringList fields = DestFieldNames();
    const int rows = view->RowCount();
    if (fields.isEmpty() || rows == 0 || !SourceOptions || SourceOptions->OriginColumnNames.size() < rows)
        return;
    TEventsOff off(view);
    auto find = [&fields](const QString &name) -> QString {
        for (const QString &field : fields)
            if (field.compare(name, Qt::CaseInsensitive) == 0)
                return field;
        return {};
    };
    for (int i = 0; i < rows; ++i) {
        TFieldMapRow row = view->Row(i);
        row.Dest.clear();
        row.Format.clear();
        row.NullIf = QStringLiteral("NULL");
        const QString name = row.Source.trimmed();
        row.Dest = find(name);
        if (row.Dest.isEmpty()) {
            QString cleaned = name;
            for (QChar c : {QLatin1Char('.'), QLatin1Char(':'), QLatin1Char('\\'), QLatin1Char('/')})
                cleaned.replace(c, QLatin1Char('_'));
            row.Dest = find(cleaned);
        }
        if (row.Dest.isEmpty() && fields.size() == rows)
            row.Dest = fields.at(i);
        if (!row.Dest.isEmpty())
            row.Format = SuggestFormat(row.Dest, i);
        view->SetRow(i, row);
    }
}

void TFieldMapController::SourceChanged()
{
    InitGrid();
    FillDestFields();
    AutoMatch();
}

void TFieldMapController::DestChanged()
{
    InitGrid();
    FillDestFields();
    AutoMatch();
}

void TFieldMapController::SaveToOptions()
{
    if (!SourceOptions || !DestOptions)
        return;
    TFieldMapView *view = MapView();
    SourceOptions->MapColumns = view->MapColumns();
    if (!SourceOptions->MapColumns)
        return;
    SourceOptions->ClearColumnSelection();
    DestOptions->ClearFields();
    for (int i = 0; i < view->RowCount(); ++i) {
        const TFieldMapRow row = view->Row(i);
        if (!row.Include)
            continue;
        SourceOptions->AddColumn(i, row.Source);
        DestOptions->AddField({row.Dest, row.Format, row.NullIf, false});
    }
}

void TFieldMapController::LoadFromOptions()
{
    if (!SourceOptions || !DestOptions)
        return;
    TFieldMapView *view = MapView();
    view->SetMapColumns(SourceOptions->MapColumns);
    if (!view->MapColumns())
        return;
    InitGrid();
    FillDestFields();
    SourceOptions->ValidateColumnIndexes();
    const QStringList &indexes = SourceOptions->ColumnIndexes;
    const int destCount = DestOptions->GetFieldCount();
    int k = 0;
    for (int j = 0; j < view->RowCount(); ++j) {
        if (!indexes.isEmpty() && !indexes.contains(QString::number(j))) {
            view->SetInclude(j, false);
            view->SetDest(j, QString());
            continue;
        }
        view->SetInclude(j, true);
        if (destCount > 0) {
            const int p = destCount < view->RowCount() ? k : int(indexes.indexOf(QString::number(k)));
            if (p >= 0 && p < destCount)
                view->SetRow(j, {true, view->Row(j).Source, DestOptions->GetFieldName(p), DestOptions->GetFieldFormat(p), DestOptions->GetFieldNullIf(p)});
        }
        ++k;
    }
}

bool TFieldMapController::CheckPage()
{
    TFieldMapView *view = MapView();
    QList<int> included;
    for (int i = 0; i < view->RowCount(); ++i)
        if (view->Row(i).Include)
            included << i;
    if (included.isEmpty()) {
        TWizardMessages::PageMessage(view->Grid(), QStringLiteral("please select table fields."));
        return false;
    }
    for (int i : included) {
        if (view->Row(i).Dest.isEmpty()) {
            // The row's number and its source column, so that the user finds it in a long grid.
            TWizardMessages::PageMessage(nullptr, QStringLiteral("please config field #") + QString::number(i + 1) + QLatin1Char(' ') + view->Row(i).Source);
            view->FocusRow(i);
            return false;
        }
    }
    for (int a = 0; a < included.size(); ++a) {
        for (int b = a + 1; b < included.size(); ++b) {
            if (view->Row(included.at(a)).Dest == view->Row(included.at(b)).Dest) {
                TWizardMessages::PageMessage(nullptr, QStringLiteral("field #") + QString::number(included.at(b) + 1) + QStringLiteral(" should not same as field #") +
                                                          QString::number(included.at(a) + 1) + QStringLiteral(" please change it."));
                view->FocusRow(included.at(b));
                return false;
            }
        }
    }
    if (auto *table = dynamic_cast<TTableDestOptions *>(DestOptions)) {
        const QString key = table->GetUpdateKey();
        const QString mode = table->GetLoadType();
        if (!key.isEmpty() && (mode == QLatin1String("Update") || mode == QLatin1String("Upsert"))) {
            bool found = false;
            for (int i : included)
                found = found || view->Row(i).Dest == key;
            if (!found) {
                TWizardMessages::PageMessage(view->Grid(), QStringLiteral("Please check Update Key: ") + key);
                return false;
            }
        }
    }
    return true;
}

QStringList TTableFieldMapController::DestFieldNames() const
{
    TTableDestOptions *table = TableDestOptions();
    return table && table->TableStruct ? table->TableStruct->SourceFieldNames : QStringList();
}

TTableDestOptions *TTableFieldMapController::TableDestOptions() const
{
    return dynamic_cast<TTableDestOptions *>(DestOptions);
}
