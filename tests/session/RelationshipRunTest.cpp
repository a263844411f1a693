// Tables To Tables from Northwind (a real Access file) into the test server: the relationships
// between the tables of the run become foreign keys once every table has its rows, a
// relationship to a table outside the run is named in the output, and the session key turns
// the whole step off.
#include "SessionSupport.h"

#include "platform/IniFile.h"
#include "platform/data/Query.h"
#include "session/DestBatchDBOptions.h"
#include "session/DestSetContainOptions.h"
#include "session/DestSetOptions.h"
#include "session/ItemMapOptions.h"
#include "session/SourceItemsOptions.h"
#include "session/SourceSetChoiceOptions.h"
#include "session/SourceSetOptions.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Destination names of their own, so that the keys must follow the map to find their tables.
const std::vector<std::pair<QString, QString>> kTables = {{QStringLiteral("Customers"), QStringLiteral("RelCustomers")},
                                                          {QStringLiteral("Orders"), QStringLiteral("RelOrders")},
                                                          {QStringLiteral("Order Details"), QStringLiteral("RelOrderLines")},
                                                          {QStringLiteral("Shippers"), QStringLiteral("RelShippers")}};

std::unique_ptr<TConvertSession> NorthwindSession(TSessionWorld &world)
{
    for (const auto &table : kTables)
        RunSql(world.Oracle(), QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\" cascade").arg(table.second));
    auto session = world.NewSession(QStringLiteral("TableSetToTableSet"));
    auto &set = dynamic_cast<TNItemSourceSetOptions &>(*session->SourceSetOptions);
    QStringList sources;
    auto &map = dynamic_cast<TNToNItemMapOptions &>(*session->ItemMapOptions);
    map.Items.clear();
    for (const auto &table : kTables) {
        sources << table.first;
        map.Items.push_back({true, table.first, table.second});
    }
    dynamic_cast<TSchemaChoiceOptions &>(*set.Choice).ItemsOptions->Items = sources;
    auto &container = dynamic_cast<TSchemaContainOptions &>(*dynamic_cast<TNItemDestSetOptions &>(*session->DestSetOptions).ContainOptions);
    container.BatchOptions->LoadType = QStringLiteral("Append");
    return session;
}

//! The foreign keys of the schema's Rel tables: "table (columns) -> referenced table
//! (columns) rule", sorted.
QStringList ForeignKeys(TConnection &oracle)
{
    TQuery query(&oracle);
    query.SetSQL(QStringLiteral("select k.constraint_name, k.table_name, c.column_name, r.table_name, rc.column_name, k.delete_rule "
                                "from user_constraints k, user_cons_columns c, user_constraints r, user_cons_columns rc "
                                "where k.constraint_type = 'R' and k.table_name like 'Rel%' and c.constraint_name = k.constraint_name "
                                "and c.table_name = k.table_name and r.constraint_name = k.r_constraint_name "
                                "and rc.constraint_name = r.constraint_name and rc.table_name = r.table_name and rc.position = c.position "
                                "order by k.table_name, k.constraint_name, c.position"));
    query.Open();
    QStringList keys;
    for (; !query.Eof(); query.Next()) {
        const auto &f = query.Fields();
        keys << QStringLiteral("%1 (%2) -> %3 (%4) %5").arg(f[1].AsString(), f[2].AsString(), f[3].AsString(), f[4].AsString(), f[5].AsString());
        EXPECT_LE(f[0].AsString().toUtf8().size(), 30) << f[0].AsString().toStdString();
    }
    keys.sort();
    return keys;
}

} // namespace

