#include "ui/wizard/WizardCommands.h"

#include "session/ConvertTypeOptions.h"
#include "session/MruList.h"
#include "ui/wizard/ConvertWizard.h"

#include <QFileDialog>

const QList<TWizardKind> &WizardKinds()
{
    static const QList<TWizardKind> kinds{
        {QStringLiteral("TableToTable"), QStringLiteral("Table To Table"), QStringLiteral("Table To Table Session"), QStringLiteral("Import From Table"),
         QStringLiteral("Import Table Session File (*.uld)|*.uld"), QStringLiteral("uld"), QStringLiteral("TableSessions")},
        {QStringLiteral("QueryToTable"), QStringLiteral("Query To Table"), QStringLiteral("Query To Table Session"), QStringLiteral("Import From Query"),
         QStringLiteral("Import Qeury Session File (*.ulq)|*.ulq"), QStringLiteral("ulq"), QStringLiteral("QuerySessions")},
        {QStringLiteral("TableSetToTableSet"), QStringLiteral("Tables To Tables"), QStringLiteral("Tables To Tables Session"), QStringLiteral("Import All Tables"),
         QStringLiteral("Import All Tables Session File (*.ula)|*.ula"), QStringLiteral("ula"), QStringLiteral("AllSessions")},
        {QStringLiteral("TableSetToTable"), QStringLiteral("Similar Tables To 1 Table"), QStringLiteral("Similar Tables To 1 Table Session"),
         QStringLiteral("Import Similar Tables"), QStringLiteral("Import Similar Tables Session File (*.uls)|*.uls"), QStringLiteral("uls"),
         QStringLiteral("SimilarTablesSessions")},
    };
    return kinds;
}

namespace {

const TWizardKind &KindOf(const QString &convertType)
{
    for (const TWizardKind &kind : WizardKinds())
        if (kind.ConvertType == convertType)
            return kind;
    return WizardKinds().front();
}

} // namespace

void RunWizardCommand(const QString &convertType)
{
    std::unique_ptr<TConvertWizard> wizard = TConvertWizard::Create(TConvertTypeOptions::CreateByConvertType(convertType));
    wizard->Run();
}

void OpenSessionCommand(const QString &convertType, QWidget *parent)
{
    const TWizardKind &kind = KindOf(convertType);
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(kind.OpenFilter.section(QLatin1Char('|'), 0, 0));
    dialog.setDefaultSuffix(kind.FileExt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    OpenSessionFileCommand(convertType, dialog.selectedFiles().first());
}

void OpenSessionFileCommand(const QString &convertType, const QString &fileName)
{
    std::unique_ptr<TConvertWizard> wizard = TConvertWizard::Create(TConvertTypeOptions::CreateByConvertType(convertType));
    wizard->LoadSessionFile(fileName);
}

QStringList RecentSessionFiles(const QString &convertType)
{
    TMruList list;
    list.SetSubKey(KindOf(convertType).MruKey);
    return list.Items();
}
