#pragma once

#include "engine/ItemResult.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TBatchOutputer;
class TConvertOutputer;
class TExecutableSession;
class TGridDataConverter;
class TOutputer;

//! The line an item leaves in the run's output: rows read, written (with the new and the changed
//! ones of a keyed write), refused, the rows the destination table holds, and what the check
//! after the item found.
QString ItemFiguresLine(qint64 read, qint64 written, qint64 refused, const TVerifyResult &verify);

//! Runs a session: its outputer receives the report lines.
class TSessionExecutor {
public:
    virtual ~TSessionExecutor() = default;
    virtual void SetSession(TExecutableSession *session) { Session = session; }
    virtual bool Execute() = 0;
    virtual void Stop() = 0;
    void SetOutputer(TOutputer *outputer) { Outputer = outputer; }

    TExecutableSession *Session = nullptr;
    TOutputer *Outputer = nullptr;
};

//! Runs every item of a conversion session through the row loop. Failures are contained per
//! item; Stop ends the current item after its current row and starts no further item.
class TConvertSessionExecutor : public TSessionExecutor {
public:
    TConvertSessionExecutor();
    ~TConvertSessionExecutor() override;

    void SetSession(TExecutableSession *session) override;
    //! Runs the whole session; true when no error escaped the run.
    bool Execute() override;
    void Stop() override;
    void SetBatchOutputer(TBatchOutputer *outputer) { BatchOutputer = outputer; }

    std::unique_ptr<TGridDataConverter> Converter;
    TBatchOutputer *BatchOutputer = nullptr;
    int ItemCount = 0;
    int TotalConverted = 0;
    bool Stopped = false;
    //! Items of the last run that failed, were stopped or ended at the error limit.
    int FailedItems = 0;
    //! Rows of the last run that could not be converted (they went to the bad-row file).
    int RefusedRows = 0;
    //! One line per item of the last run that failed or finished only partly: its name and why.
    QStringList FailedItemLines;
    //! Items of the last run whose stored rows differ from the rows sent (or could not be checked).
    int MismatchItems = 0;
    //! What the last run comes to, as the exit code a command-line run of it ends with: 0 every
    //! item whole, 2 an item failed or stopped (or ran is false: an error escaped the run), 4 a
    //! check found a difference, 3 rows were refused.
    int OutcomeCode(bool ran) const { return !ran || FailedItems > 0 ? 2 : MismatchItems > 0 ? 4 : RefusedRows > 0 ? 3 : 0; }
    //! One result per item the last run reached, in order.
    std::vector<TItemResult> Results;
    //! Told each item's result as soon as the item ends.
    std::function<void(const TItemResult &)> OnItemResult;

protected:
    virtual void Convert();

private:
    void DumpSession();
    void Report(const QString &text);
    void ReportFailure(const QString &message, const QString &context);
    void ReportItemStatus(const QString &status);
    //! Records the current item's result (and tells OnItemResult).
    void AddResult(const QString &status, const QString &error, double startTick);
};
