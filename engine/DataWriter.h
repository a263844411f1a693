#pragma once

#include "platform/RttiUtil.h"

#include <QList>
#include <QString>
#include <QStringList>

class TTableStruct;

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
    //! Stores the current row.
    virtual void Write() {}
    //! Rows are stored in groups, and errors come per group.
    virtual bool IsBatch() const { return false; }
    //! The failed rows of the last group as literal value lists.
    virtual QString GetFailedRowsText() const { return {}; }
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
};
