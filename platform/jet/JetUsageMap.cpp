#include "platform/jet/JetUsageMap.h"

#include "platform/jet/JetFormat.h"
#include "platform/jet/JetPageFile.h"

#include <algorithm>
#include <array>

using namespace jet;

namespace {

//! Bytes of bitmap an inline map carries.
constexpr uint32_t InlineBitmapBytes = 64;
//! Pages one bitmap page covers (the page's first 4 bytes are its header).
constexpr uint32_t PagesPerBitmapPage = (PageSize - 4) * 8;

} // namespace

std::vector<uint8_t> BuildUsageMap(TJetPageFile &file, std::vector<uint32_t> pages)
{
    std::sort(pages.begin(), pages.end());
    const uint32_t first = pages.empty() ? 0 : pages.front();
    const uint32_t last = pages.empty() ? 0 : pages.back();

    if (last - first < InlineBitmapBytes * 8) {
        std::vector<uint8_t> map(5 + InlineBitmapBytes, 0);
        map[0] = 0x00;
        Put32(map.data() + 1, first);
        for (uint32_t page : pages) {
            const uint32_t bit = page - first;
            map[5 + bit / 8] |= uint8_t(1u << (bit % 8));
        }
        return map;
    }

    // Each bitmap page covers a fixed range of page numbers counted from page 0.
    const uint32_t bitmapPages = last / PagesPerBitmapPage + 1;
    std::vector<uint8_t> map(1 + 4 * bitmapPages, 0);
    map[0] = 0x01;
    size_t next = 0;
    for (uint32_t i = 0; i < bitmapPages; ++i) {
        const uint32_t rangeStart = i * PagesPerBitmapPage;
        const uint32_t rangeEnd = rangeStart + PagesPerBitmapPage;
        if (next >= pages.size() || pages[next] >= rangeEnd)
            continue;
        std::array<uint8_t, PageSize> bitmap{};
        bitmap[0] = uint8_t(TPageType::UsageBitmap);
        bitmap[1] = 0x01;
        for (; next < pages.size() && pages[next] < rangeEnd; ++next) {
            const uint32_t bit = pages[next] - rangeStart;
            bitmap[4 + bit / 8] |= uint8_t(1u << (bit % 8));
        }
        const uint32_t bitmapPage = file.Allocate();
        file.Write(bitmapPage, bitmap.data());
        Put32(map.data() + 1 + 4 * i, bitmapPage);
    }
    return map;
}
