#pragma once

#include "engine/ConvertStatus.h"

#include <QString>
#include <memory>

//! The generic row loop over one item: init, start, rows until the source ends or the loop
//! must stop, end, close.
class TIterativeConverter {
public:
    TIterativeConverter();
    virtual ~TIterativeConverter();

    //! Converts one item. Errors propagate after CloseAll has run.
    bool Execute();
    void Stop() { Stopped = true; }
    bool IsStopped() const { return Stopped; }

    bool Stopped = false;
    //! Failed rows tolerated before the item stops; 0 is no limit.
    int ErrorsToAllow = 0;
    std::unique_ptr<TConvertStatus> Status;
    //! Row errors already written to the log in this item.
    int LoggedErrors = 0;
    //! Rows iterated in the current item.
    int LoopCount = 0;
    //! The step in progress, named in the report when the item fails.
    QString Step;

protected:
    virtual void Init() {}
    virtual void StartConvert();
    virtual void FinishRows() {}
    virtual void EndConvert();
    virtual void CloseAll() {}
    virtual bool ShouldSkip() { return false; }
    virtual bool HasNext() = 0;
    virtual void Next() = 0;
    virtual void ConvertOneRecord() = 0;
    virtual bool IsTotalUnknown() const { return Status->TotalRows == -1; }
    virtual void CalcTotalRows() = 0;
    virtual int CurrentIndex() const = 0;
    //! Rows handed to the destination that are not committed yet: not counted as converted.
    virtual int UncommittedRows() const { return 0; }

    //! Counts the converted rows, reports progress and lets the window handle a Stop.
    void DoAfterConvertSome(bool pastEnd);
    bool ShouldStop();
    void RowLoop();
};
