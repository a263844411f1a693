#include "ui/wizard/ConvertWizard.h"

#include "platform/Error.h"
#include "platform/Log.h"
#include "session/ConvertSession.h"
#include "session/ConvertTypeOptions.h"
#include "session/DestOptions.h"
#include "session/DestSetOptions.h"
#include "session/SessionObjectFactory.h"
#include "session/SourceSetOptions.h"
#include "ui/widgets/ScreenFit.h"
#include "ui/wizard/ConvertDlg.h"
#include "ui/wizard/controllers/ConvertExecuteController.h"
#include "ui/wizard/controllers/ConvertMiscController.h"
#include "ui/wizard/controllers/ConvertRowsSelectController.h"
#include "ui/wizard/ConvertSessionViewConfiguration.h"
#include "ui/wizard/ConvertUIPackage.h"
#include "ui/wizard/controllers/DestSetController.h"
#include "ui/wizard/controllers/FieldMapController.h"
#include "ui/wizard/controllers/GridPreviewController.h"
#include "ui/wizard/controllers/ItemMapController.h"
#include "ui/wizard/pages/ItemMapDlg.h"
#include "ui/wizard/controllers/ShowDataSourceController.h"
#include "ui/wizard/controllers/SourceSetController.h"
#include "ui/wizard/pages/SummaryDlg.h"
#include "ui/wizard/WizardMessages.h"
#include "ui/wizard/WizardParts.h"

#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPushButton>

TConvertWizard::TConvertWizard() = default;

TConvertWizard::~TConvertWizard()
{
    // The controllers and packages hold the dialogs' controls: they go before the dialogs.
    ViewConfiguration.reset();
    UIPackage.reset();
    Dialogs.clear();
}

std::unique_ptr<TConvertWizard> TConvertWizard::Create(std::unique_ptr<TConvertTypeOptions> type)
{
    std::unique_ptr<TConvertWizard> wizard;
    if (type->IsOneToOne())
        wizard = std::make_unique<T1To1Wizard>();
    else if (type->IsManyToOne())
        wizard = std::make_unique<TNTo1Wizard>();
    else if (type->IsManyToMany())
        wizard = std::make_unique<TNToNWizard>();
    else
        throw Error(QStringLiteral("No wizard for ") + type->Describe());
    wizard->Build(std::move(type));
    return wizard;
}

TWizardDlg *TConvertWizard::AddDialog(const QString &itemType, const QString &dlgType)
{
    return AddDialog(PartAs<TWizardDlg>(SessionFactory().NewWizardDlg(itemType, dlgType)));
}

TWizardDlg *TConvertWizard::AddDialog(std::unique_ptr<TWizardDlg> dialog)
{
    TWizardDlg *raw = dialog.get();
    raw->setWindowModality(Qt::ApplicationModal);
    Dialogs.push_back(std::move(dialog));
    return raw;
}

void TConvertWizard::Build(std::unique_ptr<TConvertTypeOptions> type)
{
    TConvertTypeOptions &types = *type;
    // 1. The record; the session takes it over below, at the same address.
    ConvertType = type.get();
    // 2. The dialogs, in step order.
    CreateSourceDialogs();
    const bool bothSets = TDataConvertModel::ContainsSet(types.SourceType) && TDataConvertModel::ContainsSet(types.DestType);
    DestDlg = AddDialog(types.DestType, bothSets ? QStringLiteral("DestSet") : QStringLiteral("Dest"));
    CreateMiddleDialogs();
    SummaryDlg = dynamic_cast<TSummaryDlg *>(AddDialog(types.DestType, QStringLiteral("Summary")));
    ConvertDlg = dynamic_cast<TConvertDlg *>(AddDialog(types.SourceType, QStringLiteral("Convert")));
    if (!SummaryDlg || !ConvertDlg)
        throw Error(QStringLiteral("The summary or output dialog of ") + types.Describe() + QStringLiteral(" is of a wrong class."));

    // 4. The packages, bound to the dialogs.
    UIPackage = PartAs<TConvertUIPackage>(NewWizardPart(SessionFactory().ConvertUIPackageClass(types)));
    UIPackage->CreateParts(&types);
    BindSourceArea();
    UIPackage->DestAreaPackage->Bind(DestDlg);
    UIPackage->FieldMapPackage->Bind(DestDlg);
    BindMiddleArea();
    UIPackage->RowsSelectPackage->Bind(SummaryDlg);
    UIPackage->MiscPackage->Bind(SummaryDlg);
    UIPackage->PreviewPackage->Bind(SummaryDlg);
    UIPackage->PrepareBind();
    UIPackage->ExecutePackage->Bind(ConvertDlg);
    UIPackage->AdjustForKind();

    // 5. The session; it owns the convert type record from now on.
    Session = SessionFactory().NewSession(std::move(type));
    ConvertType = Session->ConvertTypeOptions;
    UIPackage->ConvertType = ConvertType;
    AfterSessionCreated();

    // 6. The page controllers, 3. the dialogs' wiring, 7. the steps.
    ViewConfiguration = std::make_unique<TConvertSessionViewConfiguration>(*Session, *UIPackage);
    Wire();
    StepCaptions = Steps();
    ShowSteps();
}

