#include "ui/main/MainForm.h"

#include "app/Ferrymark.h"
#include "db/SSHConnection.h"
#include "platform/Error.h"

#include <QMdiArea>
#include <QMessageBox>

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent), mdiArea_(new QMdiArea(this))
{
    setWindowTitle(QStringLiteral("Ferrymark"));
    setCentralWidget(mdiArea_);
    resize(1024, 700);
}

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

int RunMainWindow()
{
    QApplication::setApplicationDisplayName(QStringLiteral("Ferrymark"));
    TMainForm form;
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
    TDBToDB::SetWindowRunner(RunMainWindow);
}
