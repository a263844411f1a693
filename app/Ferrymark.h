#pragma once

#include "app/DBConvertApp.h"

//! The database-to-database tool: ISO date text from readers, the main window as its window mode.
class TDBToDB : public TDBConvertApp {
public:
    using WindowRunner = int (*)();

    void CreateSessionObjectFactory() override;
    bool DateTimeAsIsoText() const override { return true; }
    void RunWindow() override;

    //! The window layer's entry: shows the main window and runs the event loop until it closes.
    static void SetWindowRunner(WindowRunner runner);
};

//! The product: adds only how its single instance is made.
class TFerrymark final : public TDBToDB {
public:
    //! Creates the application object on first use. Fails with SilentAbort (after showing the
    //! reason) when it cannot be built.
    static TFerrymark *GetInstance();
    //! Releases the application object (after Run).
    static void Release();

private:
    TFerrymark();
};

//! What runs before the application object: the debug log, "config.ini", the start dialog
//! setting and the class registrations of both kinds.
void InitializeModules();
