#include "ui/wizard/controllers/DestSetController.h"

#include "db/DBDictionary.h"
#include "session/DestOptions.h"
#include "session/DestSetOptions.h"
#include "session/DestSetContainOptions.h"
#include "session/SourceSetOptions.h"
#include "session/TableDestOptions.h"
#include "ui/wizard/controllers/TableDestController.h"
#include "ui/wizard/WizardParts.h"

TDestSetOptions *TDestSetController::DestSet() const
{
    return dynamic_cast<TDestSetOptions *>(Options);
}

void T1ItemDestSetController::InitUIForSubControllers()
{
    DestController = AddSubController(PartAs<TDataConvertController>(SessionFactory().NewDestController(DestType)));
    DestController->SetOptions(DestSet()->DestOptions.get());
    DestController->Init(Package);
    DestController->OnChange = [this](QObject *sender) {
        if (OnChange)
            OnChange(sender);
    };
    SetSourceSet(SourceSet);
}

void T1ItemDestSetController::SetSourceSet(TSourceSetOptions *sourceSet)
{
    TDestSetController::SetSourceSet(sourceSet);
    if (auto *table = dynamic_cast<TTableDestController *>(DestController))
        table->SourceOptions = sourceSet ? sourceSet->SourceOptions.get() : nullptr;
}

void T1ItemDestSetController::SourceChanged()
{
    if (auto *table = dynamic_cast<TTableDestController *>(DestController))
        table->SourceChanged();
}

void T1ItemDestSetController::ViewData()
{
    if (auto *table = dynamic_cast<TTableDestController *>(DestController))
        table->ViewData();
}

void TNItemDestSetUIPackage::Bind(QWidget *form)
{
    ContainPackage = PartAs<TUIPackage>(NewWizardPart(SessionFactory().GetDestTypeClass(ItemType, QStringLiteral("DestSetContainUIPackage")), ItemType));
    ContainPackage->Bind(form);
}

void TNItemDestSetController::InitUIForSubControllers()
{
    auto *package = CastPackage<TNItemDestSetUIPackage>(Package);
    auto *set = dynamic_cast<TNItemDestSetOptions *>(DestSet());
    ContainController = AddSubController(
        PartAs<TDataConvertController>(NewWizardPart(SessionFactory().GetDestTypeClass(ItemType, QStringLiteral("DestSetContainController")), ItemType)));
    ContainController->SetOptions(set ? set->ContainOptions.get() : nullptr);
    ContainController->Init(package->ContainPackage.get());
    ContainController->OnChange = [this](QObject *sender) {
        if (OnChange)
            OnChange(sender);
    };
}

void TNItemDestSetController::ViewData()
{
    auto *table = dynamic_cast<TTableDestOptions *>(DestSet()->DestOptions.get());
    if (!table || table->GetTable().isEmpty() || !TWorkspaceWindows::ShowQuery)
        return;
    TWorkspaceWindows::ShowQuery(true, DestDictionary().GetSelectAllSQL(table->GetSchema(), table->GetTable()));
}
