#pragma once

#include "platform/jet/JetTypes.h"

#include <QStringList>

#include <cstdint>

//! The short text forms of table descriptions and values that mkaccess and tests use.
namespace jet::description {

//! Parses a table description: columns separated by ",", each "Name:Type" with optional
//! ":notnull", ":pk" (primary key, in the order given), ":index" (non-unique) and ":unique".
//! Types: boolean, byte, integer, long, autonumber, currency, single, double, datetime,
//! text(n), memo, ole, binary(n), guid, decimal(p,s), datetimeextended; in .accdb files also
//! multi(TYPE) (a multi-valued column of that type), attachment, and history(MEMO) (the version
//! history of the table's Memo column MEMO). An Error names what is wrong.
TJetTableDef ParseTableDescription(const QString &name, const QString &columns);

//! Converts a text value to a column's value. Empty text is "" for Text and Memo and NULL for
//! the other types; null says "no value at all" (an empty unquoted field of a delimited file).
//! Formats: booleans true/false/yes/no/1/0/-1; numbers with "." as the decimal point; dates
//! "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss"; Binary and OLE as hexadecimal digits; GUIDs with or
//! without braces. A complex column takes its entries separated by ";": the values, the file
//! names (each file holding its name), or the texts from the oldest to the newest.
TJetValue ParseValue(const TJetColumn &column, const QString &text, bool null);

//! Splits one line of a delimited file: fields may be quoted with '"' (a doubled quote inside
//! stands for one); returns for each field whether it was an empty unquoted field.
QStringList SplitDelimited(const QString &line, QChar delimiter, std::vector<bool> *unquotedEmpty);

//! A value for row r of a column of a described table, in the spirit of the sample table:
//! unique columns get distinct values, the others cycle through awkward cases and NULLs.
TJetValue GeneratedValue(const TJetColumn &column, bool unique, int64_t row);

} // namespace jet::description
