#include "ui/main/Messages.h"

#include "app/App.h"
#include "platform/Log.h"

#include <QApplication>
#include <QMessageBox>

namespace {

const QString kTitle = QStringLiteral("Ferrymark");

} // namespace

void ReportError(const QString &message)
{
    try {
        if (TApp::IsGUIMode()) {
            TApp::GetInstance()->HandleException(message);
            return;
        }
    } catch (...) {
    }
    TLog::GetLogger().Error(message);
    QMessageBox::critical(QApplication::activeWindow(), kTitle, message);
}

void ShowMessage(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, kTitle, text);
}

bool ConfirmOk(QWidget *parent, const QString &text)
{
    return QMessageBox::question(parent, kTitle, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}
