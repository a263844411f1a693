#include "platform/jet/JetIndexBuilder.h"

#include "platform/Error.h"
#include "platform/jet/JetPageFile.h"
#include "platform/jet/JetValueCodec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <queue>
#include <string_view>

using namespace jet;

namespace {

//! Index pages: the bitmap that marks where entries start, and the first entry.
constexpr int EntryBitmapOffset = 0x1B;
constexpr int FirstEntryOffset = 0x1E0;
constexpr int EntrySpace = PageSize - FirstEntryOffset;
//! A leaf entry ends with the row's page (3 bytes) and row number (1 byte).
constexpr int PointerSize = 4;

std::string_view View(const std::vector<uint8_t> &bytes)
{
    return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
}

//! Fills index pages of one level and links them; remembers each page's last entry for the
//! level above.
class TLevelWriter {
public:
    TLevelWriter(TJetPageFile &file, TPageType type, uint32_t tableDefinitionPage, std::vector<uint32_t> &pages)
        : file_(file), type_(type), owner_(tableDefinitionPage), pages_(pages)
    {
    }

    void Add(const uint8_t *entry, int size, const uint8_t *lastLeafEntry, int lastLeafSize)
    {
        if (!open_ || used_ + size > EntrySpace) {
            if (open_) {
                const uint32_t next = file_.Allocate();
                WritePage(next);
                Start(next);
            } else {
                Start(file_.Allocate());
            }
        }
        std::memcpy(page_.data() + FirstEntryOffset + used_, entry, size_t(size));
        used_ += size;
        // Every entry after the first is marked where it starts, and the last one where it ends
        // (the bitmap has room for a mark at the very end of the page).
        page_[EntryBitmapOffset + used_ / 8] |= uint8_t(1u << (used_ % 8));
        last_.assign(lastLeafEntry, lastLeafEntry + lastLeafSize);
    }

    //! Writes the last page; returns the (last entry, page) of every page of this level.
    std::vector<std::pair<std::vector<uint8_t>, uint32_t>> Finish()
    {
        if (!open_)
            Start(file_.Allocate());
        WritePage(0);
        return std::move(parents_);
    }

    bool Empty() const { return !open_ && parents_.empty(); }

private:
    void Start(uint32_t page)
    {
        page_.fill(0);
        prev_ = open_ || !parents_.empty() ? current_ : 0;
        current_ = page;
        pages_.push_back(page);
        used_ = 0;
        open_ = true;
    }

    void WritePage(uint32_t next)
    {
        page_[0] = uint8_t(type_);
        page_[1] = 0x01;
        Put16(page_.data() + 2, uint32_t(EntrySpace - used_));
        Put32(page_.data() + 4, owner_);
        // Jet 4 / ACE index pages: an unused word at 8, the previous and next page of the level
        // at 12 and 16, the tail page at 20 and the length of the shared prefix at 24.
        Put32(page_.data() + 8, 0);
        Put32(page_.data() + 12, prev_);
        Put32(page_.data() + 16, next);
        Put32(page_.data() + 20, 0);
        Put16(page_.data() + 24, 0); // no shared prefix
        file_.Write(current_, page_.data());
        parents_.emplace_back(last_, current_);
        open_ = false;
    }

    TJetPageFile &file_;
    TPageType type_;
    uint32_t owner_;
    std::vector<uint32_t> &pages_;
    std::array<uint8_t, PageSize> page_{};
    bool open_ = false;
    uint32_t current_ = 0;
    uint32_t prev_ = 0;
    int used_ = 0;
    std::vector<uint8_t> last_;
    std::vector<std::pair<std::vector<uint8_t>, uint32_t>> parents_;
};

} // namespace

//! Reads one sorted run back from the spill file, a block at a time.
class TJetIndexBuilder::TRunReader {
public:
    TRunReader(QTemporaryFile &file, qint64 start, qint64 size) : file_(file), pos_(start), end_(start + size) { Next(); }

    bool AtEnd() const { return atEnd_; }
    const std::vector<uint8_t> &Entry() const { return entry_; }

    void Next()
    {
        int size = 0;
        if (!Read(reinterpret_cast<uint8_t *>(&size), 1)) {
            atEnd_ = true;
            return;
        }
        entry_.resize(size_t(size));
        Read(entry_.data(), size);
    }

private:
    bool Read(uint8_t *out, int size)
    {
        for (int i = 0; i < size; ++i) {
            if (bufferPos_ == buffer_.size()) {
                if (pos_ >= end_)
                    return false;
                buffer_.resize(size_t(std::min<qint64>(1 << 16, end_ - pos_)));
                file_.seek(pos_);
                if (file_.read(reinterpret_cast<char *>(buffer_.data()), qint64(buffer_.size())) != qint64(buffer_.size()))
                    throw Error(QStringLiteral("Can not read temporary index file: %1").arg(file_.errorString()));
                pos_ += qint64(buffer_.size());
                bufferPos_ = 0;
            }
            out[i] = buffer_[bufferPos_++];
        }
        return true;
    }

    QTemporaryFile &file_;
    qint64 pos_;
    qint64 end_;
    std::vector<uint8_t> buffer_;
    size_t bufferPos_ = 0;
    std::vector<uint8_t> entry_;
    bool atEnd_ = false;
};

TJetIndexBuilder::TJetIndexBuilder(const TJetTableDef &table, const TJetIndex &index, size_t runBytes)
    : table_(table), index_(index), runBytes_(runBytes)
{
}

