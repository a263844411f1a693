#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TBatchOutputer;
class TConvertOutputer;
class TExecutableSession;
class TGridDataConverter;
class TOutputer;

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

protected:
    virtual void Convert();

private:
    void DumpSession();
    void Report(const QString &text);
    void ReportFailure(const QString &message, const QString &context);
    void ReportItemStatus(const QString &status);
};
