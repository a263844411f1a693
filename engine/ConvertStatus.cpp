#include "engine/ConvertStatus.h"

#include "platform/TickCount.h"

void TConvertStatus::Start()
{
    ConvertedRows = 0;
    ErrorRows = 0;
    Message.clear();
    ErrorText.clear();
    Verify = TVerifyResult();
    StartTick = TickCountMs();
    Call(OnStart);
}

void TConvertStatus::Finish()
{
    FinishTick = TickCountMs();
    Call(OnFinish);
}

double TConvertStatus::ElapsedMs() const
{
    return TickCountMs() - StartTick;
}

void TConvertStatus::FixTotal()
{
    if (ConvertedRows != TotalRows && ErrorRows == 0)
        TotalRows = ConvertedRows;
}
