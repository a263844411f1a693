#include "ui/wizard/WizardMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

std::function<void(const QString &, const QString &)> TWizardMessages::OnMessage;
std::function<bool(const QString &)> TWizardMessages::OnQuestion;

void TWizardMessages::PageMessage(QWidget *focus, const QString &text)
{
    if (OnMessage)
        OnMessage(QStringLiteral("info"), text);
    else
        QMessageBox::information(focus ? focus->window() : QApplication::activeWindow(), QStringLiteral("Ferrymark"), text);
    if (focus && focus->isEnabled()) {
        focus->activateWindow();
        focus->setFocus(Qt::OtherFocusReason);
    }
}

void TWizardMessages::ErrorMessage(QWidget *parent, const QString &text)
{
    if (OnMessage)
        OnMessage(QStringLiteral("error"), text);
    else
        QMessageBox::critical(parent ? parent->window() : QApplication::activeWindow(), QStringLiteral("Ferrymark"), text);
}

bool TWizardMessages::AskYesNo(QWidget *parent, const QString &text)
{
    if (OnQuestion)
        return OnQuestion(text);
    return QMessageBox::question(parent ? parent->window() : QApplication::activeWindow(), QStringLiteral("Ferrymark"), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}
