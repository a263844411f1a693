#pragma once

#include "engine/IterativeConverter.h"

#include <QList>
#include <exception>

class TBadFileCreator;
class TConvertItem;
class TDataReader;
class TDataWriter;

//! The row loop between a data reader and a data writer: copies every value as text,
//! records failed rows in the bad-row file, and honours the error limit and the row window.
class TGridDataConverter : public TIterativeConverter {
public:
    explicit TGridDataConverter(TConvertItem *item = nullptr) : Item(item) {}

    //! The session's item, refilled before each Execute (borrowed).
    TConvertItem *Item;
    int FieldCount = 0;

protected:
    void Init() override;
    void StartConvert() override;
    void FinishRows() override;
    void EndConvert() override;
    void CloseAll() override;
    bool ShouldSkip() override;
    bool HasNext() override;
    void Next() override;
    void ConvertOneRecord() override;
    bool IsTotalUnknown() const override;
    void CalcTotalRows() override;
    int CurrentIndex() const override;
    int UncommittedRows() const override;

private:
    void RecordError(const QString &message);
    void RecordRowError(const QString &text, const QString &message);
    void DoReadError(const QString &message);
    void DoSetValueError(const QString &message, int column, const QString &value);
    void DoWriteError(const QString &message);
    //! Counts and keeps the rows a failed commit or a lost connection left unstored; the error
    //! itself ends the item and is reported once by the caller.
    void DoItemFailure(bool pastEnd);
    //! Puts a refused row into the bad-row file (values, or the reader's current row when
    //! nullptr); when the file cannot take it, the row is counted as lost and the item stops.
    void KeepRow(int sourceRow, const QStringList *values);
    //! After the destination is closed: the check of what it holds; a mismatch is an error.
    void VerifyDestination();
    //! Once per item: the bad-row file's failure and every lost row by its number in the source.
    void ReportLostRows();

    TDataReader *reader_ = nullptr;
    TDataWriter *writer_ = nullptr;
    TBadFileCreator *badFile_ = nullptr;
    //! Refused rows (numbered as in the source) that the bad-row file could not take.
    QList<int> lostRows_;
    bool lostReported_ = false;
    //! Row errors of this item so far, listed or not.
    int reportedRowErrors_ = 0;
};
