#pragma once

#include <QApplication>
#include <QMainWindow>
#include <memory>

class QMdiArea;

//! The MDI main window of the program.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);

    QMdiArea *MdiArea() const { return mdiArea_; }

private:
    QMdiArea *mdiArea_;
};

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
