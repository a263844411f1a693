#pragma once

#include <QString>

class TConvertStatus;

//! Receives the report lines of a run; writes them to the log file when one is named.
class TOutputer {
public:
    virtual ~TOutputer() = default;
    virtual void BindStatus() = 0;
    virtual void Clear() {}
    virtual void WriteLine(const QString &text);

    //! The run's log file; may be empty.
    QString FileName;
};

//! An outputer that also follows the status of the item being converted.
class TConvertOutputer : public TOutputer {
public:
    void SetStatus(TConvertStatus *status) { Status = status; }
    //! Points the status notifications at this outputer.
    void BindStatus() override;

    virtual void OutputError() {}
    virtual void OutputMessage() {}
    virtual void OutputStart() {}
    virtual void OutputFinish() {}
    virtual void OutputProgress() {}

    //! The converter's status (borrowed).
    TConvertStatus *Status = nullptr;
};

//! The command line's outputer: errors, messages and each item's result go to the log file.
class TLogConvertOutputer : public TConvertOutputer {
public:
    void OutputError() override;
    void OutputMessage() override;
    void OutputFinish() override;
};

//! Shows one result per item of a many-item session.
class TBatchOutputer {
public:
    virtual ~TBatchOutputer() = default;
    virtual void BeginItem(const QString &sourceName) = 0;
    virtual void SetItemStatus(const QString &status) = 0;
    virtual void SetItemRows(int rows) = 0;
    virtual void SetDestItem(const QString &destName) = 0;
    virtual void BeginBatch() = 0;
    virtual void SetItemTotal(int count) = 0;
    virtual void EndBatch(int totalRows) = 0;
    virtual void ShowBatchMessage(const QString &text) = 0;
};
