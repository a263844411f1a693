#pragma once

#include "ModalDriver.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

class TDBObjectFactory;
class TMainForm;

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

//! A settings store, both database factories and the classes and forms they need, in a folder of
//! the test's own.
class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    //! An Access file with the tables "Order Details" (25 rows) and "Customers" (10 rows).
    QString MakeAccessFile(const QString &name);
    //! Connects the factories without a window (the Access file, the test server's ORATEST).
    void ConnectBoth(const QString &accessFile);
    //! A shown main window that found both databases connected and so needs no logon dialog;
    //! the Access file is MakeAccessFile's "shop.mdb" unless one is given.
    TMainForm &LoggedOnWindow(const QString &accessFile = QString());
    //! The folder of real Access files, empty when it is not there.
    static QString SamplesDir();
    //! Runs SQL on the test server; errors are returned, not raised.
    QString RunOnServer(const QString &sql);
    //! Lets queued events and timers run for a while.
    static void Pump(int ms = 50);
    //! Waits (running events) until the condition holds or time runs out.
    static bool WaitFor(const std::function<bool()> &condition, int ms = 10000);

    QTemporaryDir dir;
    std::unique_ptr<TDBObjectFactory> source;
    std::unique_ptr<TDBObjectFactory> dest;
    std::unique_ptr<TMainForm> window;
    TModalDriver driver;
};
