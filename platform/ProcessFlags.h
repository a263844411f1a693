#pragma once

//! Process-wide switches set once while the application object is built and read by the
//! layers below it, which must not reach up to the application object itself.
struct TProcessFlags {
    //! Window mode has begun (false on the command line).
    static inline bool IsGUI = false;
    //! Readers deliver date and time values as ISO text.
    static inline bool DateTimeAsIsoText = false;
    //! Largest step, in records, by which the record progress display advances.
    static inline int ProgressStepCap = 1000;
    //! Whether the start dialog is shown when the main window is first shown.
    static inline bool ShowLaunchDialog = true;
};
