#include "platform/data/access/AccessComplexColumn.h"

#include "platform/Error.h"
#include "platform/data/access/AccessTableCursor.h"
#include "platform/data/access/MdbFile.h"

#include <QStringList>

#include <algorithm>
#include <map>

namespace {

//! How the values of one row are joined: multi-valued columns as Access shows them; file names
//! can hold commas, so attachments are set apart by semicolons.
const QString ValueSeparator = QStringLiteral(", ");
const QString FileSeparator = QStringLiteral("; ");

//! A catalogue id as a table's definition page: the high byte may carry flags.
quint32 PageOf(const TValue &id)
{
    return quint32(id.RawInt()) & 0x00FFFFFFu;
}

//! A column of a hidden table or of the table describing its kind.
struct TColumnInfo {
    QString Name;
    int Type = 0;
    bool AutoNumber = false;
};

std::vector<TColumnInfo> ColumnsOf(const TMdbTable &table)
{
    std::vector<TColumnInfo> columns;
    for (unsigned i = 0; i < table.ColumnCount(); ++i)
        columns.push_back({table.ColumnName(i), table.Column(i)->col_type, table.Column(i)->is_long_auto != 0});
    return columns;
}

int CountOf(const std::vector<TColumnInfo> &columns, int type)
{
    return int(std::count_if(columns.begin(), columns.end(), [&](const TColumnInfo &c) { return c.Type == type; }));
}

//! The first column of that type, preferring the one of that name.
QString ColumnOf(const std::vector<TColumnInfo> &columns, int type, const QString &preferred = QString())
{
    QString found;
    for (const TColumnInfo &c : columns) {
        if (c.Type != type)
            continue;
        if (!preferred.isEmpty() && c.Name.compare(preferred, Qt::CaseInsensitive) == 0)
            return c.Name;
        if (found.isEmpty())
            found = c.Name;
    }
    return found;
}

} // namespace

TAccessComplexColumn::TAccessComplexColumn(const TMdbFile &file, const TMdbTable &table, unsigned column, bool useUnicode)
    : table_(QString::fromUtf8(table.Def()->entry->object_name)), column_(table.ColumnName(column))
{
    try {
        Load(file, table, column, useUnicode);
    } catch (const std::exception &e) {
        // A damaged hidden table must not stop the copy of everything else: the links are copied.
        kind_ = TKind::Unreadable;
        reason_ = ErrorMessage(e);
        texts_.clear();
    }
}

