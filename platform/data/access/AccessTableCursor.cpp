#include "platform/data/access/AccessTableCursor.h"

#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/data/access/AccessComplexColumn.h"
#include "platform/data/access/MdbValues.h"

#include <algorithm>

namespace {

// Row pointer flags on a data page: a deleted row (also the place a moved row left behind). A
// row moved to an overflow page carries 0x8000 there and is read like any other.
constexpr int kDeletedRow = 0x4000;
constexpr int kOffsetMask = 0x1fff;
constexpr unsigned char kDataPage = 0x01;

quint32 Le32(const unsigned char *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

} // namespace

TAccessTableCursor::TAccessTableCursor(std::unique_ptr<TMdbFile> handle, const QString &tableName, std::vector<int> columns,
                                       RowFilter filter, qint64 limit, bool useUnicode)
    : handle_(std::move(handle)), columns_(std::move(columns)), filter_(std::move(filter)), limit_(limit),
      useUnicode_(useUnicode), tableName_(tableName)
{
    MdbCatalogEntry *entry = handle_->FindObject(tableName, MDB_TABLE);
    if (!entry) {
        // A linked table is read on a handle of its own file.
        const TMdbFile::TTableRef ref = handle_->FindTable(tableName);
        if (!ref.Entry)
            throw Error(QStringLiteral("Table %1 not found in %2").arg(tableName, handle_->Path()));
        linkedFile_ = ref.Owner;
        const QString foreignName = QString::fromUtf8(ref.Entry->object_name);
        handle_ = std::make_unique<TMdbFile>(*ref.File, 0);
        entry = handle_->FindObject(foreignName, MDB_TABLE);
        tableName_ = foreignName;
    }
    table_ = std::make_unique<TMdbTable>(entry, false);
    MdbTableDef *def = table_->Def();
    mdb_rewind_table(def);
    CollectPages();
    cracked_.resize(def->num_cols);
    crackedIndex_.assign(def->num_cols, -1);
    values_.resize(def->num_cols);
    calculated_.assign(def->num_cols, false);
    for (unsigned i = 0; i < def->num_cols; ++i) {
        allColumns_.push_back(int(i));
        calculated_[i] = table_->IsCalculated(i);
    }
    std::vector<int> sorted = columns_;
    std::sort(sorted.begin(), sorted.end());
    distinctColumns_ = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    complex_.resize(def->num_cols);
    for (const int index : filter_ ? allColumns_ : columns_) {
        if (table_->Column(unsigned(index))->col_type == MDB_COMPLEX && !complex_[size_t(index)])
            complex_[size_t(index)] = std::make_unique<TAccessComplexColumn>(*handle_, *table_, unsigned(index), useUnicode_);
    }
    for (const int index : columns_) {
        const MdbColumn &column = *table_->Column(unsigned(index));
        if (!IsKnownAccessType(column))
            TLog::GetLogger().Log(TLogLevel::Warn,
                                  QStringLiteral("Column %1 of table %2 is of a kind Ferrymark cannot read (type 0x%3); its bytes "
                                                 "are copied unchanged into a binary column.")
                                      .arg(QString::fromUtf8(column.name), tableName)
                                      .arg(column.col_type, 2, 16, QLatin1Char('0')));
        else if (const TAccessComplexColumn *complex = complex_[size_t(index)].get())
            TLog::GetLogger().Log(complex->Complete() ? TLogLevel::Info : TLogLevel::Warn, complex->Description());
    }
}

std::vector<std::vector<TValue>> TAccessTableCursor::ReadAll(const TMdbFile &file, const QString &table, const QStringList &names,
                                                            bool useUnicode)
{
    MdbCatalogEntry *entry = file.FindObject(table, MDB_TABLE);
    if (!entry)
        return {};
    std::vector<int> columns;
    {
        const TMdbTable def(entry, false);
        for (const QString &name : names) {
            int found = -1;
            for (unsigned c = 0; c < def.ColumnCount(); ++c)
                if (def.ColumnName(c).compare(name, Qt::CaseInsensitive) == 0)
                    found = int(c);
            if (found < 0)
                throw Error(QStringLiteral("The table %1 of %2 has no column %3").arg(table, file.Path(), name));
            columns.push_back(found);
        }
    }
    TAccessTableCursor cursor(std::make_unique<TMdbFile>(file, 0), table, columns, {}, -1, useUnicode);
    TFields fields;
    cursor.DescribeFields(fields);
    std::vector<std::vector<TValue>> rows;
    while (cursor.Fetch(fields)) {
        std::vector<TValue> row;
        for (int i = 0; i < fields.Count(); ++i)
            row.push_back(fields[i].Value());
        rows.push_back(std::move(row));
    }
    return rows;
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
                                            AccessColumnScale(column)));
    }
}

