#include "ui/WindowMode.h"

#include "app/App.h"
#include "app/Ferrymark.h"
#include "db/DBObjectFactory.h"
#include "db/SSHConnection.h"
#include "platform/Error.h"
#include "ui/main/MDIFormManager.h"
#include "ui/main/MainForm.h"
#include "ui/main/dialogs/CreateTableDlg.h"
#include "ui/main/dialogs/LogonBatchFileCreateDlg.h"
#include "ui/main/dialogs/StartTaskDlg.h"
#include "ui/main/logon/DBLogonForm.h"
#include "ui/main/query/TextViewerForm.h"
#include "ui/wizard/WizardCommands.h"
#include "ui/wizard/WizardParts.h"

#include <QFileInfo>
#include <QMessageBox>

TWindowApplication::TWindowApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Ferrymark"));
}

bool TWindowApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        if (!dynamic_cast<const SilentAbort *>(&e)) {
            try {
                TApp::GetInstance()->HandleException(ErrorMessage(e));
            } catch (...) {
            }
        }
    }
    return false;
}

namespace {

void ShowErrorBox(const QString &text)
{
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Ferrymark"), text);
}

} // namespace

void ConnectWizardCommands(TMainForm &form)
{
    InstallWizardWindows();
    const char *names[] = {"TableToTable", "QueryToTable", "TablesToTables", "SimilarTablesToTable"};
    for (int i = 0; i < 4; ++i) {
        const QString convertType = WizardKinds().at(i).ConvertType;
        form.ConnectCommand(QStringLiteral("act") + QLatin1String(names[i]), [&form, convertType] {
            RunWizardCommand(convertType);
            form.activateWindow();
            form.raise();
        });
        form.ConnectCommand(QStringLiteral("act") + QLatin1String(names[i]) + QStringLiteral("Session"), [&form, convertType] {
            OpenSessionCommand(convertType, &form);
            form.activateWindow();
        });
    }
    form.ConnectCommand(QStringLiteral("actSelectTask"), [&form] {
        TStartTaskDlg start(&form);
        start.OnWizard = [](const QString &convertType) { RunWizardCommand(convertType); };
        start.OnOpenSession = [&form](const QString &convertType, const QString &file) {
            if (file.isEmpty())
                OpenSessionCommand(convertType, &form);
            else
                OpenSessionFileCommand(convertType, file);
        };
        start.exec();
    });

    // The wizards' create-table dialog, and their data and files shown as tabs of this window.
    TWorkspaceWindows::NewCreateTableDialog = [] { return std::make_unique<TCreateTableDlg>(QApplication::activeWindow()); };
    TWorkspaceWindows::ShowQuery = [&form](bool target, const QString &sql) {
        TDBObjectFactory *factory = target ? TDBObjectFactory::Dest() : TDBObjectFactory::Source();
        form.FormManager().ViewData(factory, target ? QStringLiteral("Target") : QStringLiteral("Source"), sql);
    };
    TWorkspaceWindows::ShowFile = [&form](const QString &fileName) {
        auto viewer = std::make_unique<TFileViewerForm>();
        viewer->LoadFile(fileName);
        form.FormManager().OpenForm(viewer.release(), QStringLiteral("File: ") + QFileInfo(fileName).fileName());
    };
    QObject::connect(&form, &QObject::destroyed, [] {
        TWorkspaceWindows::NewCreateTableDialog = nullptr;
        TWorkspaceWindows::ShowQuery = nullptr;
        TWorkspaceWindows::ShowFile = nullptr;
    });
}

namespace {

int RunMainWindow()
{
    // No display name: the desktop would add it to every title, and the main window's title
    // starts with the program's name already.
    QApplication::setWindowIcon(FerrymarkIcon());
    TMainForm form;
    ConnectWizardCommands(form);
    form.show();
    return QApplication::exec();
}

// An SSH server whose key is not known yet: the user decides, and an accepted key is stored.
bool AskHostKey(const TSshHostKeyInfo &info)
{
    return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Ferrymark"), TSSHConnection::HostKeyQuestionText(info),
                                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok;
}

} // namespace

void InstallWindowMode()
{
    SetShowErrorFunction(ShowErrorBox);
    TSSHConnection::SetHostKeyQuestion(AskHostKey);
    RegisterLogonForms();
    TLogonBatchFileCreateDlg::Install();
    TDBToDB::SetWindowRunner(RunMainWindow);
}
