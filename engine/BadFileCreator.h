#pragma once

#include "platform/RttiUtil.h"

#include <QString>
#include <memory>

class TDataReader;
class TTxtWriter;

//! The bad-row file of one item: a CSV file (UTF-8 with BOM) of the rows that failed, opened
//! on the first failed row and removed again when no row went into it. Its own failures go to
//! the log and never stop the run.
class TBadFileCreator : public TObject {
public:
    TBadFileCreator();
    ~TBadFileCreator() override;

    //! Takes the path and the columns of the item's (opened) reader.
    void Setup(TDataReader *reader);
    void StartCreate() { HasRows = false; }
    //! Writes the reader's current row.
    void WriteRow();
    //! Appends the literal value lists of a failed batch group.
    void AppendText(const QString &text);
    //! Closes the file; deletes it when no row was written.
    void Finish();

    QString Path;
    bool HasRows = false;
    bool FileOpen = false;
    TDataReader *Reader = nullptr;
    std::unique_ptr<TTxtWriter> Writer;
    int ColumnCount = 0;

private:
    void NewWriter();
};
