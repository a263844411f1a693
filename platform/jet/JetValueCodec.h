#pragma once

#include "platform/jet/JetTypes.h"

#include <cstdint>
#include <vector>

//! How values are laid out in rows and index keys.
namespace jet {

//! Bytes a fixed-length column takes in a row (0 for Boolean, whose value lives in the null mask).
int FixedSize(TJetColumnType type);
//! True for types stored in the variable part of a row.
bool IsVariable(TJetColumnType type);
//! True for Memo and OLE Object, whose values may live on long value pages.
bool IsLongValue(TJetColumnType type);

//! Text as the format stores it: UTF-16LE, or, when compress is set and it is shorter, the
//! compressed form (0xFF 0xFE, then one byte per character below U+0100, a 0x00 byte switching
//! to and from two-byte characters).
void EncodeText(const QString &text, bool compress, std::vector<uint8_t> &out);
//! Little-endian 16- and 32-bit numbers, as every structure of the file keeps them.
void Append16(std::vector<uint8_t> &out, uint32_t v);
void Append32(std::vector<uint8_t> &out, uint32_t v);
//! A name as table definitions and property blocks keep it: its byte length, then UCS-2 text.
void AppendName(std::vector<uint8_t> &out, const QString &name);

//! Writes a fixed-length value into its place in a row (FixedSize(type) bytes).
void EncodeFixed(const TJetColumn &column, const TJetValue &value, uint8_t *out);

//! The 42 stored bytes of a Date/Time Extended value (QDateTime, or ISO text with up to seven
//! fraction digits).
QByteArray DateTimeExtendedBytes(const TJetValue &value);
//! A calculated column's stored form of a result: a header, the result, a trailer.
std::vector<uint8_t> WrapCalculated(const std::vector<uint8_t> &result);
//! Bytes a calculated column's header and trailer add to its result.
constexpr int CalculatedOverhead = 23;
//! The length a calculated column of a fixed-size result type declares, whatever the type.
constexpr int CalculatedFixedSize = 39;
//! A calculated Decimal result as Access keeps it inside the wrapper: the length of what follows
//! (2 bytes), the scale, a sign byte (0x80 when negative), then the unscaled magnitude in 12
//! bytes: its high 32 bits, then its low 64 bits, each little-endian.
void EncodeCalculatedDecimal(const TJetColumn &column, const TJetDecimal &value, std::vector<uint8_t> &out);

//! True when the writer can build index keys for the type.
bool IsIndexable(TJetColumnType type);
//! Appends a column's part of an index key: a flag byte (0x7F ascending, 0x80 descending,
//! 0x00/0xFF for NULL) and the value's bytes in an order that sorts as bytes.
void AppendIndexKey(const TJetColumn &column, const TJetValue &value, bool ascending, std::vector<uint8_t> &out);

} // namespace jet
