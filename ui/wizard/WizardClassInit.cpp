// Every wizard part the session object factory names, entered in the class registry.

#include "app/ConvertApp.h"
#include "session/SessionManager.h"
#include "ui/wizard/ConvertDlg.h"
#include "ui/wizard/controllers/ConvertExecuteController.h"
#include "ui/wizard/ConvertUIPackage.h"
#include "ui/wizard/pages/DestDlgs.h"
#include "ui/wizard/controllers/DestSetController.h"
#include "ui/wizard/controllers/FieldMapController.h"
#include "ui/wizard/controllers/GridPreviewController.h"
#include "ui/wizard/controllers/ItemMapController.h"
#include "ui/wizard/pages/ItemMapDlg.h"
#include "ui/wizard/controllers/QuerySourceController.h"
#include "ui/wizard/pages/SaveSessionDlg.h"
#include "ui/wizard/controllers/SchemaChoiceController.h"
#include "ui/wizard/controllers/SchemaContainController.h"
#include "ui/wizard/controllers/ShowDataSourceController.h"
#include "ui/wizard/pages/SourceDlgs.h"
#include "ui/wizard/controllers/SourceSetController.h"
#include "ui/wizard/pages/SummaryDlg.h"
#include "ui/wizard/controllers/TableDestController.h"
#include "ui/wizard/controllers/TableSourceController.h"
#include "ui/wizard/WizardMessages.h"
#include "ui/wizard/WizardParts.h"

namespace {

template <class T>
void Register()
{
    // The unit of "TOpenTableDlg" is "UOpenTableDlg".
    TRttiUtil::RegisterType<T>(QLatin1Char('U') + ClassNameOf(typeid(T)).mid(1));
}

} // namespace

void RegisterWizardClasses()
{
    Register<TOpenTableDlg>();
    Register<TOpenQueryDlg>();
    Register<TSelectSourceDBSchemaDlg>();
    Register<TSelectDestDBSchemaDlg>();
    Register<TSetTableDlg>();
    Register<TPreviewSummaryDlg>();
    Register<TSimpleSummaryDlg>();
    Register<TOutputDlg>();
    Register<TOutputAllDlg>();
    Register<TItemMapDlg>();

    Register<TTableSourceUIPackage>();
    Register<TQuerySourceUIPackage>();
    Register<TShowDataSourceUIPackage>();
    Register<TSchemaChoiceUIPackage>();
    Register<TNItemSourceSetUIPackage>();
    Register<TTableDestUIPackage>();
    Register<TSchemaContainUIPackage>();
    Register<TNItemDestSetUIPackage>();
    Register<TFieldMapUIPackage>();
    Register<TPartUIPackage>();
    Register<TGridPreviewUIPackage>();
    Register<TItemMapUIPackage>();
    Register<TNullItemMapUIPackage>();
    Register<TConvertExecuteUIPackage>();
    Register<TNItemConvertExecuteUIPackage>();
    Register<TConvertUIPackage>();
    Register<TBatchConvertUIPackage>();

    Register<TTableSourceController>();
    Register<TQuerySourceController>();
    Register<TShowDataSourceController>();
    Register<TSchemaChoiceController>();
    Register<T1ItemSourceSetController>();
    Register<TNItemSourceSetController>();
    Register<TTableDestController>();
    Register<TSchemaContainController>();
    Register<T1ItemDestSetController>();
    Register<TNItemDestSetController>();
    Register<TTableFieldMapController>();
    Register<TNullFieldMapController>();
    Register<TGridPreviewController>();
    Register<TNullPreviewController>();
    Register<TNToNItemMapController>();
    Register<TNullItemMapController>();
    Register<TConvertSessionExecuteController>();
    Register<TNItemConvertSessionExecuteController>();
}

void InstallWizardWindows()
{
    RegisterWizardClasses();
    if (TConvertApp *app = TConvertApp::GetInstance(); app && app->SessionManager) {
        app->SessionManager->Confirm = [](const QString &text) { return TWizardMessages::AskYesNo(nullptr, text); };
        app->SessionManager->ChooseFile = [](TSessionSaveRequest &request) { return TSaveSessionDlg::Choose(request); };
    }
}
