#pragma once

#include "platform/RttiUtil.h"

#include <QString>
#include <QStringList>
#include <memory>

class TDataReader;
class TTxtWriter;

//! The bad-row file of one item: a CSV file (UTF-8 with BOM) of the rows that failed, one line
//! per row with every value quoted and kept whole (line breaks included), so that the rows can
//! be loaded again. Opened on the first failed row and removed again when no row went into it.
//! A row that cannot be written to it (a full disk) is cut off whole and no later row goes in;
//! the converter names the rows it could not keep, since a bad-row file that misses rows would
//! lose them without a word.
class TBadFileCreator : public TObject {
public:
    TBadFileCreator();
    ~TBadFileCreator() override;

    //! Takes the path and the columns of the item's (opened) reader.
    void Setup(TDataReader *reader);
    void StartCreate() { HasRows = false; }
    //! Writes the reader's current row.
    void WriteRow();
    //! Writes a row given by its values (a row of a group that the destination refused). Fails,
    //! leaving no part of the row in the file, when the file cannot take it or failed before.
    void WriteValues(const QStringList &values);
    //! Closes the file after the rows; fails when what was written cannot be kept.
    void Close();
    //! Closes the file (errors only logged) and deletes it when this run created it and wrote
    //! no row into it.
    void Finish();

    QString Path;
    bool HasRows = false;
    //! A row could not be written; FailReason says why (the file, the system's reason).
    bool Failed = false;
    QString FailReason;
    bool FileOpen = false;
    TDataReader *Reader = nullptr;
    std::unique_ptr<TTxtWriter> Writer;
    int ColumnCount = 0;

private:
    void Open();

    //! This run created the file at Path (so it may remove it again).
    bool created_ = false;
};
