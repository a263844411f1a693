#pragma once

#include "engine/LoadVerifier.h"

#include <QString>
#include <functional>

//! The counters and notifications of the item being converted.
class TConvertStatus {
public:
    using Notify = std::function<void(TConvertStatus &)>;

    //! Clears the counters and texts, starts the clock, notifies OnStart.
    void Start();
    //! Stops the clock, notifies OnFinish.
    void Finish();
    void DoError() { Call(OnError); }
    void DoMessage() { Call(OnMessage); }
    void DoProgress() { Call(OnProgress); }
    //! Milliseconds since Start.
    double ElapsedMs() const;
    //! A run that wrote every row without error fixes a total that was estimated.
    void FixTotal();

    Notify OnStart, OnFinish, OnError, OnMessage, OnProgress;

    int TotalRows = 0;
    int ConvertedRows = 0;
    int ErrorRows = 0;
    double StartTick = 0;
    double FinishTick = 0;
    //! Why the item stopped early.
    QString Message;
    //! The last error with its position.
    QString ErrorText;
    QString SourceText;
    QString DestText;
    //! What the check after the item found (not done until the destination is closed).
    TVerifyResult Verify;

private:
    void Call(const Notify &notify)
    {
        if (notify)
            notify(*this);
    }
};
