#include "platform/data/access/AccessTableCursor.h"

#include "platform/Error.h"
#include "platform/data/access/MdbValues.h"

namespace {

// Row pointer flags on a data page.
constexpr int kDeletedRow = 0x4000;
constexpr int kOffsetMask = 0x1fff;

} // namespace

TAccessTableCursor::TAccessTableCursor(std::unique_ptr<TMdbFile> handle, const QString &tableName, std::vector<int> columns,
                                       RowFilter filter, qint64 limit, bool useUnicode)
    : handle_(std::move(handle)), columns_(std::move(columns)), filter_(std::move(filter)), limit_(limit),
      useUnicode_(useUnicode), tableName_(tableName)
{
    MdbCatalogEntry *entry = handle_->FindObject(tableName, MDB_TABLE);
    if (!entry)
        throw Error(QStringLiteral("Table %1 not found in %2").arg(tableName, handle_->Path()));
    table_ = std::make_unique<TMdbTable>(entry, false);
    MdbTableDef *def = table_->Def();
    mdb_rewind_table(def);
    cracked_.resize(def->num_cols);
    crackedIndex_.assign(def->num_cols, -1);
    values_.resize(def->num_cols);
    for (unsigned i = 0; i < def->num_cols; ++i)
        allColumns_.push_back(int(i));
}

TAccessTableCursor::~TAccessTableCursor() = default;

void TAccessTableCursor::DescribeFields(TFields &fields)
{
    const bool jet3 = handle_->IsJet3();
    for (const int index : columns_) {
        const MdbColumn &column = *table_->Column(unsigned(index));
        const TFieldType type = AccessFieldType(column, useUnicode_);
        int size = AccessColumnLength(column, jet3);
        fields.Add(std::make_unique<TField>(QString::fromUtf8(column.name), type, size,
                                            column.col_type == MDB_NUMERIC ? NumericPrecision(column) : 0,
                                            column.col_type == MDB_NUMERIC ? NumericScale(column) : 0));
    }
}

bool TAccessTableCursor::NextRow()
{
    MdbTableDef *def = table_->Def();
    MdbHandle *mdb = handle_->Handle();
    while (!finished_) {
        if (!pageLoaded_) {
            if (!mdb_read_next_dpg(def)) {
                finished_ = true;
                return false;
            }
            pageLoaded_ = true;
            nextRow_ = 0;
            rowsOnPage_ = mdb_get_int16(mdb->pg_buf, mdb->fmt->row_count_offset);
        }
        if (nextRow_ >= rowsOnPage_) {
            pageLoaded_ = false;
            continue;
        }
        const int row = nextRow_++;
        int start = 0;
        size_t length = 0;
        if (mdb_find_row(mdb, row, &start, &length) == -1 || length == 0)
            continue;
        if (start & kDeletedRow)
            continue;
        start &= kOffsetMask;
        const int fields = mdb_crack_row(def, start, length, cracked_.data());
        if (fields < 0)
            continue;
        std::fill(crackedIndex_.begin(), crackedIndex_.end(), -1);
        for (int i = 0; i < fields && i < int(cracked_.size()); ++i) {
            const int colnum = cracked_[size_t(i)].colnum;
            if (colnum >= 0 && colnum < int(crackedIndex_.size()))
                crackedIndex_[size_t(colnum)] = i;
        }
        return true;
    }
    return false;
}

void TAccessTableCursor::DecodeRow(const std::vector<int> &which)
{
    MdbHandle *mdb = handle_->Handle();
    for (const int index : which) {
        const int at = crackedIndex_[size_t(index)];
        if (at < 0) {
            values_[size_t(index)].SetNull();
            continue;
        }
        DecodeMdbValue(mdb, *table_->Column(unsigned(index)), cracked_[size_t(at)], values_[size_t(index)]);
    }
}

bool TAccessTableCursor::Fetch(TFields &fields)
{
    if (limit_ >= 0 && delivered_ >= limit_)
        return false;
    while (NextRow()) {
        if (filter_) {
            DecodeRow(allColumns_);
            if (!filter_(values_))
                continue;
        } else {
            DecodeRow(columns_);
        }
        for (size_t i = 0; i < columns_.size(); ++i)
            fields[int(i)].MutableValue() = values_[size_t(columns_[i])];
        ++delivered_;
        return true;
    }
    return false;
}

qint64 TAccessTableCursor::RecordCount()
{
    if (count_ >= 0)
        return count_;
    if (!filter_) {
        count_ = table_->Def()->num_rows;
    } else {
        // Count with a reader of its own so that the rows being read stay where they are.
        TAccessTableCursor counter(std::make_unique<TMdbFile>(*handle_, 0), tableName_, {}, filter_, -1, useUnicode_);
        TFields none;
        qint64 n = 0;
        while (counter.Fetch(none))
            ++n;
        count_ = n;
    }
    if (limit_ >= 0 && count_ > limit_)
        count_ = limit_;
    return count_;
}
