#pragma once
// The main window's wizard and session commands.

#include "ui/widgets/WizardKind.h"

#include <QString>

class QWidget;

//! Runs a new wizard of the convert type until it closes.
void RunWizardCommand(const QString &convertType);
//! Asks for a session file of the kind, then opens it in its wizard.
void OpenSessionCommand(const QString &convertType, QWidget *parent);
//! Opens a session file in the wizard of the convert type, on its summary page.
void OpenSessionFileCommand(const QString &convertType, const QString &fileName);
