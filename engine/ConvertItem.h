#pragma once

#include "engine/DataWriter.h"

#include <QString>
#include <memory>

class TBadFileCreator;
class TDataReader;
class TPartRowDataReader;
class TTableStruct;

//! What the row loop asks of the options of the current source item.
class TItemSourceOptions {
public:
    virtual ~TItemSourceOptions() = default;
    virtual void PrepareConvert() = 0;
    //! The reader of the item (owned by the options).
    virtual TDataReader *DataReader() = 0;
    //! The item as the report names it ("DB: …, Table: …" or the query text).
    virtual QString GetLongName() const = 0;
    //! The description of the source table, or none.
    virtual const TTableStruct *GetTableStruct() const = 0;
    //! Up to ten rows of the source, for writers that learn date formats from them.
    virtual TSampleRows GetSampleRows() = 0;
    virtual int SelectedColumnCount() const = 0;
    virtual int OriginColumnCount() const = 0;
    virtual QString GetDescription() const = 0;
};

//! What the row loop asks of the options of the current destination item.
class TItemDestOptions {
public:
    virtual ~TItemDestOptions() = default;
    //! Creates or checks the destination table.
    virtual void PrepareConvert() = 0;
    //! The writer of the item (owned by the options).
    virtual TDataWriter *DataWriter() = 0;
    //! False when the destination only creates the table structure.
    virtual bool WritesRows() const = 0;
    virtual QString GetDescription() const = 0;
};

//! The item about to be converted, refilled by the session before each item.
class TConvertItem {
public:
    TConvertItem();
    ~TConvertItem();

    //! Takes the reader and writer from the options, applies the row window, shows the writer
    //! the source's structure and sample.
    void Prepare();
    //! Sets up the bad-row file and checks that the writer has a column for each read one.
    void DoAfterDataReaderOpen();
    //! The first item of a shared destination, or a destination of its own.
    bool OpensDestination() const { return !DestShared || DestFirst; }
    //! The last item of a shared destination, or a destination of its own.
    bool ClosesDestination() const { return !DestShared || DestLast; }

    QString DestType;
    TItemSourceOptions *SourceOptions = nullptr;
    TItemDestOptions *DestOptions = nullptr;
    //! Row selection: "All" or "Part" with SkipRows and LoadRows.
    QString LoadRowsType;
    int LoadRows = 0;
    int SkipRows = 0;
    //! Failed rows after which an item stops; 0 is no limit.
    int ErrorsToAllow = 0;
    //! What is checked of the stored rows after the item.
    TVerifyLevel Verify = TVerifyLevel::Full;
    bool IsMultiItem = false;
    //! All items of a many-to-one session write through one destination.
    bool DestShared = false;
    bool DestFirst = false;
    bool DestLast = false;

    //! The reader of this item, possibly the row window over the source's reader.
    TDataReader *DataReader = nullptr;
    //! The writer; stays the previous item's for the later items of a shared destination.
    TDataWriter *DataWriter = nullptr;
    std::unique_ptr<TBadFileCreator> BadFileCreator;

private:
    std::unique_ptr<TPartRowDataReader> rowWindow_;
};
