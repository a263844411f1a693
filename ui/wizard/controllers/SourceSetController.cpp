#include "ui/wizard/controllers/SourceSetController.h"

#include "session/SourceOptions.h"
#include "session/SourceSetChoiceOptions.h"
#include "session/SourceSetOptions.h"
#include "ui/wizard/WizardParts.h"

TSourceSetOptions *TSourceSetController::SourceSet() const
{
    return dynamic_cast<TSourceSetOptions *>(Options);
}

void T1ItemSourceSetController::InitUIForSubControllers()
{
    SourceController = AddSubController(PartAs<TDataConvertController>(SessionFactory().NewSourceController(SourceType)));
    SourceController->SetOptions(SourceSet()->SourceOptions.get());
    SourceController->Init(Package);
    SourceController->OnChange = [this](QObject *sender) {
        if (OnChange)
            OnChange(sender);
    };
}

void TNItemSourceSetUIPackage::Bind(QWidget *form)
{
    ChoicePackage = PartAs<TUIPackage>(NewWizardPart(SessionFactory().GetSourceTypeClass(ItemType, QStringLiteral("SourceSetChoiceUIPackage")), ItemType, SetType));
    ChoicePackage->Bind(form);
}

void TNItemSourceSetController::InitUIForSubControllers()
{
    auto *package = CastPackage<TNItemSourceSetUIPackage>(Package);
    auto *set = dynamic_cast<TNItemSourceSetOptions *>(SourceSet());
    ChoiceController = AddSubController(
        PartAs<TDataConvertController>(NewWizardPart(SessionFactory().GetSourceTypeClass(ItemType, QStringLiteral("SourceSetChoiceController")), ItemType, SetType)));
    ChoiceController->SetOptions(set ? set->Choice.get() : nullptr);
    ChoiceController->Init(package->ChoicePackage.get());
    ChoiceController->OnChange = [this](QObject *sender) {
        if (OnChange)
            OnChange(sender);
    };
}
