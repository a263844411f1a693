/*
 * Packs rows into fixed-size data pages. AddRow copies each row just below the previous one and
 * records its offset in a two-byte slot after the header. When a row does not fit, it writes the
 * current page and takes a new page number from the file. Flush stamps the header and writes the
 * open page. WriteSingleRowPage builds a one-row page at a given page number.
 */
#include "platform/jet/JetDataPageWriter.h"

#include "platform/jet/JetPageFile.h"

#include <cstring>

using namespace jet;

namespace {

void WriteDataPageHeader(uint8_t *page, uint32_t owner, int rows, int rowStart)
{
    page[0] = uint8_t(TPageType::Data);
    page[1] = 0x01;
    // Free space is the gap between the end of the slot table (two bytes per row after the header)
    // and the lowest row.
    const int freeSpace = rowStart - DataPageHeaderSize - 2 * rows;
    Put16(page + 2, uint32_t(freeSpace));
    Put32(page + 4, owner);
    Put32(page + 8, 0);
    Put16(page + 12, uint32_t(rows));
}

} // namespace

TJetDataPageWriter::TJetDataPageWriter(TJetPageFile &file, uint32_t owner) : file_(file), owner_(owner) {}

int TJetDataPageWriter::RoomOnCurrentPage() const
{
    if (!open_ || rows_ >= MaxRowsPerPage)
        return 0;
    // rows_ + 1 also reserves the two-byte slot of the row being added, so the result is what the
    // row's own bytes may use.
    return rowStart_ - DataPageHeaderSize - 2 * (rows_ + 1);
}

TRowPointer TJetDataPageWriter::AddRow(const uint8_t *data, int size)
{
    if (RoomOnCurrentPage() < size) {
        Flush();
        StartPage();
    }
    rowStart_ -= size;
    std::memcpy(page_.data() + rowStart_, data, size_t(size));
    Put16(page_.data() + DataPageHeaderSize + 2 * rows_, uint32_t(rowStart_));
    // The pointer holds the page number above the low byte and the row's slot index in the low
    // byte; with this shift, a page can number at most 256 slots.
    const TRowPointer where = (pageNumber_ << 8) | uint32_t(rows_);
    ++rows_;
    return where;
}

void TJetDataPageWriter::StartPage()
{
    page_.fill(0);
    pageNumber_ = file_.Allocate();
    pages_.push_back(pageNumber_);
    rows_ = 0;
    rowStart_ = PageSize;
    open_ = true;
}

void TJetDataPageWriter::Flush()
{
    if (!open_)
        return;
    WriteDataPageHeader(page_.data(), owner_, rows_, rowStart_);
    file_.Write(pageNumber_, page_.data());
    open_ = false;
}

void WriteSingleRowPage(TJetPageFile &file, uint32_t page, uint32_t owner, const uint8_t *data, int size)
{
    std::array<uint8_t, PageSize> buffer{};
    // The single row sits at the very end of the page, and its offset goes in the first slot.
    const int rowStart = PageSize - size;
    std::memcpy(buffer.data() + rowStart, data, size_t(size));
    Put16(buffer.data() + DataPageHeaderSize, uint32_t(rowStart));
    WriteDataPageHeader(buffer.data(), owner, 1, rowStart);
    file.Write(page, buffer.data());
}