void TConvertWizard::Wire()
{
    for (size_t i = 0; i < Dialogs.size(); ++i) {
        TWizardDlg *dialog = Dialogs[i].get();
        TWizardDlg *before = i > 0 ? Dialogs[i - 1].get() : nullptr;
        dialog->OnBack = [this, before] {
            if (before)
                ShowDialog(before);
        };
        dialog->OnCloseWizard = [this] { CloseWizard(); };
        dialog->OnCloseQuery = [this, dialog] { return closing_ || ViewConfiguration->Agent->AskSaveOnClose(dialog); };
    }
    Dialogs.front()->OnNext = [this] { Guarded([this] { SourceNext(); }); };
    DestDlg->OnNext = [this] { Guarded([this] { DestNext(); }); };
    SummaryDlg->OnNext = [this] { Guarded([this] { RunConversion(); }); };
    ConvertDlg->OnStop = [this] {
        // The run reports "Stopped" itself, in the output and in the log.
        ViewConfiguration->ExecuteController->Stop();
        ConvertDlg->btnClose->setEnabled(true);
    };
    ConvertDlg->OnSaveSession = [this] { Guarded([this] { ViewConfiguration->Agent->SaveAs(ConvertDlg); }); };
    ConvertDlg->OnView = [this] { Guarded([this] { ViewConfiguration->DestSetController->ViewData(); }); };
    ConvertDlg->btnView->setVisible(bool(TWorkspaceWindows::ShowQuery));
}

void TConvertWizard::ShowSteps()
{
    for (size_t i = 0; i < Dialogs.size(); ++i)
        Dialogs[i]->SetSteps(StepCaptions, int(i));
}

void TConvertWizard::Guarded(const std::function<void()> &step)
{
    try {
        step();
    } catch (const std::exception &e) {
        TLog::GetLogger().Error(ErrorMessage(e));
        TWizardMessages::ErrorMessage(current_, ErrorMessage(e));
    }
}

TWizardDlg *TConvertWizard::CurrentDialog() const
{
    return closed_ ? nullptr : current_;
}

void TConvertWizard::ShowDialog(TWizardDlg *dialog)
{
    TWizardDlg *previous = current_;
    current_ = dialog;
    // The pages read as one window: the next one takes the place and size the user left the
    // last one at (a page that needs more room keeps its minimum), the first fits the screen.
    if (previous && previous != dialog && previous->isVisible())
        dialog->setGeometry(previous->geometry());
    dialog->show();
    if (!previous || previous == dialog)
        FitToAvailableScreen(dialog);
    dialog->raise();
    dialog->activateWindow();
    if (previous && previous != dialog)
        previous->hide();
}

void TConvertWizard::ShowSummary()
{
    SummaryDlg->SetSession(Session.get());
    ShowDialog(SummaryDlg);
}

void TConvertWizard::DestNext()
{
    if (!ViewConfiguration->DestSetController->CheckData() || !ViewConfiguration->FieldMapController->CheckData())
        return;
    ViewConfiguration->FieldMapController->SaveAndNotify();
    ShowSummary();
}

void TConvertWizard::RunConversion()
{
    TConvertSessionViewConfiguration &config = *ViewConfiguration;
    config.Mapper.SaveSessionOptions();
    // The destination's table description follows the map just stored.
    Session->DestSetOptions->Refresh();
    // A loaded session comes straight to this page: every page is checked before any row is
    // written (a schema that no longer exists must not be replaced by another).
    if (!config.Mapper.CheckData())
        return;
    ShowDialog(ConvertDlg);
    ConvertDlg->BeginRun();
    try {
        config.ExecuteController->Run();
    } catch (...) {
        ConvertDlg->EndRun();
        config.ItemMapController->ResultsChanged();
        throw;
    }
    ConvertDlg->EndRun();
    config.ItemMapController->ResultsChanged();
}

void TConvertWizard::Start()
{
    ShowDialog(Dialogs.front().get());
}

