#pragma once

#include "app/App.h"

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

    //! Releases in the reverse order of Construct; safe to call twice.
    void Destruct();

protected:
    //! Builds the process-wide objects in their fixed order; on an error releases what was
    //! built, shows the message and aborts silently.
    void Construct();

private:
    bool constructed_ = false;
};
