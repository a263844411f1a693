#include "ui/wizard/controllers/SchemaChoiceController.h"

#include "session/SourceItemsOptions.h"
#include "session/SourceSchemaOptions.h"
#include "session/SourceSetChoiceOptions.h"
#include "ui/wizard/WizardMessages.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

void TSchemaChoiceUIPackage::Bind(QWidget *form)
{
    TSourceSchemaUIPackage::Bind(form);
    grdTableList = Find<QTableWidget>(form, QStringLiteral("grdTableList"), true);
    if (!grdTableList)
        grdTableList = Find<QTableWidget>(form, QStringLiteral("grdCollectionList"));
    btnSelectAll = Find<QPushButton>(form, QStringLiteral("btnSelectAll"));
    btnSelectNone = Find<QPushButton>(form, QStringLiteral("btnSelectNone"));
}

TSchemaChoiceView::TSchemaChoiceView(TSchemaChoiceUIPackage *package) : TSourceSchemaView(package), package_(package)
{
    connect(this, &TSourceSchemaView::SchemaChanged, this, [this] { FillItems(); });
    connect(package->btnSelectAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(package->btnSelectNone, &QPushButton::clicked, this, [this] { CheckAll(false); });
    RegisterEvent(package->grdTableList, &QTableWidget::itemChanged, QStringLiteral("OnClick"));
}

void TSchemaChoiceView::FillItems()
{
    TEventsOff off(this);
    QTableWidget *grid = package_->grdTableList;
    const QStringList names = ListTables();
    grid->setRowCount(0);
    grid->setRowCount(int(names.size()));
    for (int r = 0; r < names.size(); ++r) {
        auto *include = new QTableWidgetItem;
        include->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        include->setCheckState(Qt::Checked);
        grid->setItem(r, 0, include);
        grid->setItem(r, 1, new QTableWidgetItem(names.at(r)));
    }
}

QStringList TSchemaChoiceView::CheckedItems() const
{
    QStringList names;
    QTableWidget *grid = package_->grdTableList;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->checkState() == Qt::Checked)
            names << grid->item(r, 1)->text();
    return names;
}

void TSchemaChoiceView::SetCheckedItems(const QStringList &names)
{
    TEventsOff off(this);
    QTableWidget *grid = package_->grdTableList;
    QStringList missing = names;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QString name = grid->item(r, 1)->text();
        grid->item(r, 0)->setCheckState(names.contains(name) ? Qt::Checked : Qt::Unchecked);
        missing.removeAll(name);
    }
    // A session made for another database: said when it opens, not as "Please select items."
    // at the run, and once the wizard shows the page it opens on.
    if (!missing.isEmpty()) {
        const QString text = QStringLiteral("The source database has no \"%1\": the session was made for another database.")
                                 .arg(missing.join(QStringLiteral("\", \"")));
        QTimer::singleShot(0, grid, [grid, text] { TWizardMessages::PageMessage(grid, text); });
    }
}

void TSchemaChoiceView::CheckAll(bool checked)
{
    {
        TEventsOff off(this);
        QTableWidget *grid = package_->grdTableList;
        for (int r = 0; r < grid->rowCount(); ++r)
            grid->item(r, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    NotifyChange(package_->grdTableList);
}

bool TSchemaChoiceView::CheckItems()
{
    if (CheckedItems().isEmpty()) {
        TWizardMessages::PageMessage(package_->grdTableList, QStringLiteral("Please select items."));
        return false;
    }
    return true;
}

TSchemaChoiceOptions *TSchemaChoiceController::ChoiceOptions() const
{
    return dynamic_cast<TSchemaChoiceOptions *>(Options);
}

std::unique_ptr<TDataConvertView> TSchemaChoiceController::CreateView()
{
    auto view = std::make_unique<TSchemaChoiceView>(CastPackage<TSchemaChoiceUIPackage>(Package));
    view->FillSchemas();
    view->FillItems();
    return view;
}

void TSchemaChoiceController::SaveToOptions()
{
    TSchemaChoiceOptions *options = ChoiceOptions();
    options->SchemaOptions->Schema = ChoiceView()->Schema();
    options->SchemaOptions->ShowViews = ChoiceView()->ShowViews();
    options->ItemsOptions->Items = ChoiceView()->CheckedItems();
}

void TSchemaChoiceController::LoadFromOptions()
{
    TSchemaChoiceOptions *options = ChoiceOptions();
    ChoiceView()->SetSchema(options->SchemaOptions->Schema);
    ChoiceView()->SetShowViews(options->SchemaOptions->ShowViews);
    ChoiceView()->FillItems();
    ChoiceView()->SetCheckedItems(options->ItemsOptions->Items);
}

bool TSchemaChoiceController::CheckPage()
{
    return ChoiceView()->CheckSchema() && ChoiceView()->CheckItems();
}
