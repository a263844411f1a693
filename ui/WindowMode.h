#pragma once
// Window mode put together: the main window with the wizards' commands, the widget
// application and the error display of a run with windows.

#include <QApplication>

class TMainForm;

//! The widget application of window mode: an error that escapes an event goes to the
//! application's exception handler and the event loop goes on.
class TWindowApplication : public QApplication {
    Q_OBJECT
public:
    TWindowApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

//! Makes window mode the application's window runner and error display.
void InstallWindowMode();
//! The wizard side of the window: the wizard and session commands, "Select Task", and the
//! windows the wizards open in the window's workspace (the create-table dialog, data and
//! files), for as long as the window lives.
void ConnectWizardCommands(TMainForm &form);
