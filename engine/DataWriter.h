#pragma once

#include "engine/LoadVerifier.h"
#include "platform/RttiUtil.h"

#include <QList>
#include <QString>
#include <QStringList>

class TTableStruct;

//! A row that did not reach the destination: its row number in the source and its values as
//! the writer was given them, for the bad-row file.
struct TFailedRow {
    int SourceRow = 0;
    QStringList Values;
};

//! Rows of sample text values of a source, as the writer learns date formats from them.
using TSampleRows = QList<QStringList>;

//! Takes the rows of a run one text value at a time and stores them in the destination.
//! SetValue and Write raise an error when the value or the row cannot be stored.
class TDataWriter : public TObject {
public:
    //! Destination column names in map order.
    virtual QStringList GetFieldNames() const = 0;
    //! Opens the destination for a run.
    virtual void BeforeWork() {}
    //! Closes it after a run.
    virtual void AfterWork() {}
    virtual void BeginRow() {}
    virtual void SetValue(int /*column*/, const QString & /*text*/) {}
    //! The source's row number of the current row, named in error lines (1-based).
    virtual void SetSourceRow(int /*row*/) {}
    //! Stores the current row.
    virtual void Write() {}
    //! Rows are stored in groups, and errors come per group.
    virtual bool IsBatch() const { return false; }
    //! The rows of the last group that were not stored: those that failed, or after a failed
    //! commit or a lost connection every row that was not committed yet.
    virtual QList<TFailedRow> GetFailedRows() const { return {}; }
    //! Rows taken by Write that are not committed yet; they count as written only once they are.
    virtual int UncommittedRows() const { return 0; }
    //! The error lines of the last group.
    virtual QString GetErrorMessages() const { return {}; }
    //! How many rows of the last group failed.
    virtual int GetErrorCount() const { return 0; }
    //! Stores the rows still held back.
    virtual void Flush() {}
    //! The destination as the progress display shows it.
    virtual QString GetDestText() const { return {}; }
    virtual bool NeedsSourceStructure() const { return true; }
    virtual void InitBySourceTableStruct(const TTableStruct & /*description*/) {}
    virtual bool NeedsSourceSample() const { return false; }
    virtual void ReadSourceSample(const TSampleRows & /*rows*/) {}
    //! How much the next run checks of what it stored (set before BeforeWork).
    virtual void SetVerifyLevel(TVerifyLevel level) { VerifyLevel = level; }
    //! After AfterWork: what the destination holds compared with what was sent. A writer whose
    //! destination cannot be read back says so.
    virtual TVerifyResult Verify()
    {
        TVerifyResult result;
        result.Level = VerifyLevel;
        if (VerifyLevel != TVerifyLevel::Off)
            result.Note = QStringLiteral("the destination is not a database table");
        return result;
    }

    TVerifyLevel VerifyLevel = TVerifyLevel::Full;
};
