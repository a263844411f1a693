#pragma once

#include "platform/jet/JetTypes.h"

#include <cstdint>
#include <vector>

class TJetDatabase;

//! A table with a column of every supported type and rows whose values are a pure function of
//! (row, column), so that tests elsewhere can write it and know exactly what to read back. The
//! values cover the awkward cases: NULLs, non-ASCII text (accents, CJK, emoji), quotes, line
//! breaks, empty text, Memo values over 64 KB, OLE values of a few bytes and of 1 MB, dates
//! before 1900, after 2100 and at midnight, extreme Currency and Decimal values.
namespace jet::sample {

//! Positions of the columns in SampleColumns().
enum TSampleColumn : int {
    Id,         //!< Long Integer AutoNumber, the primary key: row + 1
    Flag,       //!< Boolean (never NULL)
    ByteValue,  //!< Byte
    Short,      //!< Integer
    Long,       //!< Long Integer
    Money,      //!< Currency
    Real,       //!< Single
    Float,      //!< Double
    When,       //!< Date/Time
    Name,       //!< Text(50), required
    Note,       //!< Text(255) with Unicode compression
    Story,      //!< Memo
    Picture,    //!< OLE Object
    Raw,        //!< Binary(32)
    Guid,       //!< Replication ID
    Amount,     //!< Decimal(28, 6)
    ColumnCount
};

//! Every column of the sample table, in TSampleColumn order.
std::vector<TJetColumn> SampleColumns();
//! The sample table: the given columns (all when empty), a primary key "PrimaryKey" on Id and
//! an index "WhenLong" on (When, Long) when those columns are present.
TJetTableDef SampleTableDefinition(const QString &name, const std::vector<int> &columns = {});
//! The value of a sample column in a row (rows count from 0).
TJetValue SampleValue(int64_t row, int column);
//! Creates the table and writes rows 0..rows-1; returns after the table is complete.
void WriteSampleTable(TJetDatabase &database, const QString &name, int64_t rows, const std::vector<int> &columns = {});

} // namespace jet::sample