TEST(SessionRun, RelationshipsBetweenTheTablesOfARunBecomeForeignKeys)
{
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    TSessionWorld world(SamplesDir() + QStringLiteral("/northwind-jet3.mdb"));
    auto session = NorthwindSession(world);
    const TSessionRun run = RunSession(*session);
    const QString output = run.Lines.join(QLatin1Char('\n'));
    ASSERT_TRUE(run.Succeeded) << output.toStdString();
    EXPECT_EQ(run.FailedItems, 0) << output.toStdString();
    EXPECT_EQ(ForeignKeys(world.Oracle()),
              QStringList({QStringLiteral("RelOrderLines (OrderID) -> RelOrders (OrderID) CASCADE"),
                           QStringLiteral("RelOrders (CustomerID) -> RelCustomers (CustomerID) NO ACTION"),
                           QStringLiteral("RelOrders (ShipVia) -> RelShippers (ShipperID) NO ACTION")}))
        << output.toStdString();
    // Relationships to tables outside the run are named; those between two tables outside it
    // (Categories and Products) are not the run's business. Access cascades the customer key's
    // changes; Oracle cannot, and the output says so.
    for (const char *line : {"Relationship EmployeesOrders (Orders: EmployeeID -> Employees: EmployeeID) gets no foreign key in the "
                             "destination: table Employees is not copied in this run.",
                             "Relationship ProductsOrder Details (Order Details: ProductID -> Products: ProductID) gets no foreign key in "
                             "the destination: table Products is not copied in this run.",
                             "Relationship CustomersOrders (Orders: CustomerID -> Customers: CustomerID): the source cascades changes of "
                             "Customers's key to Orders; Oracle has no ON UPDATE CASCADE"})
        EXPECT_TRUE(output.contains(QLatin1String(line))) << line << "\n" << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("CategoriesProducts"))) << output.toStdString();

    // The keys hold: a line of an order that does not exist is refused, and deleting an order
    // takes its lines with it.
    EXPECT_FALSE(RefusalOf(world.Oracle(), QStringLiteral("insert into \"FERRYTEST\".\"RelOrderLines\" (\"OrderID\", \"ProductID\", \"UnitPrice\", "
                                                          "\"Quantity\", \"Discount\") values (1, 1, 1, 1, 0)"))
                     .isEmpty());
    auto count = [&](const QString &sql) { return ReadRows(world.Oracle(), sql, {TNorm::Exact}).value(0).value(0); };
    ASSERT_NE(count(QStringLiteral("select count(*) from \"FERRYTEST\".\"RelOrderLines\" where \"OrderID\" = 10248")), QStringLiteral("0"));
    RunSql(world.Oracle(), QStringLiteral("delete from \"FERRYTEST\".\"RelOrders\" where \"OrderID\" = 10248"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from \"FERRYTEST\".\"RelOrderLines\" where \"OrderID\" = 10248")), QStringLiteral("0"));
    // No cascade on the customer key: a customer with orders stays.
    EXPECT_FALSE(RefusalOf(world.Oracle(), QStringLiteral("delete from \"FERRYTEST\".\"RelCustomers\" where \"CustomerID\" = 'VINET'")).isEmpty());
}

TEST(SessionRun, TablesThatWereThereBeforeTheRunKeepTheirKeys)
{
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    TSessionWorld world(SamplesDir() + QStringLiteral("/northwind-jet3.mdb"));
    ASSERT_TRUE(RunSession(*NorthwindSession(world)).Succeeded);
    ASSERT_EQ(ForeignKeys(world.Oracle()).size(), 3);
    // The same map again, the tables there now: no key is added twice, and the output says why.
    auto again = world.NewSession(QStringLiteral("TableSetToTableSet"));
    auto &set = dynamic_cast<TNItemSourceSetOptions &>(*again->SourceSetOptions);
    auto &map = dynamic_cast<TNToNItemMapOptions &>(*again->ItemMapOptions);
    QStringList sources;
    for (const auto &table : kTables) {
        sources << table.first;
        map.Items.push_back({true, table.first, table.second});
    }
    dynamic_cast<TSchemaChoiceOptions &>(*set.Choice).ItemsOptions->Items = sources;
    dynamic_cast<TSchemaContainOptions &>(*dynamic_cast<TNItemDestSetOptions &>(*again->DestSetOptions).ContainOptions).BatchOptions->LoadType =
        QStringLiteral("Struct Only");
    const TSessionRun run = RunSession(*again);
    const QString output = run.Lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(run.Succeeded) << output.toStdString();
    EXPECT_EQ(run.FailedItems, 0) << output.toStdString();
    EXPECT_EQ(ForeignKeys(world.Oracle()).size(), 3);
    EXPECT_TRUE(output.contains(QLatin1String("Relationship ShippersOrders (Orders: ShipVia -> Shippers: ShipperID) gets no foreign key in the "
                                              "destination: table RelOrders was there before this run and keeps the keys it has.")))
        << output.toStdString();
}

TEST(SessionRun, TheForeignKeySessionKeyIsOnUnlessTheFileTurnsItOff)
{
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    TSessionWorld world(SamplesDir() + QStringLiteral("/northwind-jet3.mdb"));
    auto session = NorthwindSession(world);
    const QString folder = qEnvironmentVariable("FERRYMARK_BINARY_DIR") + QStringLiteral("/test-files/relationships");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/northwind.ula");
    QFile::remove(path);
    session->SaveToFile(path);
    EXPECT_EQ(TIniFile(path).ReadString(QStringLiteral("Load"), QStringLiteral("CreateForeignKeys")), QStringLiteral("1"));
    // A file written before the key existed carries the relationships too.
    TIniFile(path).DeleteKey(QStringLiteral("Load"), QStringLiteral("CreateForeignKeys"));
    EXPECT_TRUE(dynamic_cast<TNToNItemMapOptions &>(*world.Factory->LoadSession(path)->ItemMapOptions).CreateForeignKeys);

    TIniFile(path).WriteString(QStringLiteral("Load"), QStringLiteral("CreateForeignKeys"), QStringLiteral("0"));
    auto off = world.Factory->LoadSession(path);
    ASSERT_FALSE(dynamic_cast<TNToNItemMapOptions &>(*off->ItemMapOptions).CreateForeignKeys);
    const TSessionRun run = RunSession(*off);
    ASSERT_TRUE(run.Succeeded) << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ForeignKeys(world.Oracle()), QStringList());
    EXPECT_FALSE(run.Lines.join(QLatin1Char('\n')).contains(QLatin1String("Relationship "))) << run.Lines.join(QLatin1Char('\n')).toStdString();
}
