#include "ui/wizard/DataConvertController.h"

#include "platform/Error.h"
#include "platform/Log.h"
#include "session/DataConvertModel.h"
#include "ui/wizard/DataConvertView.h"

TDataConvertController::~TDataConvertController() = default;

void TDataConvertController::InitUIForSubControllers()
{
    if (!SubControllers.empty())
        throw Error(QStringLiteral("Should inherited InitUIForSubControllers for ") + ClassName());
}

void TDataConvertController::Init(TUIPackage *package)
{
    Package = package;
    View = CreateView();
    if (View)
        View->OnChange = [this](QObject *sender) { ViewChanged(sender); };
    InitUIForSubControllers();
}

void TDataConvertController::DoChange(QObject *sender)
{
    if (!OnChange)
        return;
    if (Options)
        Options->Refresh();
    OnChange(sender);
}

void TDataConvertController::ViewChanged(QObject *sender)
{
    SaveToOptions();
    DoChange(sender);
}

void TDataConvertController::LoadSessionOptions()
{
    try {
        {
            TEventsOff guard(View.get());
            LoadFromOptions();
        }
        for (auto &sub : SubControllers)
            sub->LoadSessionOptions();
    } catch (const std::exception &e) {
        TLog::GetLogger().Error(QStringLiteral("Class: ") + ClassName() + QStringLiteral(".LoadSessionOptions, ") + ErrorMessage(e));
        throw Error(QStringLiteral("Can not load session"));
    }
}

void TDataConvertController::SaveSessionOptions()
{
    try {
        for (auto &sub : SubControllers)
            sub->SaveSessionOptions();
        SaveToOptions();
    } catch (const std::exception &e) {
        TLog::GetLogger().Error(QStringLiteral("Class: ") + ClassName() + QStringLiteral(".SaveSessionOptions, ") + ErrorMessage(e));
        throw Error(QStringLiteral("Can not save session"));
    }
}

bool TDataConvertController::CheckData()
{
    if (View && !View->IsValid())
        return false;
    if (!CheckPage())
        return false;
    for (auto &sub : SubControllers)
        if (!sub->CheckData())
            return false;
    return true;
}

void TDataConvertController::SaveAndNotify()
{
    SaveSessionOptions();
    DoChange(nullptr);
}
