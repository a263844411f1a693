#pragma once
// The four kinds of wizard as the main window's menus, toolbar and start dialog show them.

#include <QList>
#include <QString>
#include <QStringList>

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
//! The kind of a convert type (the first kind for one that is not known).
const TWizardKind &WizardKindOf(const QString &convertType);
//! The kind's recent session files, most recent first.
QStringList RecentSessionFiles(const QString &convertType);
