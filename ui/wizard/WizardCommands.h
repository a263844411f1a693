#pragma once
// The main window's wizard and session commands.

#include <QString>
#include <QStringList>

class QWidget;

//! One of the four kinds as the menus, the toolbar and the start dialog show it.
struct TWizardKind {
    QString ConvertType;
    //! "Table To Table".
    QString Caption;
    //! "Table To Table Session".
    QString SessionCaption;
    //! "Import From Table" (start dialog).
    QString StartCaption;
    //! "Import Table Session File (*.uld)|*.uld".
    QString OpenFilter;
    //! "uld".
    QString FileExt;
    //! The recent session files' key ("TableSessions").
    QString MruKey;
};

//! The four kinds in menu order: Table To Table, Query To Table, Tables To Tables, Similar
//! Tables To 1 Table.
const QList<TWizardKind> &WizardKinds();

//! Runs a new wizard of the convert type until it closes.
void RunWizardCommand(const QString &convertType);
//! Asks for a session file of the kind, then opens it in its wizard.
void OpenSessionCommand(const QString &convertType, QWidget *parent);
//! Opens a session file in the wizard of the convert type, on its summary page.
void OpenSessionFileCommand(const QString &convertType, const QString &fileName);
//! The kind's recent session files, most recent first.
QStringList RecentSessionFiles(const QString &convertType);
