#include "ui/wizard/WizardCommands.h"

#include "platform/Paths.h"
#include "session/ConvertTypeOptions.h"
#include "ui/wizard/ConvertWizard.h"

#include <QFileDialog>

void RunWizardCommand(const QString &convertType)
{
    std::unique_ptr<TConvertWizard> wizard = TConvertWizard::Create(TConvertTypeOptions::CreateByConvertType(convertType));
    wizard->Run();
}

void OpenSessionCommand(const QString &convertType, QWidget *parent)
{
    const TWizardKind &kind = WizardKindOf(convertType);
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(kind.OpenFilter.section(QLatin1Char('|'), 0, 0));
    dialog.setDefaultSuffix(kind.FileExt);
    // Sessions saved without a folder are in the user's files folder: open from there.
    dialog.setDirectory(UserFilesFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    OpenSessionFileCommand(convertType, dialog.selectedFiles().first());
}

void OpenSessionFileCommand(const QString &convertType, const QString &fileName)
{
    std::unique_ptr<TConvertWizard> wizard = TConvertWizard::Create(TConvertTypeOptions::CreateByConvertType(convertType));
    wizard->LoadSessionFile(fileName);
}
