#include "ui/wizard/controllers/ShowDataSourceController.h"

#include "platform/Error.h"
#include "session/SourceOptions.h"
#include "ui/wizard/SourceDataGridMapper.h"
#include "ui/wizard/WizardMessages.h"
#include "ui/wizard/WizardParts.h"

#include <QTableWidget>

void TShowDataSourceUIPackage::Bind(QWidget *form)
{
    OriginPackage = PartAs<TUIPackage>(SessionFactory().NewSourceUIPackage(OriginType));
    OriginPackage->Bind(form);
    grdData = Find<QTableWidget>(form, QStringLiteral("grdData"), true);
}

void TShowDataSourceController::SetOptions(TDataConvertModel *options)
{
    TDataConvertController::SetOptions(options);
    if (OriginController)
        OriginController->SetOptions(options);
}

void TShowDataSourceController::InitUIForSubControllers()
{
    auto *package = CastPackage<TShowDataSourceUIPackage>(Package);
    OriginController = AddSubController(PartAs<TDataConvertController>(SessionFactory().NewSourceController(OriginType)));
    OriginController->SetOptions(Options);
    OriginController->Init(package->OriginPackage.get());
    OriginController->OnChange = [this](QObject *sender) {
        ShowSample();
        if (OnChange)
            OnChange(sender);
    };
}

TSourceOptions *TShowDataSourceController::SourceOptions() const
{
    return dynamic_cast<TSourceOptions *>(Options);
}

void TShowDataSourceController::ShowSample(bool refresh)
{
    auto *package = CastPackage<TShowDataSourceUIPackage>(Package);
    TSourceOptions *source = SourceOptions();
    if (!source)
        return;
    try {
        if (refresh)
            source->Refresh();
    } catch (const std::exception &e) {
        if (package->grdData)
            TSourceDataGridMapper::Fill(package->grdData, {}, {});
        TWizardMessages::ErrorMessage(package->grdData, ErrorMessage(e));
        return;
    }
    if (package->grdData)
        TSourceDataGridMapper::Fill(package->grdData, source->OriginColumnNames, source->SampleRows);
}
