#pragma once

#include "engine/DataReader.h"
#include "platform/data/FieldType.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class TConnection;
class TDBHelper;
class TQuery;
class TScript;

//! The process-wide size of a read round trip, as configured at start.
class TDBReadSettings : public TObject {
public:
    //! Rows fetched per round trip: 1 to 65535, else 50.
    static int ReadBufferRows();
};

//! A reader of a database table or query; the source options set what it reads.
class TDBReader : public TDataReader {
public:
    int RecordCount() const override { return TotalRows; }
    int FieldCount() const override { return int(FieldNames.size()); }
    QString GetFieldName(int column) const override { return FieldNames.value(column); }
    //! "From Table: schema.table", or "From Query: " and the statement (shortened past 256 characters).
    QString GetSourceText() const override;
    //! <documents>/Ferrymark/<table in lower case>_bad.csv, made a safe file name in that folder.
    QString GetBadFileName() const override;

    //! "Table" or "Query".
    QString ReaderKind = QStringLiteral("Table");
    QString SelectSql;
    QString SchemaName;
    QString TableName;
    int TotalRows = 0;
    QStringList FieldNames;
};

//! Reads through a query of the source connection and gives every value as text: binary as
//! upper-case hex, dates and times as ISO text, numbers in their exact decimal form.
class TUniDBReader : public TDBReader {
public:
    TUniDBReader();
    ~TUniDBReader() override;

    void Open() override;
    void Close() override;
    void OpenFirst(int rows) override;
    void GotoIndex(int index) override;
    bool HasNext() override;
    void Next() override;
    QString GetValue(int column) override;

    void SetFetchRows(int rows) { fetchRows_ = rows; }
    int GetFetchRows() const { return fetchRows_; }
    void CalcRecordCount();
    void SetConnection(TConnection *connection);
    TQuery *Query() const { return query_.get(); }

private:
    //! How a column's values turn into text, decided once per open.
    enum class TTextForm : std::uint8_t { Plain, Hex, Date, Time, DateTime, TimeStamp, TimeStampOffset };
    void NewQuery();
    void AfterOpen();

    TConnection *connection_ = nullptr;
    std::unique_ptr<TQuery> query_;
    std::unique_ptr<TScript> script_;
    //! The dialect of the source connection's kind.
    std::unique_ptr<TDBHelper> helper_;
    int fetchRows_ = 50;
    std::vector<TTextForm> forms_;
    //! Per column: the fraction digits of a time stamp field's text (0: as many as needed).
    std::vector<int> fractionDigits_;
};

//! The text form of a date and time value by field type ("yyyy-mm-dd", "hh:nn:ss", …). A time
//! stamp gets fractionDigits digits of fraction when 1 to 9, else those it needs.
QString IsoDateTimeText(const class TValue &value, TFieldType type, int fractionDigits = 0);
