// Tables To Tables from a real Access file into the test server: the tables it creates get the
// primary key and every index of the source, relationship indexes included.
#include "SessionSupport.h"

#include "platform/data/Query.h"
#include "session/DestBatchDBOptions.h"
#include "session/DestSetContainOptions.h"
#include "session/DestSetOptions.h"
#include "session/ItemMapOptions.h"
#include "session/SourceItemsOptions.h"
#include "session/SourceSetChoiceOptions.h"
#include "session/SourceSetOptions.h"

#include <gtest/gtest.h>

namespace {

//! The indexes of a test server table as "column, column" lists with "unique " in front of
//! the unique ones, sorted.
QStringList DestIndexes(TConnection &oracle, const QString &table)
{
    TQuery query(&oracle);
    query.SetSQL(QStringLiteral("select i.index_name, i.uniqueness, c.column_name from user_indexes i, user_ind_columns c "
                                "where i.index_name = c.index_name and i.table_name = '%1' order by i.index_name, c.column_position")
                     .arg(table));
    query.Open();
    QMap<QString, QString> indexes;
    for (; !query.Eof(); query.Next()) {
        QString &line = indexes[query.Fields()[0].AsString()];
        if (line.isEmpty())
            line = query.Fields()[1].AsString() == QLatin1String("UNIQUE") ? QStringLiteral("unique ") : QString();
        else
            line += QStringLiteral(", ");
        line += query.Fields()[2].AsString();
    }
    QStringList lines = indexes.values();
    lines.sort();
    return lines;
}

} // namespace

TEST(SessionRun, TablesToTablesCarriesTheKeysAndIndexesOfARealFile)
{
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    TSessionWorld world(SamplesDir() + QStringLiteral("/northwind-jet3.mdb"));
    for (const char *table : {"Orders", "Categories", "Order Details"})
        RunSql(world.Oracle(), QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\" cascade").arg(QLatin1String(table)));

    auto session = world.NewSession(QStringLiteral("TableSetToTableSet"));
    auto &set = dynamic_cast<TNItemSourceSetOptions &>(*session->SourceSetOptions);
    dynamic_cast<TSchemaChoiceOptions &>(*set.Choice).ItemsOptions->Items = {QStringLiteral("Orders"), QStringLiteral("Categories"),
                                                                             QStringLiteral("Order Details")};
    auto &container = dynamic_cast<TSchemaContainOptions &>(*dynamic_cast<TNItemDestSetOptions &>(*session->DestSetOptions).ContainOptions);
    container.BatchOptions->LoadType = QStringLiteral("Append");
    auto &map = dynamic_cast<TNToNItemMapOptions &>(*session->ItemMapOptions);
    // Other tests fill tables of these names: no foreign key may tie them (the keys have tests
    // of their own, on tables of their own).
    map.CreateForeignKeys = false;
    map.Items = {{true, QStringLiteral("Orders"), QStringLiteral("to be created")},
                 {true, QStringLiteral("Categories"), QStringLiteral("to be created")},
                 {true, QStringLiteral("Order Details"), QStringLiteral("to be created")}};

    const TSessionRun run = RunSession(*session);
    ASSERT_TRUE(run.Succeeded) << run.Lines.join(QLatin1Char('\n')).toStdString();
    // ShipVia is indexed only by the relationship with Shippers, which libmdb does not see.
    EXPECT_EQ(DestIndexes(world.Oracle(), QStringLiteral("Orders")),
              QStringList({QStringLiteral("CustomerID"), QStringLiteral("EmployeeID"), QStringLiteral("OrderDate"),
                           QStringLiteral("ShipPostalCode"), QStringLiteral("ShipVia"), QStringLiteral("ShippedDate"),
                           QStringLiteral("unique OrderID")}))
        << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(DestIndexes(world.Oracle(), QStringLiteral("Categories")),
              QStringList({QStringLiteral("unique CategoryID"), QStringLiteral("unique CategoryName")}));
    // The indexes on part of the composite key are made beside it; a relationship entry over the
    // columns of another index shares that index in the file (it is that index, not one more),
    // and no index is left out here.
    EXPECT_EQ(DestIndexes(world.Oracle(), QStringLiteral("Order Details")),
              QStringList({QStringLiteral("OrderID"), QStringLiteral("ProductID"), QStringLiteral("unique OrderID, ProductID")}));
    EXPECT_FALSE(run.Lines.join(QLatin1Char('\n')).contains(QLatin1String("is not created"))) << run.Lines.join(QLatin1Char('\n')).toStdString();
    // Orders is a name the examples and the demo use too: the schema is left as it was found.
    for (const char *table : {"Orders", "Categories", "Order Details"})
        RunSql(world.Oracle(), QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\" cascade").arg(QLatin1String(table)));
}

