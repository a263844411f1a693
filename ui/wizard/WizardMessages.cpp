#include "ui/wizard/WizardMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

std::function<void(const QString &, const QString &)> TWizardMessages::OnMessage;
std::function<bool(const QString &)> TWizardMessages::OnQuestion;

namespace {

//! The window a message stands over: the page's own when it is shown, else the window the user
//! is looking at (a page checked while another shows is hidden, and a box over a hidden window
//! would sit in the screen's corner).
QWidget *MessageParent(QWidget *widget)
{
    QWidget *window = widget ? widget->window() : nullptr;
    if (window && window->isVisible())
        return window;
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    return QApplication::activeWindow();
}

} // namespace

void TWizardMessages::PageMessage(QWidget *focus, const QString &text)
{
    if (OnMessage)
        OnMessage(QStringLiteral("info"), text);
    else
        QMessageBox::information(MessageParent(focus), QStringLiteral("Ferrymark"), text);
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
        QMessageBox::critical(MessageParent(parent), QStringLiteral("Ferrymark"), text);
}

bool TWizardMessages::AskYesNo(QWidget *parent, const QString &text)
{
    if (OnQuestion)
        return OnQuestion(text);
    return QMessageBox::question(MessageParent(parent), QStringLiteral("Ferrymark"), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}
