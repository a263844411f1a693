#include "ui/wizard/ConvertSessionViewConfiguration.h"

#include "app/ConvertApp.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "session/ConvertMiscOptions.h"
#include "session/ConvertRowsSelectOptions.h"
#include "session/ConvertSession.h"
#include "session/ItemMapOptions.h"
#include "session/ConvertTypeOptions.h"
#include "session/DestSetOptions.h"
#include "session/SessionManager.h"
#include "session/SessionObjectFactory.h"
#include "session/SourceSetOptions.h"
#include "ui/wizard/controllers/ConvertExecuteController.h"
#include "ui/wizard/controllers/ConvertMiscController.h"
#include "ui/wizard/controllers/ConvertRowsSelectController.h"
#include "ui/wizard/ConvertUIPackage.h"
#include "ui/wizard/controllers/DestSetController.h"
#include "ui/wizard/controllers/FieldMapController.h"
#include "ui/wizard/controllers/GridPreviewController.h"
#include "ui/wizard/controllers/ItemMapController.h"
#include "ui/wizard/controllers/ShowDataSourceController.h"
#include "ui/wizard/controllers/SourceSetController.h"
#include "ui/wizard/WizardMessages.h"
#include "ui/wizard/WizardParts.h"

void TConvertSessionFormMapper::SaveSessionOptions()
{
    for (TDataConvertController *controller : Controllers)
        controller->SaveSessionOptions();
}

void TConvertSessionFormMapper::LoadSessionOptions()
{
    for (TDataConvertController *controller : Controllers)
        controller->LoadSessionOptions();
}

bool TConvertSessionFormMapper::CheckData()
{
    for (TDataConvertController *controller : Controllers)
        if (!controller->CheckData())
            return false;
    return true;
}

namespace {

TSessionManager &Manager()
{
    TConvertApp *app = TConvertApp::GetInstance();
    if (!app || !app->SessionManager)
        throw Error(QStringLiteral("The session manager is not created."));
    return *app->SessionManager;
}

} // namespace

bool TConvertSessionSaveLoadAgent::AskSaveOnClose(QWidget *parent)
{
    try {
        Mapper.SaveSessionOptions();
        if (!Manager().AskSaveIfChanged(Session))
            return true;
        if (!Mapper.CheckData())
            return false;
        // A save that did not happen (the dialog was cancelled) keeps the wizard and its edits.
        return Manager().SaveSessionAs(Session);
    } catch (const std::exception &e) {
        TLog::GetLogger().Error(ErrorMessage(e));
        TWizardMessages::ErrorMessage(parent, ErrorMessage(e));
        return false;
    }
}

bool TConvertSessionSaveLoadAgent::SaveAs(QWidget *)
{
    if (!Mapper.CheckData())
        return false;
    Mapper.SaveSessionOptions();
    return Manager().SaveSessionAs(Session);
}

void TConvertSessionSaveLoadAgent::LoadSessionFile(const QString &fileName)
{
    Session.LoadFromFile(fileName);
    Mapper.LoadSessionOptions();
}

namespace {

QString SetTypeOf(const TConvertTypeOptions &type)
{
    return type.IsManyToMany() ? QStringLiteral("SetTypeNToN") : QStringLiteral("SetTypeNTo1");
}

template <class T>
T *Take(std::vector<std::unique_ptr<TDataConvertController>> &list, std::unique_ptr<TObject> object)
{
    std::unique_ptr<T> typed = PartAs<T>(std::move(object));
    T *raw = typed.get();
    list.push_back(std::move(typed));
    return raw;
}

} // namespace

TConvertSessionViewConfiguration::TConvertSessionViewConfiguration(TConvertSession &session, TConvertUIPackage &package) : Session(session), Package(package)
{
    TConvertSessionObjectFactory &factory = SessionFactory();
    const TConvertTypeOptions &type = *session.ConvertTypeOptions;
    const bool oneToOne = type.IsOneToOne();
    const QString sourceItem = TDataConvertModel::BeforeSet(type.SourceType);
    const QString destItem = TDataConvertModel::BeforeSet(type.DestType);

    SourceSetController = Take<TSourceSetController>(
        Controllers, NewWizardPart(factory.SourceSetControllerClass(type), oneToOne ? type.SourceType : sourceItem, oneToOne ? QString() : SetTypeOf(type)));
    DestSetController = Take<TDestSetController>(Controllers, NewWizardPart(factory.DestSetControllerClass(type), type.IsManyToMany() ? destItem : type.DestType));
    ItemMapController = Take<TItemMapController>(Controllers, NewWizardPart(factory.ItemMapControllerClass(type)));
    FieldMapController = Take<TFieldMapController>(Controllers, factory.NewFieldMapController(type));
    PreviewController = Take<TGridPreviewController>(Controllers, NewWizardPart(factory.PreviewControllerClass(type.DestType)));
    RowsSelectController = Take<TConvertRowsSelectController>(Controllers, std::make_unique<TConvertRowsSelectController>());
    ExecuteController = Take<TConvertSessionExecuteController>(Controllers, NewWizardPart(factory.ExcuteControllerClass(type)));
    MiscController = Take<TConvertMiscController>(Controllers, std::make_unique<TConvertMiscController>());
    for (auto &controller : Controllers)
        Mapper.Controllers.push_back(controller.get());
    Agent = std::make_unique<TConvertSessionSaveLoadAgent>(session, Mapper);

    SourceSetController->SetOptions(session.SourceSetOptions);
    DestSetController->SetOptions(session.DestSetOptions);
    DestSetController->SetSourceSet(session.SourceSetOptions);
    ItemMapController->SetOptions(session.ItemMapOptions);
    FieldMapController->SourceOptions = session.SourceSetOptions->SourceOptions.get();
    FieldMapController->SetDestOptions(session.DestSetOptions->DestOptions.get());
    PreviewController->SourceOptions = session.SourceSetOptions->SourceOptions.get();
    PreviewController->DestOptions = session.DestSetOptions->DestOptions.get();
    RowsSelectController->SetOptions(session.RowsSelectOptions);
    ExecuteController->SetSession(&session);
    MiscController->SetOptions(session.MiscOptions);

    SourceSetController->Init(package.SourceAreaPackage.get());
    DestSetController->Init(package.DestAreaPackage.get());
    DestSetController->SetSourceSet(session.SourceSetOptions);
    ItemMapController->Init(package.ItemMapPackage.get());
    FieldMapController->Init(package.FieldMapPackage.get());
    PreviewController->Init(package.PreviewPackage.get());
    RowsSelectController->Init(package.RowsSelectPackage.get());
    ExecuteController->Init(package.ExecutePackage.get());
    MiscController->Init(package.MiscPackage.get());

    SourceSetController->OnChange = [this](QObject *) { SourceChanged(); };
    DestSetController->OnChange = [this](QObject *) { DestChanged(); };
    FieldMapController->OnChange = [this](QObject *) { PreviewController->RefreshHeaders(); };
}

TConvertSessionViewConfiguration::~TConvertSessionViewConfiguration() = default;

void TConvertSessionViewConfiguration::SourceChanged()
{
    DestSetController->SourceChanged();
    ItemMapController->SourceChanged();
    FieldMapController->SourceChanged();
    // The automatic map is the options' map until the user changes it.
    FieldMapController->SaveToOptions();
    PreviewController->RefreshData();
}

void TConvertSessionViewConfiguration::DestChanged()
{
    ItemMapController->DestChanged();
    FieldMapController->DestChanged();
    FieldMapController->SaveToOptions();
    PreviewController->RefreshHeaders();
}
