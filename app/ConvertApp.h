#pragma once

#include "app/App.h"
#include "session/BatchFileCreator.h"
#include "session/SessionManager.h"
#include "session/SessionObjectFactory.h"

#include <memory>

class TDBLogonOption;

//! Adds the converter's process-wide objects and the order in which they are built and released.
class TConvertApp : public TDataApp {
public:
    ~TConvertApp() override;

    //! The application object; fails with "TConvertApp not create." before it exists.
    static TConvertApp *GetInstance();

    virtual void CreateObjects() = 0;
    virtual void FreeObjects() = 0;
    virtual void CreateSessionObjectFactory() = 0;
    virtual bool DateTimeAsIsoText() const { return false; }
    //! The logon option of each side, or none.
    virtual TDBLogonOption *GetSourceLogonOption() const { return nullptr; }
    virtual TDBLogonOption *GetDestLogonOption() const { return nullptr; }

    //! Releases in the reverse order of Construct; safe to call twice.
    void Destruct();

    //! The process-wide session object factory (also reachable as TSessionObjectFactory::Current).
    std::unique_ptr<TSessionObjectFactory> SessionObjectFactory;
    //! Saves sessions and asks whether a changed one is to be saved.
    std::unique_ptr<TSessionManager> SessionManager;
    //! Makes batch scripts with the logons of both sides (owned).
    std::unique_ptr<TLogonBatchFileCreator> LogonBatchFileCreator;

protected:
    //! Builds the process-wide objects in their fixed order; on an error releases what was
    //! built, shows the message and aborts silently.
    void Construct();

private:
    bool constructed_ = false;
};
