#pragma once

#include <cstdint>

//! Facts of the Jet 4 / ACE 12 page layout that several writers share.
namespace jet {

//! Both formats use 4 KB pages.
constexpr int PageSize = 4096;

//! The first byte of every page says what the page holds.
enum class TPageType : uint8_t {
    Header = 0x00,
    Data = 0x01,
    TableDefinition = 0x02,
    IndexNode = 0x03,
    IndexLeaf = 0x04,
    UsageBitmap = 0x05,
};

//! Data pages: page type, a constant 1, free space, owner (table definition page or "LVAL"),
//! four unused bytes, row count, then one 2-byte row offset per row.
constexpr int DataPageHeaderSize = 14;
//! A row number is one byte in every row pointer.
constexpr int MaxRowsPerPage = 255;
//! What an index entry and a usage map record may point to: page number << 8 | row.
using TRowPointer = uint32_t;

inline void Put16(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

inline void Put32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

//! Index pages keep page numbers most significant byte first, so that keys sort as bytes.
inline void Put32BigEndian(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

} // namespace jet
