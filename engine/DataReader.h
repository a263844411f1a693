#pragma once

#include "platform/RttiUtil.h"

#include <QString>

//! A source seen as a grid of text values: rows by a 1-based index, columns by a 0-based one.
//! An SQL NULL reads as the empty text.
class TDataReader : public TObject {
public:
    //! The 1-based index of the current row.
    virtual int CurrentIndex() const { return RowIndex; }
    //! " Row " + the current index, for error lines.
    virtual QString GetPosition() const;
    virtual bool GetHasHeader() const { return HasHeader; }
    virtual QString GetDescription() const;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void Reopen() { Open(); }
    virtual void OpenFirst(int /*rows*/) { Open(); }
    //! Moves forward to row index (never backwards).
    virtual void GotoIndex(int index) = 0;
    //! True while the reader stands on a row.
    virtual bool HasNext() = 0;
    virtual void Next() = 0;
    virtual QString GetFieldName(int column) const = 0;
    virtual QString GetValue(int column) = 0;
    virtual QString FilteredValue(int column) { return GetValue(column); }
    //! Rows the source delivers; -1 when counting failed.
    virtual int RecordCount() const = 0;
    virtual int FieldCount() const = 0;
    virtual bool IsCountUnknown() const { return false; }
    virtual QString GetSourceText() const = 0;
    //! Where the failed rows of this source are kept.
    virtual QString GetBadFileName() const = 0;

    bool HasHeader = false;
    int RowIndex = 0;
};
