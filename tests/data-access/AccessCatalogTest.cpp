// Catalogue rows of an Access file: the kinds and result columns the dictionary reads.
#include "TestSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/MetaData.h"

#include <gtest/gtest.h>

namespace {

//! Every row of a metadata kind as "COL=value;COL=value" over the columns asked for.
QStringList Rows(TConnection &connection, const QString &kind, const QMap<QString, QString> &restrictions,
                 const QStringList &columns)
{
    // Each call builds its own metadata reader on the caller's connection, so the connection must
    // already be connected when Rows is called.
    TMetaData meta(&connection);
    meta.MetaDataKind = kind;
    // Each restriction narrows the kind's rows; for example, TABLE_TYPE=TABLE keeps only tables.
    // An empty map leaves the kind's rows unfiltered.
    for (auto it = restrictions.cbegin(); it != restrictions.cend(); ++it)
        meta.SetRestriction(it.key(), it.value());
    // Restrictions are set before Open because they shape the rows that Open brings back.
    meta.Open();
    QStringList rows;
    // Rows are collected in the order the reader returns them, and the tests compare whole lists,
    // so a change of order fails a test.
    for (; !meta.Eof(); meta.Next()) {
        QStringList parts;
        // Values are read as strings in the order the columns were asked for.
        for (const QString &column : columns)
            parts << meta.FieldByName(column).AsString();
        // Only the values are joined with ';', without column names, so a Table3 row asked for
        // COLUMN_NAME and DATA_TYPE comes out as "a;COUNTER".
        rows << parts.join(QLatin1Char(';'));
    }
    return rows;
}

} // namespace

TEST(AccessCatalog, ListsTablesViewsColumnsIndexesAndKeys)
{
    // The test is skipped rather than failed when SamplesDir returns an empty path.
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    TConnection connection;
    connection.ProviderName = QStringLiteral("Access");
    connection.Database = SamplesDir() + QStringLiteral("/testV2003.mdb");
    connection.Connect();
    EXPECT_EQ(connection.ServerVersion(), QStringLiteral("Access (JET4)"));

    // Only entries of type TABLE are asked for, and the four user tables are expected in this
    // order.
    EXPECT_EQ(Rows(connection, QStringLiteral("Tables"), {{QStringLiteral("TABLE_TYPE"), QStringLiteral("TABLE")}},
                   {QStringLiteral("TABLE_NAME")}),
              QStringList({QStringLiteral("Table1"), QStringLiteral("Table2"), QStringLiteral("Table3"), QStringLiteral("Table4")}));
    EXPECT_EQ(Rows(connection, QStringLiteral("Columns"), {{QStringLiteral("TABLE_NAME"), QStringLiteral("Table1")}},
                   {QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE"), QStringLiteral("DATA_LENGTH"),
                    QStringLiteral("NULLABLE")}),
              QStringList({QStringLiteral("A;VARCHAR;50;1"), QStringLiteral("B;VARCHAR;100;1"), QStringLiteral("C;BYTE;1;1"),
                           QStringLiteral("D;SMALLINT;2;1"), QStringLiteral("E;INTEGER;4;1"), QStringLiteral("F;DOUBLE;8;1"),
                           QStringLiteral("G;DATETIME;8;1"), QStringLiteral("H;CURRENCY;8;1"), QStringLiteral("I;BIT;1;0")}));
    // The autonumber column of Table3 is expected to be reported as COUNTER.
    EXPECT_EQ(Rows(connection, QStringLiteral("Columns"), {{QStringLiteral("TABLE_NAME"), QStringLiteral("Table3")}},
                   {QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE")}),
              QStringList({QStringLiteral("a;COUNTER"), QStringLiteral("b;VARCHAR")}));
    // Each row gives index name, UNIQUE and PRIMARY_KEY: B is a plain index, and PrimaryKey is
    // both unique and primary.
    EXPECT_EQ(Rows(connection, QStringLiteral("Indexes"), {{QStringLiteral("TABLE_NAME"), QStringLiteral("Table1")}},
                   {QStringLiteral("INDEX_NAME"), QStringLiteral("UNIQUE"), QStringLiteral("PRIMARY_KEY")}),
              QStringList({QStringLiteral("B;0;0"), QStringLiteral("PrimaryKey;1;1")}));
    // Each index is paired with the column it covers, so PrimaryKey is over column A.
    EXPECT_EQ(Rows(connection, QStringLiteral("IndexColumns"), {{QStringLiteral("TABLE_NAME"), QStringLiteral("Table1")}},
                   {QStringLiteral("INDEX_NAME"), QStringLiteral("COLUMN_NAME")}),
              QStringList({QStringLiteral("B;B"), QStringLiteral("PrimaryKey;A")}));
    // Table4 is expected to report exactly one special column, data, at position 1.
    EXPECT_EQ(Rows(connection, QStringLiteral("SpecialColumns"), {{QStringLiteral("TABLE_NAME"), QStringLiteral("Table4")}},
                   {QStringLiteral("COLUMN_NAME"), QStringLiteral("COLUMN_POSITION")}),
              QStringList({QStringLiteral("data;1")}));
}

TEST(AccessCatalog, SavedSelectAndUnionQueriesAreViewsAndActionQueriesAreNot)
{
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    TConnection connection;
    connection.ProviderName = QStringLiteral("Access");
    connection.Database = SamplesDir() + QStringLiteral("/queryTestV2003.mdb");
    connection.Connect();
    // Only the saved select and union queries are expected as VIEW entries, so the action queries
    // in the same file must not appear.
    EXPECT_EQ(Rows(connection, QStringLiteral("Tables"), {{QStringLiteral("TABLE_TYPE"), QStringLiteral("VIEW")}},
                   {QStringLiteral("TABLE_NAME")}),
              QStringList({QStringLiteral("SelectQuery"), QStringLiteral("UnionQuery")}));
    // The second file is opened on its own connection inside the lambda, and that connection ends
    // when the lambda returns.
    const QStringList numeric = [] {
        TConnection c;
        c.ProviderName = QStringLiteral("Access");
        c.Database = SamplesDir() + QStringLiteral("/fixedNumericTestV2003.mdb");
        c.Connect();
        // Two restrictions together narrow the rows to the single column col2 of table test.
        return Rows(c, QStringLiteral("Columns"), {{QStringLiteral("TABLE_NAME"), QStringLiteral("test")},
                                                   {QStringLiteral("COLUMN_NAME"), QStringLiteral("col2")}},
                    {QStringLiteral("DATA_TYPE"), QStringLiteral("DATA_PRECISION"), QStringLiteral("DATA_SCALE")});
    }();
    // The fixed numeric column is expected as NUMERIC with precision 18 and scale 0.
    EXPECT_EQ(numeric, QStringList({QStringLiteral("NUMERIC;18;0")}));
}