TEST(SessionRun, ADescendingIndexIsMadeAscendingAndTheOutputSaysSo)
{
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    // Table1 of this sample has the index CD_AGENTE on its column of that name, descending.
    TSessionWorld world(SamplesDir() + QStringLiteral("/compIndexTestV2007.accdb"));
    RunSql(world.Oracle(), QStringLiteral("drop table if exists \"FERRYTEST\".\"IdxDescending\""));
    auto session = world.NewSession(QStringLiteral("TableSetToTableSet"));
    auto &set = dynamic_cast<TNItemSourceSetOptions &>(*session->SourceSetOptions);
    dynamic_cast<TSchemaChoiceOptions &>(*set.Choice).ItemsOptions->Items = {QStringLiteral("Table1")};
    auto &container = dynamic_cast<TSchemaContainOptions &>(*dynamic_cast<TNItemDestSetOptions &>(*session->DestSetOptions).ContainOptions);
    container.BatchOptions->LoadType = QStringLiteral("Append");
    dynamic_cast<TNToNItemMapOptions &>(*session->ItemMapOptions).Items = {{true, QStringLiteral("Table1"), QStringLiteral("IdxDescending")}};

    const TSessionRun run = RunSession(*session);
    const QString output = run.Lines.join(QLatin1Char('\n'));
    ASSERT_TRUE(run.Succeeded) << output.toStdString();
    EXPECT_TRUE(DestIndexes(world.Oracle(), QStringLiteral("IdxDescending")).contains(QStringLiteral("CD_AGENTE"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("Table Table1: index CD_AGENTE sorts column CD_AGENTE descending; the destination's index sorts "
                                              "it ascending.")))
        << output.toStdString();
}

TEST(SessionRun, TablesToTablesReadsEachDestinationTableOnce)
{
    const QString folder = FreshFolder(QStringLiteral("catalogue-reads"));
    const QStringList tables{QStringLiteral("CatA"), QStringLiteral("CatB"), QStringLiteral("CatC"), QStringLiteral("CatD")};
    std::vector<TAccessTable> source;
    for (const QString &table : tables)
        source.push_back({table, 20});
    TSessionWorld world(MakeAccessFile(folder, source));
    for (const QString &table : tables)
        RunSql(world.Oracle(), QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\" cascade").arg(table));
    // What reaches the server of the destination's catalogue: the column queries (the table
    // name is a bind value there) and the empty selects, by table.
    int columnQueries = 0;
    QMap<QString, int> emptySelects;
    world.Oracle().StatementObserver = [&](const QString &sql) {
        if (sql.contains(QLatin1String("ALL_TAB_COLUMNS")))
            ++columnQueries;
        for (const QString &table : tables)
            if (sql.contains(QLatin1String("where 1=0")) && sql.contains(QLatin1Char('"') + table + QLatin1Char('"')))
                ++emptySelects[table];
    };

    auto runOnce = [&](const QString &loadType) {
        auto session = world.NewSession(QStringLiteral("TableSetToTableSet"));
        auto &set = dynamic_cast<TNItemSourceSetOptions &>(*session->SourceSetOptions);
        dynamic_cast<TSchemaChoiceOptions &>(*set.Choice).ItemsOptions->Items = tables;
        auto &container = dynamic_cast<TSchemaContainOptions &>(*dynamic_cast<TNItemDestSetOptions &>(*session->DestSetOptions).ContainOptions);
        container.BatchOptions->LoadType = loadType;
        auto &map = dynamic_cast<TNToNItemMapOptions &>(*session->ItemMapOptions);
        map.CreateForeignKeys = false;
        map.Items.clear();
        for (const QString &table : tables)
            map.Items.push_back({true, table, table});
        columnQueries = 0;
        emptySelects.clear();
        const TSessionRun run = RunSession(*session);
        EXPECT_TRUE(run.Succeeded) << run.Lines.join(QLatin1Char('\n')).toStdString();
        for (const QString &table : tables)
            EXPECT_EQ(CountRows(world.Oracle(), QStringLiteral("\"FERRYTEST\".\"%1\"").arg(table)), 20) << table.toStdString();
    };
    // Into existing tables: the types and the columns of each table are read once.
    for (const QString &table : tables)
        Recreate(world.Oracle(), table, DestColumns(true));
    runOnce(QStringLiteral("Replace"));
    EXPECT_EQ(columnQueries, tables.size());
    for (const QString &table : tables)
        EXPECT_EQ(emptySelects.value(table), 1) << table.toStdString();
    world.Oracle().StatementObserver = nullptr;
    for (const QString &table : tables)
        RunSql(world.Oracle(), QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\" cascade").arg(table));
}
