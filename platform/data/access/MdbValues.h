#pragma once

#include "platform/data/FieldType.h"
#include "platform/data/Value.h"

#include <QByteArray>
#include <QString>
#include <mdbtools.h>

// Values are decoded from the row bytes directly: libmdb's own text forms round floats, drop
// the seconds of some date formats, follow the locale and cut memos at the bind size, so none of
// them is used here.

//! The type code of Access 2019's "Date/Time Extended" (100 ns, years 1 to 9999).
constexpr int kAccessDateTimeExtended = 0x14;
//! The type code of Access 2016's "Large Number": a 64-bit signed integer.
constexpr int kAccessLargeNumber = 0x13;

//! The catalogue type name of a column as the Access catalogue reports it ("VARCHAR", "COUNTER");
//! a kind this reader does not know is "LONGBINARY" (its bytes are copied as they are).
QString AccessTypeName(const MdbColumn &column);
//! The catalogue type name of a query result column of that field type, as a table column of
//! the same kind is named.
QString AccessTypeName(TFieldType type);
//! Whether the reader knows how to decode the column's kind.
bool IsKnownAccessType(const MdbColumn &column);
//! A Date/Time Extended value; false when the bytes are not one.
bool DecodeDateTimeExtended(const unsigned char *bytes, int size, TTimeStamp &stamp);
//! The field type a query reports for a column.
TFieldType AccessFieldType(const MdbColumn &column, bool useUnicode);
//! Decimals of a column: a Numeric column's scale, the seven fraction digits of a Date/Time
//! Extended column, else 0.
int AccessColumnScale(const MdbColumn &column);
//! Digits and decimals of a Numeric column. libmdb 1.0 stores them in its fields the other way
//! round (col_scale holds the precision), as its own schema export shows: Numeric (18, 0).
inline int NumericPrecision(const MdbColumn &column) { return column.col_scale; }
inline int NumericScale(const MdbColumn &column) { return column.col_prec; }
//! Characters of a text column, bytes of a binary one, the storage size of the others.
int AccessColumnLength(const MdbColumn &column, bool jet3);

//! Decodes one field of a cracked row into value. For memo and OLE values it follows the
//! long-value pages through the handle's second page buffer, leaving the row page in place.
//! fileSize bounds the length and the chain of a long value. A calculated column's result is
//! unwrapped first.
void DecodeMdbValue(MdbHandle *mdb, const MdbColumn &column, const MdbField &field, TValue &value, qint64 fileSize,
                    bool calculated = false);

//! Text as stored in a row or memo: Jet 4 UCS-2 (optionally compressed) or Jet 3 code page.
QString DecodeMdbText(MdbHandle *mdb, const unsigned char *bytes, int size);
//! The bytes of a memo or OLE value whose 12-byte header starts at data; fails on broken links,
//! on a chain that comes back to a row it passed, and on a length beyond the file's size.
QByteArray ReadMdbLongValue(MdbHandle *mdb, const unsigned char *data, int size, qint64 fileSize);
//! An Access day number (platform/AccessDate.h) as a time stamp, to the millisecond; all zero
//! outside the years Access holds.
TTimeStamp MdbDateToStamp(double days);
