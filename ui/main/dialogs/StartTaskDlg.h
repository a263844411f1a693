#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QPushButton;
class QToolButton;

//! "Start a task - Ferrymark": the four wizards, the four kinds of saved session with their
//! recent files, and "Do not show on start". Each action closes the dialog first.
class TStartTaskDlg : public QDialog {
    Q_OBJECT
public:
    explicit TStartTaskDlg(QWidget *parent = nullptr);

    //! Runs the wizard of a convert type (set by the main window).
    std::function<void(const QString &convertType)> OnWizard;
    //! Opens a session of a convert type: a chosen file, or the open dialog when empty.
    std::function<void(const QString &convertType, const QString &fileName)> OnOpenSession;

    QList<QToolButton *> WizardLinks;
    QList<QToolButton *> SessionLinks;
    QCheckBox *chkNotShow;
    QPushButton *btnClose;

private:
    void Act(const std::function<void()> &action);
};