void TAccessTableCursor::Damaged(const QString &what) const
{
    throw Error(QStringLiteral("Table %1 of %2: %3; the file is damaged").arg(tableName_, handle_->Path(), what));
}

void TAccessTableCursor::CollectPages()
{
    MdbTableDef *def = table_->Def();
    MdbHandle *mdb = handle_->Handle();
    const qint64 pageCount = handle_->PageCount();
    const unsigned char *map = def->usage_map;
    const size_t size = def->map_sz;
    bool readable = map && size >= 5 && (map[0] == 0 || map[0] == 1);
    if (readable && map[0] == 0) {
        // An inline map: the first page, then one bit per page.
        const quint32 first = Le32(map + 1);
        for (size_t bit = 0; bit < (size - 5) * 8; ++bit)
            if (map[5 + bit / 8] & (1u << (bit % 8))) {
                const qint64 page = qint64(first) + qint64(bit);
                if (page <= 0 || page >= pageCount)
                    Damaged(QStringLiteral("its page map names page %1, past the end of the file").arg(page));
                pages_.push_back(quint32(page));
            }
    } else if (readable) {
        // A map of map pages: each holds one bit per page of its stretch of the file.
        const qint64 stretch = qint64(mdb->fmt->pg_size - 4) * 8;
        for (size_t at = 1; at + 4 <= size; at += 4) {
            const quint32 mapPage = Le32(map + at);
            if (mapPage == 0)
                continue;
            if (qint64(mapPage) >= pageCount || mdb_read_alt_pg(mdb, int(mapPage)) != mdb->fmt->pg_size)
                Damaged(QStringLiteral("its page map names map page %1, which cannot be read").arg(mapPage));
            const auto *bits = static_cast<const unsigned char *>(mdb->alt_pg_buf) + 4;
            const qint64 base = qint64((at - 1) / 4) * stretch;
            for (qint64 bit = 0; bit < stretch && base + bit < pageCount; ++bit)
                if (bits[bit / 8] & (1u << (bit % 8)))
                    pages_.push_back(quint32(base + bit));
        }
    } else {
        TLog::GetLogger().Debug(QStringLiteral("Table %1 of %2 has no readable page map; every page is looked at").arg(tableName_, handle_->Path()));
        for (qint64 page = 1; page < pageCount; ++page)
            pages_.push_back(quint32(page));
    }
}

