#include "ui/wizard/controllers/SchemaContainController.h"

#include "db/DBDictionary.h"
#include "session/DestBatchDBOptions.h"
#include "session/DestSchemaOptions.h"
#include "session/DestSetContainOptions.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/wizard/WizardParts.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QTableWidget>

void TSchemaContainUIPackage::Bind(QWidget *form)
{
    TDestSchemaUIPackage::Bind(form);
    grdTableList = Find<QTableWidget>(form, QStringLiteral("grdTableList"), true);
    rgConvertType = Find<TRadioGroup>(form, QStringLiteral("rgConvertType"));
}

TSchemaContainView::TSchemaContainView(TSchemaContainUIPackage *package) : package_(package)
{
    connect(package->cbbDestSchema, &QComboBox::currentIndexChanged, this, [this] {
        if (!EventsDisabled())
            FillTables();
    });
    RegisterEvent(package->cbbDestSchema, &QComboBox::currentIndexChanged, QStringLiteral("OnChange"));
    RegisterEvent(package->rgConvertType, &TRadioGroup::Changed, QStringLiteral("OnClick"));
    TEventsOff off(this);
    FillDestSchemas(package->lblDestSchema, package->cbbDestSchema);
    FillTables();
}

QString TSchemaContainView::Schema() const
{
    return package_->cbbDestSchema->currentText();
}

void TSchemaContainView::SetSchema(const QString &schema)
{
    if (package_->cbbDestSchema->count() == 0)
        return;
    ChooseDestSchema(package_->cbbDestSchema, schema, true);
    FillTables();
}

void TSchemaContainView::FillTables()
{
    QTableWidget *grid = package_->grdTableList;
    if (!grid)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList tables;
    try {
        tables = DestDictionary().GetTables(Schema());
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
    grid->setRowCount(0);
    grid->setRowCount(int(tables.size()));
    const QString schema = Schema();
    for (int r = 0; r < tables.size(); ++r) {
        const QString table = tables.at(r);
        auto *button = new QPushButton(table, grid);
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("text-align: left; padding-left: 4px;"));
        button->setEnabled(bool(TWorkspaceWindows::ShowQuery));
        connect(button, &QPushButton::clicked, this, [schema, table] { TWorkspaceWindows::ShowQuery(true, DestDictionary().GetSelectAllSQL(schema, table)); });
        button->setToolTip(table);
        // The button draws the name; the cell under it keeps it only as data, or the name
        // would show twice.
        auto *item = new QTableWidgetItem;
        item->setData(Qt::UserRole, table);
        item->setToolTip(table);
        grid->setItem(r, 0, item);
        grid->setCellWidget(r, 0, button);
    }
}

QString TSchemaContainView::LoadType() const
{
    return package_->rgConvertType->Text();
}

void TSchemaContainView::SetLoadType(const QString &type)
{
    package_->rgConvertType->SetText(type);
}

TSchemaContainOptions *TSchemaContainController::ContainOptions() const
{
    return dynamic_cast<TSchemaContainOptions *>(Options);
}

std::unique_ptr<TDataConvertView> TSchemaContainController::CreateView()
{
    return std::make_unique<TSchemaContainView>(CastPackage<TSchemaContainUIPackage>(Package));
}

void TSchemaContainController::SaveToOptions()
{
    ContainOptions()->SchemaOptions->Schema = ContainView()->Schema();
    ContainOptions()->BatchOptions->LoadType = ContainView()->LoadType();
}

bool TSchemaContainController::CheckPage()
{
    return CheckDestSchema(CastPackage<TSchemaContainUIPackage>(Package)->cbbDestSchema);
}

void TSchemaContainController::LoadFromOptions()
{
    ContainView()->SetSchema(ContainOptions()->SchemaOptions->Schema);
    ContainView()->SetLoadType(ContainOptions()->BatchOptions->LoadType);
}
