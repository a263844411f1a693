#include "ui/main/DialogFactory.h"

#include "app/DBConvertApp.h"
#include "ui/main/dialogs/AboutDlg.h"
#include "ui/main/dialogs/DatabaseInfoDlg.h"
#include "ui/main/dialogs/ScheduledTasksDlg.h"
#include "ui/main/query/TextViewerForm.h"

void TDialogFactory::ShowDatabaseInformation(const TDBObjectFactory *source, const TDBObjectFactory *dest) const
{
    QString sourceInfo, destInfo;
    TDBConvertApp::GetDBInfo(source, sourceInfo);
    TDBConvertApp::GetDBInfo(dest, destInfo);
    TDatabaseInfoDlg dialog(sourceInfo, destInfo, owner_);
    dialog.exec();
}

void TDialogFactory::ShowLog() const
{
    TLogViewerForm viewer(owner_);
    viewer.exec();
}

void TDialogFactory::ShowAbout() const
{
    TAboutDlg about(owner_);
    about.exec();
}

void TDialogFactory::ShowScheduledTasks(const QString &newTaskScript) const
{
    TScheduledTasksDlg tasks(newTaskScript, owner_);
    tasks.exec();
}
