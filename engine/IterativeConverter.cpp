#include "engine/IterativeConverter.h"

#include "platform/Log.h"
#include "platform/ProcessFlags.h"
#include "platform/StopSignals.h"

#include <QCoreApplication>

TIterativeConverter::TIterativeConverter() : Status(std::make_unique<TConvertStatus>()) {}

TIterativeConverter::~TIterativeConverter() = default;

bool TIterativeConverter::Execute()
{
    try {
        Init();
        if (!ShouldSkip()) {
            StartConvert();
            RowLoop();
            EndConvert();
        }
    } catch (...) {
        CloseAll();
        throw;
    }
    CloseAll();
    return true;
}

void TIterativeConverter::StartConvert()
{
    Stopped = false;
    LoggedErrors = 0;
    CalcTotalRows();
    TLog::GetLogger().Debug(QStringLiteral("CalcTotalRows: ") + QString::number(Status->TotalRows));
    Status->Start();
}

void TIterativeConverter::EndConvert()
{
    if (!Stopped)
        Status->FixTotal();
    Status->Finish();
}

void TIterativeConverter::RowLoop()
{
    LoopCount = 0;
    Step = QStringLiteral("HasNext");
    while (HasNext() && !ShouldStop()) {
        Step = QStringLiteral("ConvertOneRecord");
        ConvertOneRecord();
        Step = QStringLiteral("DoAfterConvertSome");
        DoAfterConvertSome(false);
        Step = QStringLiteral("Next");
        Next();
        ++LoopCount;
        Step = QStringLiteral("HasNext");
    }
    FinishRows();
}

bool TIterativeConverter::ShouldStop()
{
    // A stop signal ends the item as Stop does: the group in hand is still stored or given back.
    if (TStopSignals::Received() != 0)
        Stopped = true;
    if (Stopped)
        return true;
    if (ErrorsToAllow > 0 && Status->ErrorRows > ErrorsToAllow) {
        Status->Message = QStringLiteral("Maxinum error count (%1) exceeded. ").arg(ErrorsToAllow);
        TLog::GetLogger().Info(Status->Message);
        Status->DoMessage();
        return true;
    }
    return !IsTotalUnknown() && Status->TotalRows < CurrentIndex();
}

void TIterativeConverter::DoAfterConvertSome(bool pastEnd)
{
    int converted = CurrentIndex() - Status->ErrorRows - UncommittedRows() - (pastEnd ? 1 : 0);
    Status->ConvertedRows = converted < 0 ? 0 : converted;
    Status->DoProgress();
    // A Stop from the window is seen here, between two rows.
    if (TProcessFlags::IsGUI)
        QCoreApplication::processEvents();
}
