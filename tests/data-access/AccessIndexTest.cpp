// Index definitions read from the table definition itself: every index of the shared samples
// with its columns, their order and its kind, checked against mdb-schema where it is right, and
// a file whose indexes libmdb pairs wrongly with their key columns.
#include "TestSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/MetaData.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetTableWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

void Connect(TConnection &connection, const QString &file)
{
    connection.ProviderName = QStringLiteral("Access");
    connection.Database = file;
    connection.Connect();
}

//! The indexes of a table as the catalogue gives them, one line each: "PRIMARY KEY (a, b)" or
//! "[UNIQUE ]INDEX name (a, b DESC)".
QStringList IndexLines(TConnection &connection, const QString &table)
{
    TMetaData indexes(&connection);
    indexes.MetaDataKind = QStringLiteral("Indexes");
    indexes.SetRestriction(QStringLiteral("TABLE_NAME"), table);
    indexes.Open();
    QStringList names;
    QHash<QString, QString> heads;
    for (; !indexes.Eof(); indexes.Next()) {
        const QString name = indexes.FieldByName(QStringLiteral("INDEX_NAME")).AsString();
        names << name;
        heads[name] = indexes.FieldByName(QStringLiteral("PRIMARY_KEY")).AsInteger() ? QStringLiteral("PRIMARY KEY")
            : indexes.FieldByName(QStringLiteral("UNIQUE")).AsInteger()           ? QStringLiteral("UNIQUE INDEX ") + name
                                                                                   : QStringLiteral("INDEX ") + name;
    }
    TMetaData columns(&connection);
    columns.MetaDataKind = QStringLiteral("IndexColumns");
    columns.SetRestriction(QStringLiteral("TABLE_NAME"), table);
    columns.Open();
    QHash<QString, QStringList> keys;
    for (; !columns.Eof(); columns.Next()) {
        const QString order = columns.FieldByName(QStringLiteral("SORT_ORDER")).AsString();
        keys[columns.FieldByName(QStringLiteral("INDEX_NAME")).AsString()]
            << columns.FieldByName(QStringLiteral("COLUMN_NAME")).AsString() + (order == QLatin1String("DESC") ? QStringLiteral(" DESC") : QString());
    }
    QStringList lines;
    for (const QString &name : names)
        lines << heads[name] + QStringLiteral(" (") + keys[name].join(QStringLiteral(", ")) + QLatin1Char(')');
    return lines;
}

//! What mdb-schema prints for the indexes of each table of a file (its MySQL form keeps the
//! names as stored), in the lines of IndexLines.
QHash<QString, QStringList> SchemaToolIndexes(const QString &file, bool &ran)
{
    int exit = 0;
    const QString text = QString::fromUtf8(RunTool(QStringLiteral("mdb-schema"), {QStringLiteral("--no-relations"), file, QStringLiteral("mysql")}, &exit));
    ran = exit == 0 && !text.isEmpty();
    static const QRegularExpression line(QStringLiteral("^ALTER TABLE `([^`]*)` ADD (UNIQUE INDEX|INDEX|PRIMARY KEY) ?(?:`([^`]*)` )?\\((.*)\\);$"),
                                         QRegularExpression::MultilineOption);
    QHash<QString, QStringList> result;
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString columns = m.captured(4);
        columns.remove(QLatin1Char('`'));
        result[m.captured(1)] << m.captured(2) + (m.captured(3).isEmpty() ? QString() : QLatin1Char(' ') + m.captured(3)) + QStringLiteral(" (")
                + columns + QLatin1Char(')');
    }
    return result;
}

QSet<QString> AsSet(const QStringList &lines)
{
    return QSet<QString>(lines.cbegin(), lines.cend());
}

} // namespace

TEST(AccessIndexes, EveryIndexOfTheSamplesArrivesWithItsColumnsAndOrder)
{
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    // Read from the raw table definitions of the samples (logical entries, the physical index
    // each one uses, its key column numbers and order bytes).
    const struct {
        const char *file;
        const char *table;
        QStringList indexes;
    } cases[] = {
        {"indexTestV2003.mdb", "Table1",
         {"INDEX id (id)", "PRIMARY KEY (id)", "INDEX Table2Table1 (otherfk1)", "INDEX Table3Table1 (otherfk2)"}},
        // The referenced side's relationship entry is the key again: not listed twice.
        {"indexTestV2003.mdb", "Table2", {"INDEX id (id)", "PRIMARY KEY (id)"}},
        {"compIndexTestV2007.accdb", "Table1", {"INDEX CD_AGENTE (CD_AGENTE DESC)"}},
        {"testV2003.mdb", "Table1", {"INDEX B (B)", "PRIMARY KEY (A)"}},
        {"testV2003.mdb", "Table4", {"PRIMARY KEY (data)"}},
        {"testV2007.accdb", "Table2",
         {"INDEX column10 (column10)", "INDEX column14 (column14)", "INDEX column75 (column75)", "INDEX id (column1)", "PRIMARY KEY (column1)"}},
        {"northwind-jet3.mdb", "Categories", {"UNIQUE INDEX CategoryName (CategoryName)", "PRIMARY KEY (CategoryID)"}},
        {"northwind-jet3.mdb", "Order Details",
         {"INDEX OrderID (OrderID)", "PRIMARY KEY (OrderID, ProductID)", "INDEX ProductID (ProductID)"}},
        // ShipVia has no index of its own: the relationship's index is the only one on it.
        {"northwind-jet3.mdb", "Orders",
         {"INDEX CustomerID (CustomerID)", "INDEX EmployeeID (EmployeeID)", "INDEX OrderDate (OrderDate)", "PRIMARY KEY (OrderID)",
          "INDEX ShippedDate (ShippedDate)", "INDEX ShippersOrders (ShipVia)", "INDEX ShipPostalCode (ShipPostalCode)"}},
    };
    for (const auto &c : cases) {
        TConnection connection;
        Connect(connection, SamplesDir() + QLatin1Char('/') + QLatin1String(c.file));
        EXPECT_EQ(IndexLines(connection, QString::fromUtf8(c.table)), c.indexes) << c.file << " " << c.table;
    }
}