bool TAccessTableCursor::NextRow()
{
    MdbTableDef *def = table_->Def();
    MdbHandle *mdb = handle_->Handle();
    const int pageSize = int(mdb->fmt->pg_size);
    const int rowCountOffset = int(mdb->fmt->row_count_offset);
    while (!finished_) {
        if (!pageLoaded_) {
            if (nextPage_ >= pages_.size()) {
                finished_ = true;
                return false;
            }
            page_ = pages_[nextPage_++];
            if (!mdb_read_pg(mdb, page_)) {
                finished_ = true;
                Damaged(QStringLiteral("page %1 cannot be read").arg(page_));
            }
            // A page of another table (or none) in the map is not this table's; the row count
            // at the end tells whether rows went missing.
            if (mdb->pg_buf[0] != kDataPage || mdb_get_int32(mdb->pg_buf, 4) != long(def->entry->table_pg))
                continue;
            pageLoaded_ = true;
            nextRow_ = 0;
            rowsOnPage_ = mdb_get_int16(mdb->pg_buf, rowCountOffset);
            if (rowsOnPage_ < 0 || rowCountOffset + 2 + rowsOnPage_ * 2 > pageSize) {
                pageLoaded_ = false;
                Damaged(QStringLiteral("page %1 claims %2 rows").arg(page_).arg(rowsOnPage_));
            }
        }
        if (nextRow_ >= rowsOnPage_) {
            pageLoaded_ = false;
            continue;
        }
        const int row = nextRow_++;
        // A deleted row may keep no place on the page at all (Access leaves its offset at the
        // page's end): its flag is all there is to read.
        if (mdb_get_int16(mdb->pg_buf, rowCountOffset + 2 + row * 2) & kDeletedRow)
            continue;
        int start = 0;
        size_t length = 0;
        if (mdb_find_row(mdb, row, &start, &length) == -1)
            Damaged(QStringLiteral("row %1 of page %2 cannot be found on its page").arg(row).arg(page_));
        if (start & kDeletedRow)
            continue;
        if (length == 0)
            Damaged(QStringLiteral("row %1 of page %2 is empty").arg(row).arg(page_));
        start &= kOffsetMask;
        const int rowColumns = mdb_crack_row(def, start, length, cracked_.data());
        if (rowColumns < 0)
            Damaged(QStringLiteral("row %1 of page %2 cannot be decoded").arg(row).arg(page_));
        PlaceColumns(start, int(length), rowColumns);
        return true;
    }
    return false;
}

void TAccessTableCursor::PlaceColumns(int start, int length, int rowColumns)
{
    // A row counts the columns the table had when it was written, deleted ones included, and
    // keeps one null-mask bit per column number. A column's number, not its place in the list,
    // says whether the row has it (a column inserted between others takes the next free number)
    // and which bit is its. libmdb finds fixed-length values by counting them in list order,
    // which loses the last ones when an inserted column comes before them: they are found by
    // their offsets.
    MdbHandle *mdb = handle_->Handle();
    const bool jet3 = handle_->IsJet3();
    const unsigned char *row = mdb->pg_buf + start;
    const int maskBytes = (rowColumns + 7) / 8;
    const int fixedStart = jet3 ? 1 : 2;
    for (size_t i = 0; i < cracked_.size(); ++i) {
        const MdbColumn &column = *table_->Column(unsigned(i));
        MdbField &field = cracked_[i];
        if (column.col_num >= rowColumns || maskBytes > length) {
            crackedIndex_[i] = -1;
            continue;
        }
        crackedIndex_[i] = int(i);
        field.is_null = (row[length - maskBytes + column.col_num / 8] & (1u << (column.col_num % 8))) ? 0 : 1;
        if (column.is_fixed && !field.value && column.col_type != MDB_BOOL) {
            if (fixedStart + column.fixed_offset + column.col_size > length - maskBytes)
                Damaged(QStringLiteral("row %1 of page %2 is too short for column %3").arg(nextRow_ - 1).arg(page_).arg(table_->ColumnName(unsigned(i))));
            field.value = const_cast<unsigned char *>(row) + fixedStart + column.fixed_offset;
            field.siz = column.col_size;
            field.start = start + fixedStart + column.fixed_offset;
        }
        // A variable-length column past the row's table of offsets has no value.
        if (!field.value && column.col_type != MDB_BOOL)
            field.is_null = 1;
    }
}

