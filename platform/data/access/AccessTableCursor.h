#pragma once

#include "platform/data/Provider.h"
#include "platform/data/access/MdbFile.h"

#include <functional>
#include <memory>
#include <vector>

class TAccessComplexColumn;

//! Reads the rows of one Access table page by page on a handle of its own, cracking each row
//! and decoding only the columns asked for.
class TAccessTableCursor : public TProviderCursor {
public:
    //! Decides whether a row is part of the result; sees every column's decoded value (table order).
    using RowFilter = std::function<bool(const std::vector<TValue> &row)>;

    //! columns: table column indexes in result order; an empty filter takes every row; limit
    //! < 0 means no limit.
    TAccessTableCursor(std::unique_ptr<TMdbFile> handle, const QString &tableName, std::vector<int> columns,
                       RowFilter filter, qint64 limit, bool useUnicode);
    ~TAccessTableCursor() override;

    //! Every row of a table (the catalogue's own ones included), the named columns only (in
    //! that order); no rows when there is no such table. Fails naming a column the table lacks.
    static std::vector<std::vector<TValue>> ReadAll(const TMdbFile &file, const QString &table, const QStringList &names,
                                                    bool useUnicode);

    void DescribeFields(TFields &fields) override;
    bool Fetch(TFields &fields) override;
    qint64 RecordCount() override;


private:
    //! The table's data pages from its usage map, each checked against the file's size; a
    //! table whose map is missing or unreadable is found by looking at every page.
    void CollectPages();
    //! Moves to the next live row and cracks it; false at the end of the table. Fails, naming
    //! the table, page and row, on a page or row that cannot be read.
    bool NextRow();
    [[noreturn]] void Damaged(const QString &what) const;
    //! Says which columns the cracked row (at start, length bytes, rowColumns columns) holds
    //! and where its fixed-length values are.
    void PlaceColumns(int start, int length, int rowColumns);
    void DecodeRow(const std::vector<int> &which);
    //! Rows the table's pages hold (the definition's count may be smaller).
    qint64 CountRows() const;
    //! Says once in the log that the table holds more rows than its definition's count.
    void WarnOfStoredCount(qint64 rows);

    //! The file a linked table is in, kept open while its rows are read.
    std::shared_ptr<TMdbFile> linkedFile_;
    std::unique_ptr<TMdbFile> handle_;
    std::unique_ptr<TMdbTable> table_;
    std::vector<int> columns_;
    //! No table column is delivered twice, so a decoded row can be handed over without copies.
    bool distinctColumns_ = true;
    RowFilter filter_;
    qint64 limit_;
    bool useUnicode_;
    std::vector<MdbField> cracked_;
    //! Position of each table column among the cracked fields.
    std::vector<int> crackedIndex_;
    std::vector<TValue> values_;
    std::vector<int> allColumns_;
    //! Data pages of the table in file order, and the next one to read.
    std::vector<quint32> pages_;
    size_t nextPage_ = 0;
    quint32 page_ = 0;
    //! Per column of the table: a calculated column, whose stored result is unwrapped.
    std::vector<bool> calculated_;
    //! Per column of the table: the values behind an attachment, multi-valued or version-history
    //! column (null for other columns and for those not read).
    std::vector<std::unique_ptr<TAccessComplexColumn>> complex_;
    bool pageLoaded_ = false;
    bool finished_ = false;
    int rowsOnPage_ = 0;
    int nextRow_ = 0;
    qint64 delivered_ = 0;
    qint64 count_ = -1;
    bool countWarned_ = false;
    QString tableName_;
};
