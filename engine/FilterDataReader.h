#pragma once

#include "engine/DataReader.h"

#include <QStringList>
#include <memory>

//! A reader that narrows another one (borrowed, not owned); everything else goes to it.
class TFilterDataReader : public TDataReader {
public:
    explicit TFilterDataReader(TDataReader *inner) : Inner(inner) {}

    int CurrentIndex() const override { return Inner->CurrentIndex(); }
    QString GetPosition() const override { return Inner->GetPosition(); }
    bool GetHasHeader() const override { return Inner->GetHasHeader(); }
    QString GetDescription() const override;
    void Open() override { Inner->Open(); }
    void Close() override { Inner->Close(); }
    void GotoIndex(int index) override { Inner->GotoIndex(index); }
    bool HasNext() override { return Inner->HasNext(); }
    void Next() override { Inner->Next(); }
    QString GetFieldName(int column) const override { return Inner->GetFieldName(column); }
    QString GetValue(int column) override { return Inner->GetValue(column); }
    QString FilteredValue(int column) override { return Inner->FilteredValue(column); }
    int RecordCount() const override { return Inner->RecordCount(); }
    int FieldCount() const override { return Inner->FieldCount(); }
    QString GetSourceText() const override { return Inner->GetSourceText(); }
    QString GetBadFileName() const override { return Inner->GetBadFileName(); }

    TDataReader *Inner;
};

//! Shows some columns of the inner reader, by their positions; position -1 is an empty column.
class TPartColumnDataReader : public TFilterDataReader {
public:
    TPartColumnDataReader(TDataReader *inner, const QStringList *columnMap);

    int FieldCount() const override { return static_cast<int>(ColumnMap->size()); }
    QString GetFieldName(int column) const override;
    QString GetValue(int column) override;
    QString FilteredValue(int column) override;

    //! Decimal column positions of the inner reader (borrowed).
    const QStringList *ColumnMap;

private:
    int InnerColumn(int column) const;
};

//! A window of the inner reader's rows: row StartRow of the inner reader becomes row 1 and at
//! most MaxRows rows are counted. The row loop ends the window through RecordCount.
class TPartRowDataReader : public TFilterDataReader {
public:
    TPartRowDataReader(TDataReader *inner, int startRow, int maxRows)
        : TFilterDataReader(inner), StartRow(startRow), MaxRows(maxRows) {}

    int CurrentIndex() const override { return Inner->CurrentIndex() - StartRow + 1; }
    void GotoIndex(int index) override { Inner->GotoIndex(index + StartRow - 1); }
    int RecordCount() const override;

    int StartRow;
    int MaxRows;
};

//! Hands out a part-column reader, keeping (owning) the last one it made.
class TPartColumnDataReaderAdapter : public TObject {
public:
    TDataReader *GetReader(TDataReader *inner, const QStringList *columnMap);

    std::unique_ptr<TPartColumnDataReader> Reader;
};
