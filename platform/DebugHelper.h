#pragma once

#include <QString>

//! The in-memory debug log: everything logged on "Global" since the process started,
//! for the "Show Log" window and error reports. Attached on first use.
class TDebugHelper {
public:
    static void Attach();
    static void GetText(QString &text);
    static QString Text();
    static void Clear();
};

//! The error collector: tells whether errors were logged on "Global" since it was last cleared.
//! Exists in window mode only, between Start and Stop.
class TExceptionStat {
public:
    using ShowHandler = void (*)(const QString &text);

    static void Start();
    static void Stop();
    static bool HasErrors();
    static void Clear();
    //! When errors were collected: show text through the installed handler and clear.
    static void ShowIfErrors(const QString &text);
    //! The window that shows error reports (none on the command line).
    static void SetShowHandler(ShowHandler handler);
};