void TAccessTableCursor::DecodeRow(const std::vector<int> &which)
{
    MdbHandle *mdb = handle_->Handle();
    for (const int index : which) {
        const int at = crackedIndex_[size_t(index)];
        if (at < 0) {
            // Written before the column was added: no value (a Yes/No reads as No, as in Access).
            if (table_->Column(unsigned(index))->col_type == MDB_BOOL && !calculated_[size_t(index)])
                values_[size_t(index)].SetBoolean(false);
            else
                values_[size_t(index)].SetNull();
            continue;
        }
        try {
            DecodeMdbValue(mdb, *table_->Column(unsigned(index)), cracked_[size_t(at)], values_[size_t(index)], handle_->Size(),
                           calculated_[size_t(index)]);
            if (const TAccessComplexColumn *complex = complex_[size_t(index)].get())
                complex->Resolve(values_[size_t(index)]);
        } catch (const std::exception &e) {
            Damaged(QStringLiteral("column %1 of row %2 of page %3: %4").arg(table_->ColumnName(unsigned(index))).arg(nextRow_ - 1).arg(page_).arg(ErrorMessage(e)));
        }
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
            for (size_t i = 0; i < columns_.size(); ++i)
                fields[int(i)].MutableValue() = values_[size_t(columns_[i])];
        } else {
            DecodeRow(columns_);
            // Each decoded value goes to its field as it is (this runs for every row); the
            // field's earlier value is overwritten by the next decode.
            for (size_t i = 0; i < columns_.size(); ++i) {
                TValue &decoded = values_[size_t(columns_[i])];
                if (distinctColumns_)
                    std::swap(fields[int(i)].MutableValue(), decoded);
                else
                    fields[int(i)].MutableValue() = decoded;
            }
        }
        ++delivered_;
        return true;
    }
    // Rows went missing when fewer were read than the table's definition holds. Access keeps
    // that count for user tables; its system tables (MSys…) may hold more rows than it says.
    if (!filter_ && limit_ < 0 && delivered_ < qint64(table_->Def()->num_rows) && !tableName_.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
        Damaged(QStringLiteral("%1 rows could be read, its definition holds %2").arg(delivered_).arg(table_->Def()->num_rows));
    if (!filter_ && limit_ < 0)
        WarnOfStoredCount(delivered_);
    return false;
}

void TAccessTableCursor::WarnOfStoredCount(qint64 rows)
{
    const qint64 stored = table_->Def()->num_rows;
    if (countWarned_ || rows <= stored || tableName_.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
        return;
    countWarned_ = true;
    TLog::GetLogger().Log(TLogLevel::Warn, QStringLiteral("Table %1 holds %2 rows, but its definition says %3; every row is read.")
                                               .arg(tableName_)
                                               .arg(rows)
                                               .arg(stored));
}

qint64 TAccessTableCursor::CountRows() const
{
    // The rows the table's pages hold, counted as NextRow finds them (on a handle of its own,
    // so that the page being read stays where it is): the count the definition stores can be
    // behind them.
    TMdbFile counter(*handle_, 0);
    MdbHandle *mdb = counter.Handle();
    const MdbTableDef *def = table_->Def();
    const int pageSize = int(mdb->fmt->pg_size);
    const int rowCountOffset = int(mdb->fmt->row_count_offset);
    qint64 rows = 0;
    for (const quint32 page : pages_) {
        if (!mdb_read_pg(mdb, page))
            break;
        if (mdb->pg_buf[0] != kDataPage || mdb_get_int32(mdb->pg_buf, 4) != long(def->entry->table_pg))
            continue;
        const int onPage = mdb_get_int16(mdb->pg_buf, rowCountOffset);
        if (onPage < 0 || rowCountOffset + 2 + onPage * 2 > pageSize)
            break;
        for (int row = 0; row < onPage; ++row)
            if (!(mdb_get_int16(mdb->pg_buf, rowCountOffset + 2 + row * 2) & kDeletedRow))
                ++rows;
    }
    return rows;
}

qint64 TAccessTableCursor::RecordCount()
{
    if (count_ >= 0)
        return count_;
    if (!filter_) {
        count_ = std::max(CountRows(), qint64(table_->Def()->num_rows));
        WarnOfStoredCount(count_);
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
