#pragma once

#include <QString>

class QWidget;

//! An error of a window command: logged and shown by the application's error handler, or in a
//! message box when no application object runs (tests, the screenshot program).
void ReportError(const QString &message);
//! An information or input message, titled "Ferrymark".
void ShowMessage(QWidget *parent, const QString &text);
//! OK and Cancel; true on OK.
bool ConfirmOk(QWidget *parent, const QString &text);