void TAccessComplexColumn::Load(const TMdbFile &file, const TMdbTable &table, unsigned column, bool useUnicode)
{
    // The column's row in MSysComplexColumns: by its number, else by its table and name.
    const qint32 id = table.ComplexId(column);
    const quint32 tableId = quint32(table.Def()->entry->table_pg);
    const auto described = TAccessTableCursor::ReadAll(file, QStringLiteral("MSysComplexColumns"),
                                                       {QStringLiteral("ColumnName"), QStringLiteral("ComplexID"),
                                                        QStringLiteral("ComplexTypeObjectID"), QStringLiteral("ConceptualTableID"),
                                                        QStringLiteral("FlatTableID")},
                                                       useUnicode);
    const std::vector<TValue> *row = nullptr;
    for (const auto &r : described)
        if (id != 0 && !r[1].IsNull() && r[1].RawInt() == id)
            row = &r;
    for (const auto &r : described)
        if (!row && !r[3].IsNull() && PageOf(r[3]) == tableId && r[0].AsString().compare(column_, Qt::CaseInsensitive) == 0)
            row = &r;
    if (!row) {
        reason_ = QStringLiteral("the file's MSysComplexColumns does not describe it");
        return;
    }
    MdbCatalogEntry *typeEntry = (*row)[2].IsNull() ? nullptr : file.FindTableAt(PageOf((*row)[2]));
    MdbCatalogEntry *flatEntry = (*row)[4].IsNull() ? nullptr : file.FindTableAt(PageOf((*row)[4]));
    if (!typeEntry || !flatEntry) {
        reason_ = QStringLiteral("its hidden tables are missing");
        return;
    }
    const std::vector<TColumnInfo> typeColumns = ColumnsOf(TMdbTable(typeEntry, false));
    const std::vector<TColumnInfo> flatColumns = ColumnsOf(TMdbTable(flatEntry, false));

    // The kind shows in the columns of the table that describes it.
    TKind kind = TKind::Unreadable;
    QStringList wanted;
    if (typeColumns.size() == 1) {
        switch (typeColumns.front().Type) {
        case MDB_BYTE: case MDB_INT: case MDB_LONGINT: case MDB_FLOAT: case MDB_DOUBLE: case MDB_REPID: case MDB_NUMERIC:
        case MDB_TEXT:
            kind = TKind::MultiValue;
            wanted << typeColumns.front().Name;
            break;
        default:
            break;
        }
    } else if (CountOf(typeColumns, MDB_OLE) >= 1 && CountOf(typeColumns, MDB_TEXT) >= 2 && CountOf(typeColumns, MDB_MEMO) >= 1 &&
               CountOf(typeColumns, MDB_DATETIME) >= 1 && CountOf(typeColumns, MDB_LONGINT) >= 1) {
        kind = TKind::Attachment;
        wanted << ColumnOf(typeColumns, MDB_TEXT, QStringLiteral("FileName"));
    } else if (CountOf(typeColumns, MDB_MEMO) >= 1 && CountOf(typeColumns, MDB_DATETIME) >= 1) {
        kind = TKind::VersionHistory;
        wanted << ColumnOf(typeColumns, MDB_MEMO) << ColumnOf(typeColumns, MDB_DATETIME);
    }
    if (kind == TKind::Unreadable) {
        reason_ = QStringLiteral("its values are of a kind Ferrymark does not know");
        return;
    }
    // Besides the kind's columns the hidden table numbers its rows (an AutoNumber) and links
    // each to its row (a Long Integer).
    QString number, link;
    for (const TColumnInfo &c : flatColumns) {
        const bool ofKind = std::any_of(typeColumns.begin(), typeColumns.end(), [&](const TColumnInfo &t) {
            return t.Name.compare(c.Name, Qt::CaseInsensitive) == 0;
        });
        if (ofKind || c.Type != MDB_LONGINT)
            continue;
        if (c.AutoNumber)
            number = c.Name;
        else
            link = c.Name;
    }
    if (number.isEmpty() || link.isEmpty()) {
        reason_ = QStringLiteral("its hidden table has no link column");
        return;
    }
    wanted << number << link;

    // Each row's entries in the order they were added (by their number).
    struct TEntry {
        qint64 Number = 0;
        QString Text;
        QString When;
    };
    std::map<qint64, std::vector<TEntry>> entries;
    const int n = int(wanted.size());
    for (const auto &r : TAccessTableCursor::ReadAll(file, QString::fromUtf8(flatEntry->object_name), wanted, useUnicode)) {
        if (r[size_t(n - 1)].IsNull() || r[0].IsNull())
            continue;
        TEntry entry{r[size_t(n - 2)].IsNull() ? 0 : r[size_t(n - 2)].RawInt(), r[0].AsString(), QString()};
        if (kind == TKind::VersionHistory && !r[1].IsNull())
            entry.When = r[1].AsString();
        entries[r[size_t(n - 1)].RawInt()].push_back(std::move(entry));
    }
    for (auto &[owner, list] : entries) {
        std::sort(list.begin(), list.end(), [](const TEntry &a, const TEntry &b) { return a.Number < b.Number; });
        if (kind == TKind::VersionHistory) {
            // The newest text; of two written at the same time, the one added last.
            const auto newest = std::max_element(list.begin(), list.end(), [](const TEntry &a, const TEntry &b) {
                return a.When != b.When ? a.When < b.When : a.Number < b.Number;
            });
            texts_.emplace(owner, newest->Text);
            continue;
        }
        QStringList parts;
        for (const TEntry &e : list)
            parts << e.Text;
        texts_.emplace(owner, parts.join(kind == TKind::Attachment ? FileSeparator : ValueSeparator));
    }
    kind_ = kind;
}

QString TAccessComplexColumn::Description() const
{
    switch (kind_) {
    case TKind::MultiValue:
        return QStringLiteral("Column %1 of table %2 is multi-valued; each row's values are copied as one text, separated by \"%3\".")
            .arg(column_, table_, ValueSeparator);
    case TKind::Attachment:
        return QStringLiteral("Column %1 of table %2 holds attachments; the file names are copied (separated by \"%3\"), not the "
                              "files' contents.")
            .arg(column_, table_, FileSeparator);
    case TKind::VersionHistory:
        return QStringLiteral("Column %1 of table %2 is a version history; each row's newest text is copied.").arg(column_, table_);
    case TKind::Unreadable:
        break;
    }
    return QStringLiteral("Column %1 of table %2 is an attachment, multi-valued or version-history column whose values cannot be "
                          "read (%3); Ferrymark copies the number that links each row to its values, not the values.")
        .arg(column_, table_, reason_);
}

void TAccessComplexColumn::Resolve(TValue &value) const
{
    if (value.IsNull())
        return;
    const qint64 link = value.RawInt();
    if (kind_ == TKind::Unreadable) {
        value.SetText(QString::number(link));
        return;
    }
    const auto found = texts_.find(link);
    if (found == texts_.end())
        value.SetNull();
    else
        value.SetText(found->second);
}