TJetIndexBuilder::~TJetIndexBuilder() = default;

void TJetIndexBuilder::Add(const std::vector<TJetValue> &row, TRowPointer where)
{
    entry_.clear();
    for (const TJetIndexColumn &c : index_.Columns)
        AppendIndexKey(table_.Columns[size_t(c.Column)], row[size_t(c.Column)], c.Ascending, entry_);
    const uint32_t page = where >> 8;
    entry_.push_back(uint8_t(page >> 16));
    entry_.push_back(uint8_t(page >> 8));
    entry_.push_back(uint8_t(page));
    entry_.push_back(uint8_t(where & 0xFF));

    offsets_.push_back(uint32_t(arena_.size()));
    arena_.push_back(uint8_t(entry_.size()));
    arena_.insert(arena_.end(), entry_.begin(), entry_.end());
    if (arena_.size() >= runBytes_)
        SpillRun();
}

void TJetIndexBuilder::SortRun()
{
    const uint8_t *base = arena_.data();
    std::sort(offsets_.begin(), offsets_.end(), [base](uint32_t a, uint32_t b) {
        const std::string_view x(reinterpret_cast<const char *>(base + a + 1), base[a]);
        const std::string_view y(reinterpret_cast<const char *>(base + b + 1), base[b]);
        return x < y;
    });
}

void TJetIndexBuilder::SpillRun()
{
    SortRun();
    if (!spill_) {
        spill_ = std::make_unique<QTemporaryFile>();
        if (!spill_->open())
            throw Error(QStringLiteral("Can not create a temporary index file: %1").arg(spill_->errorString()));
    }
    const qint64 start = spill_->size();
    spill_->seek(start);
    // Written in blocks, so that spilling needs no second copy of the run.
    std::vector<uint8_t> block;
    block.reserve(1 << 16);
    qint64 written = 0;
    auto flush = [&]() {
        if (spill_->write(reinterpret_cast<const char *>(block.data()), qint64(block.size())) != qint64(block.size()))
            throw Error(QStringLiteral("Can not write a temporary index file: %1").arg(spill_->errorString()));
        written += qint64(block.size());
        block.clear();
    };
    for (uint32_t offset : offsets_) {
        if (block.size() + 256 > block.capacity())
            flush();
        block.insert(block.end(), arena_.begin() + offset, arena_.begin() + offset + 1 + arena_[offset]);
    }
    flush();
    runs_.emplace_back(start, written);
    arena_.clear();
    offsets_.clear();
}

uint32_t TJetIndexBuilder::Write(TJetPageFile &file, uint32_t tableDefinitionPage)
{
    TLevelWriter leaves(file, TPageType::IndexLeaf, tableDefinitionPage, pages_);
    std::vector<uint8_t> previous;
    bool havePrevious = false;
    const bool unique = index_.Unique || index_.Primary;

    auto push = [&](const std::vector<uint8_t> &entry) {
        if (unique && havePrevious && entry.size() == previous.size() &&
            std::memcmp(entry.data(), previous.data(), entry.size() - PointerSize) == 0) {
            bool hasNull = false;
            size_t pos = 0;
            for (const TJetIndexColumn &c : index_.Columns) {
                const uint8_t flag = entry[pos];
                if (flag == 0x00 || flag == 0xFF) {
                    hasNull = true;
                    ++pos;
                } else {
                    pos += 1 + size_t(FixedSize(table_.Columns[size_t(c.Column)].Type));
                }
            }
            if (!hasNull)
                throw Error(QStringLiteral("Index \"%1\" of table \"%2\" does not allow duplicate values.")
                                .arg(index_.Name, table_.Name));
        }
        leaves.Add(entry.data(), int(entry.size()), entry.data(), int(entry.size()));
        previous = entry;
        havePrevious = true;
    };

    if (runs_.empty()) {
        SortRun();
        std::vector<uint8_t> entry;
        for (uint32_t offset : offsets_) {
            entry.assign(arena_.begin() + offset + 1, arena_.begin() + offset + 1 + arena_[offset]);
            push(entry);
        }
    } else {
        if (!offsets_.empty())
            SpillRun();
        std::vector<std::unique_ptr<TRunReader>> readers;
        for (const auto &[start, size] : runs_)
            readers.push_back(std::make_unique<TRunReader>(*spill_, start, size));
        auto greater = [&](size_t a, size_t b) { return View(readers[b]->Entry()) < View(readers[a]->Entry()); };
        std::priority_queue<size_t, std::vector<size_t>, decltype(greater)> heap(greater);
        for (size_t i = 0; i < readers.size(); ++i)
            if (!readers[i]->AtEnd())
                heap.push(i);
        while (!heap.empty()) {
            const size_t i = heap.top();
            heap.pop();
            push(readers[i]->Entry());
            readers[i]->Next();
            if (!readers[i]->AtEnd())
                heap.push(i);
        }
    }
    arena_ = {};
    offsets_ = {};

    auto level = leaves.Finish();
    // Node entries repeat the last entry of a child page and add the child's page number.
    while (level.size() > 1) {
        TLevelWriter nodes(file, TPageType::IndexNode, tableDefinitionPage, pages_);
        std::vector<uint8_t> entry;
        for (const auto &[last, child] : level) {
            entry = last;
            entry.resize(last.size() + 4);
            Put32BigEndian(entry.data() + last.size(), child);
            nodes.Add(entry.data(), int(entry.size()), last.data(), int(last.size()));
        }
        level = nodes.Finish();
    }
    return level.front().second;
}
