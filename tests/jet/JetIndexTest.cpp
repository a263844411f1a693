// Index pages are checked as a strict reader walks them: libmdb reads the index definitions and
// the rows, the chains of leaves are followed by their page links; every row once, in key order.

#include "JetReaders.h"

#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetTableWriter.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <mdbtools.h>

#include <map>
#include <optional>
#include <set>

using namespace jettest;

namespace {

constexpr int64_t Rows = 5000;

int64_t CodeOf(int64_t id) { return (id * 7919) % 1000 - 500; }
QDateTime StampOf(int64_t id)
{
    return QDateTime(QDate(1990, 1, 1), QTime(0, 0), Qt::UTC).addSecs((id * 104729) % 100000 * 60);
}
std::optional<double> ScoreOf(int64_t id)
{
    if (id % 17 == 0)
        return std::nullopt;
    return double((id * 2654435761) % 100000) / 7.0 - 5000.0;
}

//! Compares two rows by an index's columns: negative, zero or positive.
int CompareKeys(const TJetIndex &index, int64_t a, int64_t b)
{
    for (const TJetIndexColumn &c : index.Columns) {
        int order = 0;
        switch (c.Column) {
        case 0: order = a < b ? -1 : a > b; break;
        case 1: order = CodeOf(a) < CodeOf(b) ? -1 : CodeOf(a) > CodeOf(b); break;
        case 2: order = StampOf(a) < StampOf(b) ? -1 : StampOf(a) > StampOf(b); break;
        case 3: {
            const auto x = ScoreOf(a), y = ScoreOf(b);
            // NULL sorts first.
            order = !x && !y ? 0 : !x ? -1 : !y ? 1 : *x < *y ? -1 : *x > *y;
            break;
        }
        }
        if (!c.Ascending)
            order = -order;
        if (order != 0)
            return order;
    }
    return 0;
}

} // namespace

TEST(JetIndexes, LeafPagesHoldEveryRowInKeyOrder)
{
    using T = TJetColumnType;
    const TJetTableDef table{QStringLiteral("Keys"),
                             {{QStringLiteral("Id"), T::LongInteger},
                              {QStringLiteral("Code"), T::Integer},
                              {QStringLiteral("Stamp"), T::DateTime},
                              {QStringLiteral("Score"), T::Double}},
                             {{QStringLiteral("PrimaryKey"), {{0, true}}, true, true},
                              {QStringLiteral("CodeStamp"), {{1, true}, {2, false}}, false, false},
                              {QStringLiteral("Score"), {{3, true}}, false, false}}};
    for (const char *extension : {"mdb", "accdb"}) {
        SCOPED_TRACE(extension);
        const QString file = FreshFolder(QStringLiteral("indexes")) + QStringLiteral("/keys.") + QLatin1String(extension);
        uint32_t keysPage = 0;
        {
            // The .accdb keeps few keys in memory, so its indexes are merged from sorted runs.
            TJetDatabase::TOptions options;
            if (QLatin1String(extension) == QLatin1String("accdb"))
                options.IndexRunBytes = 4096;
            TJetDatabase db(file, TJetDatabase::FormatForPath(file), options);
            TJetTableWriter &writer = db.CreateTable(table);
            keysPage = writer.DefinitionPage();
            // Rows arrive out of key order, so the index has to sort them.
            for (int64_t r = 0; r < Rows; ++r) {
                const int64_t id = (r * 7 + 3) % Rows + 1;
                const auto score = ScoreOf(id);
                writer.AddRow({id, CodeOf(id), StampOf(id), score ? TJetValue(*score) : TJetValue()});
            }
            db.Close();
        }

        // A strict reader walks every level both ways by the page links.
        const TIndexChains chains = WalkIndexChains(file);
        EXPECT_EQ(chains.Faults, QStringList());
        // Besides Keys only the empty MSysComplexColumns of an .accdb has an index.
        ASSERT_EQ(chains.LeafEntriesByTable.count(keysPage), 1u);
        EXPECT_EQ(chains.LeafEntriesByTable.at(keysPage), std::vector<int64_t>(table.Indexes.size(), Rows));

        MdbHandle *mdb = mdb_open(file.toLocal8Bit().constData(), MDB_NOFLAGS);
        ASSERT_NE(mdb, nullptr);
        mdb_read_catalog(mdb, MDB_TABLE);
        MdbCatalogEntry *entry = mdb_get_catalogentry_by_name(mdb, "Keys");
        ASSERT_NE(entry, nullptr);
        MdbTableDef *def = mdb_read_table(entry);
        ASSERT_NE(def, nullptr);
        mdb_read_columns(def);
        mdb_read_indices(def);
        ASSERT_EQ(def->num_idxs, table.Indexes.size());

        // Where each row is stored, from a plain scan.
        char idText[MDB_BIND_SIZE];
        int idLength = 0;
        mdb_bind_column(def, 1, idText, &idLength);
        mdb_rewind_table(def);
        std::map<uint64_t, int64_t> idAt;
        while (mdb_fetch_row(def))
            idAt[(uint64_t(def->cur_phys_pg) << 16) | (def->cur_row - 1)] = std::stoll(idText);
        ASSERT_EQ(idAt.size(), size_t(Rows));

        for (unsigned i = 0; i < def->num_idxs; ++i) {
            const MdbIndex *idx = static_cast<MdbIndex *>(g_ptr_array_index(def->indices, i));
            const TJetIndex &expected = table.Indexes[i];
            SCOPED_TRACE(expected.Name.toStdString());
            EXPECT_EQ(QString::fromUtf8(idx->name), expected.Name);
            EXPECT_EQ(idx->num_keys, expected.Columns.size());
            EXPECT_EQ(idx->index_type == 1, expected.Primary);
        }

        // libmdb follows the next-page link at the Jet 3 offset, so it cannot walk a Jet 4 index
        // past its first leaf; the leaves are walked by their links here. Each index has one
        // chain of leaves holding every row once, in the index's key order.
        ASSERT_EQ(chains.LeafRowsByTable.count(keysPage), 1u);
        std::vector<std::vector<uint64_t>> leaves = chains.LeafRowsByTable.at(keysPage);
        for (const TJetIndex &expected : table.Indexes) {
            SCOPED_TRACE(expected.Name.toStdString());
            bool found = false;
            for (auto chain = leaves.begin(); chain != leaves.end() && !found; ++chain) {
                std::vector<int64_t> order;
                for (const uint64_t at : *chain) {
                    const auto row = idAt.find(at);
                    ASSERT_NE(row, idAt.end()) << "entry points to page " << (at >> 16) << " row " << (at & 0xFFFF);
                    order.push_back(row->second);
                }
                bool sorted = std::set<int64_t>(order.begin(), order.end()).size() == size_t(Rows);
                for (size_t k = 1; k < order.size() && sorted; ++k)
                    sorted = CompareKeys(expected, order[k - 1], order[k]) <= 0;
                if (sorted) {
                    found = true;
                    leaves.erase(chain);
                    break;
                }
            }
            EXPECT_TRUE(found) << "no chain of leaves holds every row in this index's order";
        }
        mdb_free_tabledef(def);
        mdb_close(mdb);
    }
}