void TConvertWizard::OpenSessionFile(const QString &fileName)
{
    TLog::GetLogger().Info(QStringLiteral("Load session file: ") + fileName);
    ViewConfiguration->Agent->LoadSessionFile(fileName);
    if (auto *showData = dynamic_cast<T1ItemSourceSetController *>(ViewConfiguration->SourceSetController))
        if (auto *wrapper = dynamic_cast<TShowDataSourceController *>(showData->SourceController))
            wrapper->ShowSample(false);
    ViewConfiguration->PreviewController->RefreshData();
    ShowSummary();
}

void TConvertWizard::Run()
{
    Start();
    QEventLoop loop;
    loop_ = &loop;
    if (!closed_)
        loop.exec();
    loop_ = nullptr;
}

void TConvertWizard::LoadSessionFile(const QString &fileName)
{
    OpenSessionFile(fileName);
    QEventLoop loop;
    loop_ = &loop;
    if (!closed_)
        loop.exec();
    loop_ = nullptr;
}

void TConvertWizard::CloseWizard()
{
    if (closing_)
        return;
    closing_ = true;
    for (auto &dialog : Dialogs)
        dialog->hide();
    closed_ = true;
    if (loop_)
        loop_->quit();
}

void T1To1Wizard::CreateSourceDialogs()
{
    SourceDlg = AddDialog(ConvertType->SourceType, QStringLiteral("Source"));
    SourceDlg->HideBack();
}

void T1To1Wizard::BindSourceArea()
{
    UIPackage->SourceAreaPackage->Bind(SourceDlg);
}

void T1To1Wizard::SourceNext()
{
    if (!ViewConfiguration->SourceSetController->CheckData())
        return;
    ShowDialog(DestDlg);
}

QList<TWizardStep> T1To1Wizard::Steps() const
{
    return {{QStringLiteral("Source"), QStringLiteral("Open Source")},
            {QStringLiteral("Target"), QStringLiteral("Set Target")},
            {QStringLiteral("Summary"), QStringLiteral("Summary")},
            {QStringLiteral("Convert"), QStringLiteral("Convert Data")}};
}

void TNTo1Wizard::CreateSourceDialogs()
{
    SourceSetDlg = AddDialog(ConvertType->SourceType, QStringLiteral("SourceSet"));
    SourceSetDlg->HideBack();
}

void TNTo1Wizard::BindSourceArea()
{
    UIPackage->SourceAreaPackage->Bind(SourceSetDlg);
}

void TNTo1Wizard::SourceNext()
{
    auto *setController = dynamic_cast<TNItemSourceSetController *>(ViewConfiguration->SourceSetController);
    if (setController && setController->ChoiceController)
        setController->ChoiceController->SaveAndNotify();
    if (!ViewConfiguration->SourceSetController->CheckData())
        return;
    Session->SourceSetOptions->SelectItem(0);
    ViewConfiguration->SourceSetController->SaveAndNotify();
    ShowDialog(DestDlg);
}

void TNTo1Wizard::AfterSessionCreated()
{
    Session->DestSetOptions->DestOptions->InSet = true;
}

QList<TWizardStep> TNTo1Wizard::Steps() const
{
    return {{QStringLiteral("Open Source"), QStringLiteral("Open Source Set")},
            {QStringLiteral("Target"), QStringLiteral("Set Target")},
            {QStringLiteral("Summary"), QStringLiteral("Summary")},
            {QStringLiteral("Convert"), QStringLiteral("Convert Data")}};
}

void TNToNWizard::CreateMiddleDialogs()
{
    ItemMapDlg = static_cast<TItemMapDlg *>(AddDialog(std::make_unique<TItemMapDlg>()));
    ItemMapDlg->OnNext = [this] {
        Guarded([this] {
            if (ViewConfiguration->ItemMapController->CheckData())
                ShowSummary();
        });
    };
}

void TNToNWizard::BindMiddleArea()
{
    UIPackage->ItemMapPackage->Bind(ItemMapDlg);
}

void TNToNWizard::DestNext()
{
    if (!ViewConfiguration->DestSetController->CheckData() || !ViewConfiguration->FieldMapController->CheckData())
        return;
    ViewConfiguration->FieldMapController->SaveAndNotify();
    // The item map pairs the tables with the destination schema as the page now stands.
    ViewConfiguration->DestSetController->SaveAndNotify();
    ShowDialog(ItemMapDlg);
}

QList<TWizardStep> TNToNWizard::Steps() const
{
    return {{QStringLiteral("Open Source"), QStringLiteral("Open Source Set")},
            {QStringLiteral("Target"), QStringLiteral("Set Target Set")},
            {QStringLiteral("Map"), QStringLiteral("Map Items")},
            {QStringLiteral("Summary"), QStringLiteral("Summary")},
            {QStringLiteral("Convert"), QStringLiteral("Convert Data")}};
}
