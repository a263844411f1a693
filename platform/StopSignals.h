#pragma once

#include <QString>

//! SIGTERM and SIGINT as a Stop: the first one only raises a flag that the row loop, the item
//! loop and the SQL script read at their next step (and asks a running query to give up); a
//! second one ends the process at once. Unattended runs only: a window has its own Stop.
class TStopSignals {
public:
    //! Takes over SIGTERM and SIGINT for the rest of the process.
    static void Install();
    //! The number of the first stop signal received, 0 while none came.
    static int Received();
    //! "SIGTERM", "SIGINT" or the number.
    static QString Name(int signal);
    //! Forgets a received signal (tests run many stops in one process).
    static void Reset();
    //! Called from the signal handler after the flag is raised: must only do what a signal
    //! handler may (the query engine's interrupt). nullptr for none.
    using TInterruptHook = void (*)();
    static void SetInterruptHook(TInterruptHook hook);
};