TEST(AccessIndexes, TheSamplesAgreeWithTheSchemaToolBesideRelationshipIndexes)
{
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    // mdb-schema leaves out the index a relationship makes on the referencing side when no
    // other index has its columns (libmdb counts only the other entries when it pairs entries
    // with physical indexes); those are the only lines it may lack.
    const QSet<QString> relationshipIndexes = {
        QStringLiteral("indexTestV2003.mdb/Table1: INDEX Table2Table1 (otherfk1)"),
        QStringLiteral("indexTestV2003.mdb/Table1: INDEX Table3Table1 (otherfk2)"),
        QStringLiteral("northwind-jet3.mdb/Orders: INDEX ShippersOrders (ShipVia)"),
    };
    QSet<QString> extra;
    int compared = 0;
    for (const QString &file : SampleFiles()) {
        bool ran = false;
        const QHash<QString, QStringList> expected = SchemaToolIndexes(file, ran);
        if (!ran)
            continue; // encrypted files: the tool cannot read them either
        TConnection connection;
        try {
            Connect(connection, file);
        } catch (const std::exception &) {
            continue;
        }
        const QString base = QFileInfo(file).fileName();
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QSet<QString> ours = AsSet(IndexLines(connection, it.key()));
            EXPECT_TRUE(AsSet(it.value()).subtract(ours).isEmpty()) << base.toStdString() << "/" << it.key().toStdString();
            QSet<QString> more = ours;
            more.subtract(AsSet(it.value()));
            for (const QString &line : more)
                extra.insert(base + QLatin1Char('/') + it.key() + QStringLiteral(": ") + line);
            ++compared;
        }
    }
    EXPECT_GE(compared, 20);
    QStringList found(extra.cbegin(), extra.cend());
    found.sort();
    EXPECT_EQ(extra, relationshipIndexes) << found.join(QLatin1Char('\n')).toStdString();
}

TEST(AccessIndexes, IndexesAfterARelationshipsOwnIndexAreReadWhole)
{
    // A Jet 4 table as Access leaves it when a relationship is made between two indexes made at
    // design time: the relationship's entry (kind 2) gets the foreign key's own physical index,
    // numbered between the others. The logical entries follow the public description of the
    // table definition (28 bytes: 4 unknown, number, physical index, related table's kind,
    // related index, related table page, cascade flags, kind); our writer numbers entries and
    // physical indexes alike, so the second entry is turned into the relationship's.
    const QString dir = qEnvironmentVariable("FERRYMARK_BINARY_DIR") + QStringLiteral("/test-files/access-index");
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    const QString file = dir + QStringLiteral("/relationship.mdb");
    {
        TJetDatabase db(file, TJetFormat::Jet4);
        auto column = [](const char *name, TJetColumnType type, int size = 0) {
            TJetColumn c;
            c.Name = QString::fromLatin1(name);
            c.Type = type;
            c.Size = size;
            return c;
        };
        TJetTableWriter &writer = db.CreateTable(
            {QStringLiteral("Orders"),
             {column("Id", TJetColumnType::LongInteger), column("Customer", TJetColumnType::LongInteger),
              column("Placed", TJetColumnType::DateTime), column("Code", TJetColumnType::LongInteger)},
             {{QStringLiteral("PrimaryKey"), {{0, true}}, true, true},
              {QStringLiteral("CustomersOrders"), {{1, true}}, false, false},
              {QStringLiteral("Placed"), {{2, false}, {0, true}}, false, false},
              {QStringLiteral("Code"), {{3, true}}, false, true}}});
        writer.AddRow({int64_t(1), int64_t(7), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC), int64_t(41)});
        db.Close();
    }
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadWrite));
    QByteArray bytes = raw.readAll();
    int patched = 0;
    for (qsizetype page = 0; page + 4096 <= bytes.size(); page += 4096) {
        auto *p = reinterpret_cast<unsigned char *>(bytes.data() + page);
        const int columns = p[45] | (p[46] << 8);
        const int logical = p[47] | (p[48] << 8);
        const int real = p[51] | (p[52] << 8);
        if (p[0] != 0x02 || columns != 4 || logical != 4 || real != 4)
            continue;
        int at = 63 + real * 12 + columns * 25;
        for (int c = 0; c < columns; ++c)
            at += 2 + (p[at] | (p[at + 1] << 8));
        unsigned char *entry = p + at + real * 52 + 28; // the second logical entry
        ASSERT_EQ(entry[8], 1) << "its physical index";
        entry[12] = 2;                                  // the other table's side of the relationship
        entry[13] = 0;                                  // its index: that table's key
        entry[17] = 0x30;                               // the other table's definition page
        entry[23] = 2;                                  // a relationship's entry
        ++patched;
    }
    ASSERT_EQ(patched, 1);
    raw.seek(0);
    raw.write(bytes);
    raw.close();

    TConnection connection;
    Connect(connection, file);
    EXPECT_EQ(IndexLines(connection, QStringLiteral("Orders")),
              QStringList({QStringLiteral("PRIMARY KEY (Id)"), QStringLiteral("INDEX CustomersOrders (Customer)"),
                           QStringLiteral("INDEX Placed (Placed DESC, Id)"), QStringLiteral("UNIQUE INDEX Code (Code)")}));
}
