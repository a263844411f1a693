#pragma once

#include "platform/jet/JetFormat.h"

#include <array>
#include <cstdint>
#include <vector>

class TJetPageFile;

//! Fills data pages with rows, one page at a time, and writes each page when the next row
//! does not fit. Rows are stored from the end of the page towards its header, the first row
//! last, so that every row ends where the one before it starts.
class TJetDataPageWriter {
public:
    //! Marker that long value pages carry in place of the owning table's page.
    static constexpr uint32_t LongValueOwner = 0x4C41564C; // "LVAL"

    //! Rows belong to the table whose definition is on page owner (or LongValueOwner).
    TJetDataPageWriter(TJetPageFile &file, uint32_t owner);

    //! Largest row a page can take.
    static constexpr int MaxRowSize = jet::PageSize - jet::DataPageHeaderSize - 2;

    //! Stores a row and says where it is. The row must not be longer than MaxRowSize.
    jet::TRowPointer AddRow(const uint8_t *data, int size);
    //! Bytes a row may have and still go on the current page (0 when no page is open).
    int RoomOnCurrentPage() const;
    //! Writes the page that is being filled, if any.
    void Flush();
    //! Every page this writer has used, in the order they were started.
    const std::vector<uint32_t> &Pages() const { return pages_; }

private:
    void StartPage();

    TJetPageFile &file_;
    uint32_t owner_;
    std::array<uint8_t, jet::PageSize> page_{};
    uint32_t pageNumber_ = 0;
    bool open_ = false;
    int rows_ = 0;
    //! Offset of the lowest row on the page.
    int rowStart_ = jet::PageSize;
    std::vector<uint32_t> pages_;
};

//! Writes a page that holds one row only (used for the chained pieces of a long value).
void WriteSingleRowPage(TJetPageFile &file, uint32_t page, uint32_t owner, const uint8_t *data, int size);
