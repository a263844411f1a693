// Each kind of session made through the factory, saved, loaded again from its file and run into
// the test server; every value compared with what the Access file holds.
#include "SessionSupport.h"

#include "db/DBDictionary.h"
#include "platform/Log.h"
#include "platform/data/Query.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetTableDescription.h"
#include "platform/jet/JetTableWriter.h"
#include "session/ConvertRowsSelectOptions.h"
#include "session/DestSetContainOptions.h"
#include "session/DestBatchDBOptions.h"
#include "session/DestSetOptions.h"
#include "session/DestTableOptions.h"
#include "session/ItemMapDestColumnOptions.h"
#include "session/ItemMapOptions.h"
#include "session/QuerySourceOptions.h"
#include "session/SourceItemsOptions.h"
#include "session/SourceSetChoiceOptions.h"
#include "session/SourceSetOptions.h"
#include "session/TableDestOptions.h"
#include "session/TableSourceOptions.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QStringList kColumns = {QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Price"), QStringLiteral("Made")};

//! Saves the session, loads it from its file through the factory and returns the loaded one.
std::unique_ptr<TConvertSession> SavedAndLoaded(TSessionWorld &world, TConvertSession &session, const QString &file)
{
    session.SaveToFile(file);
    auto loaded = world.Factory->LoadSession(file);
    EXPECT_TRUE(loaded->IsEqual(session)) << "the file holds the session";
    EXPECT_FALSE(loaded->IsModified());
    return loaded;
}

int Count(TConnection &oracle, const QString &table)
{
    return CountRows(oracle, QStringLiteral("\"FERRYTEST\".\"%1\"").arg(table));
}

} // namespace

TEST(SessionRun, TableToTableUpsertsOnTheKey)
{
    const QString folder = FreshFolder(QStringLiteral("session-uld"));
    TSessionWorld world(MakeAccessFile(folder, {{QStringLiteral("Items"), 40}}));
    Recreate(world.Oracle(), QStringLiteral("S_UPSERT"), DestColumns(true));
    RunSql(world.Oracle(), QStringLiteral("insert into \"FERRYTEST\".\"S_UPSERT\" (\"Id\", \"Name\") values (3, 'old name')"));
    RunSql(world.Oracle(), QStringLiteral("insert into \"FERRYTEST\".\"S_UPSERT\" (\"Id\", \"Name\") values (999, 'kept')"));

    auto session = world.NewSession(QStringLiteral("TableToTable"));
    TableSource(*session).SetTable(QStringLiteral("Items"));
    TTableDestOptions &dest = TableDest(*session);
    dest.SetTable(QStringLiteral("S_UPSERT"));
    dest.SetLoadType(QStringLiteral("Upsert"));
    dest.TableOptions->UpdateKey = QStringLiteral("Id");
    MapSameNames(*session, kColumns);
    auto loaded = SavedAndLoaded(world, *session, folder + QStringLiteral("/items.uld"));

    const TSessionRun run = RunSession(*loaded);
    ASSERT_TRUE(run.Succeeded) << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.TotalConverted, 40) << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(DestRows(world.Oracle(), QStringLiteral("S_UPSERT"), QStringLiteral("where \"Id\" < 999")), SourceRows(world.Access(), QStringLiteral("Items")));
    EXPECT_EQ(Count(world.Oracle(), QStringLiteral("S_UPSERT")), 41) << "the row of another key stays";
}

TEST(SessionRun, QueryToTable)
{
    const QString folder = FreshFolder(QStringLiteral("session-ulq"));
    TSessionWorld world(MakeAccessFile(folder, {{QStringLiteral("Items"), 30}}));
    Recreate(world.Oracle(), QStringLiteral("S_QUERY"), DestColumns());

    auto session = world.NewSession(QStringLiteral("QueryToTable"));
    auto &query = dynamic_cast<TQuerySourceOptions &>(*session->SourceSetOptions->SourceOptions);
    // Written with a bare line feed and a closing semicolon, as a user may type it.
    query.SetSql(QStringLiteral("select [Id], [Name], [Price], [Made]\nfrom [Items]\nwhere [Id] > 10;"));
    TableDest(*session).SetTable(QStringLiteral("S_QUERY"));
    TableDest(*session).SetLoadType(QStringLiteral("Append"));
    // Three of the query's four columns: the reader shows only those, in map order.
    MapSameNames(*session, {QStringLiteral("Made"), QStringLiteral("Id"), QStringLiteral("Price")});
    auto loaded = SavedAndLoaded(world, *session, folder + QStringLiteral("/query.ulq"));
    EXPECT_EQ(dynamic_cast<TQuerySourceOptions &>(*loaded->SourceSetOptions->SourceOptions).GetSql(),
              QStringLiteral("select [Id], [Name], [Price], [Made]\r\nfrom [Items]\r\nwhere [Id] > 10;"));

    const TSessionRun run = RunSession(*loaded);
    ASSERT_TRUE(run.Succeeded) << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.TotalConverted, 20) << run.Lines.join(QLatin1Char('\n')).toStdString();
    QList<QStringList> expected = SourceRows(world.Access(), QStringLiteral("Items")).mid(10);
    for (QStringList &row : expected)
        row[1].clear();
    EXPECT_EQ(DestRows(world.Oracle(), QStringLiteral("S_QUERY")), expected);
}

TEST(SessionRun, SimilarTablesIntoOneTableEmptiedOnce)
{
    const QString folder = FreshFolder(QStringLiteral("session-uls"));
    TSessionWorld world(MakeAccessFile(folder, {{QStringLiteral("North"), 25, 1}, {QStringLiteral("South"), 35, 101}}));
    Recreate(world.Oracle(), QStringLiteral("S_SIMILAR"), DestColumns());
    RunSql(world.Oracle(), QStringLiteral("insert into \"FERRYTEST\".\"S_SIMILAR\" (\"Id\", \"Name\") values (5000, 'replaced')"));

    auto session = world.NewSession(QStringLiteral("TableSetToTable"));
    auto &set = dynamic_cast<TNItemSourceSetOptions &>(*session->SourceSetOptions);
    auto &choice = dynamic_cast<TSchemaChoiceOptions &>(*set.Choice);
    choice.ItemsOptions->Items = {QStringLiteral("North"), QStringLiteral("South")};
    set.SelectItem(0);
    TTableDestOptions &dest = TableDest(*session);
    dest.SetTable(QStringLiteral("S_SIMILAR"));
    dest.SetLoadType(QStringLiteral("Replace"));
    MapSameNames(*session, kColumns);
    auto loaded = SavedAndLoaded(world, *session, folder + QStringLiteral("/similar.uls"));
    ASSERT_EQ(loaded->ItemCount(), 2);

    const TSessionRun run = RunSession(*loaded);
    ASSERT_TRUE(run.Succeeded) << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.TotalConverted, 60) << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Count(world.Oracle(), QStringLiteral("S_SIMILAR")), 60) << "emptied once, before the first table";
    EXPECT_EQ(DestRows(world.Oracle(), QStringLiteral("S_SIMILAR")),
              SourceRows(world.Access(), QStringLiteral("North")) + SourceRows(world.Access(), QStringLiteral("South")));
}

TEST(SessionRun, TablesToTablesCreatesMissingTablesWithIndexes)
{
    const QString folder = FreshFolder(QStringLiteral("session-ula"));
    TSessionWorld world(MakeAccessFile(folder, {{QStringLiteral("Items"), 20, 1}, {QStringLiteral("Skipped"), 5, 1}, {QStringLiteral("Ord/Lines"), 30, 1}}));
    Recreate(world.Oracle(), QStringLiteral("T2T_ITEMS"), DestColumns());
    RunSql(world.Oracle(), QStringLiteral("drop table if exists \"FERRYTEST\".\"Ord_Lines\""));
    RunSql(world.Oracle(), QStringLiteral("drop table if exists \"FERRYTEST\".\"Skipped\""));

    auto session = world.NewSession(QStringLiteral("TableSetToTableSet"));
    auto &set = dynamic_cast<TNItemSourceSetOptions &>(*session->SourceSetOptions);
    dynamic_cast<TSchemaChoiceOptions &>(*set.Choice).ItemsOptions->Items = {QStringLiteral("Items"), QStringLiteral("Skipped"),
                                                                             QStringLiteral("Ord/Lines")};
    auto &container = dynamic_cast<TSchemaContainOptions &>(*dynamic_cast<TNItemDestSetOptions &>(*session->DestSetOptions).ContainOptions);
    container.BatchOptions->LoadType = QStringLiteral("Append");
    auto &map = dynamic_cast<TNToNItemMapOptions &>(*session->ItemMapOptions);
    map.Items = {{true, QStringLiteral("Items"), QStringLiteral("T2T_ITEMS")},
                 {false, QStringLiteral("Skipped"), QStringLiteral("To Be Created")},
                 {true, QStringLiteral("Ord/Lines"), QStringLiteral("to be created")}};
    // The existing table's map, as the Map Fields dialog makes it.
    auto &fields = dynamic_cast<TTableItemMapDestColumnOptions &>(*map.DestColumnOptions);
    fields.FieldsMaps.SetValue(QStringLiteral("Items"), QStringLiteral("-1;Id;Id;;0|-1;Name;Name;;0|-1;Price;Price;;0|-1;Made;Made;auto detect;0"));
    auto loaded = SavedAndLoaded(world, *session, folder + QStringLiteral("/all.ula"));
    ASSERT_EQ(loaded->ItemCount(), 2);

    const TSessionRun run = RunSession(*loaded);
    ASSERT_TRUE(run.Succeeded) << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.TotalConverted, 50) << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(DestRows(world.Oracle(), QStringLiteral("T2T_ITEMS")), SourceRows(world.Access(), QStringLiteral("Items")));
    EXPECT_EQ(DestRows(world.Oracle(), QStringLiteral("Ord_Lines")), SourceRows(world.Access(), QStringLiteral("Ord/Lines")));
    EXPECT_FALSE(world.Dest->GetDictionary().GetTables(QStringLiteral("FERRYTEST")).contains(QStringLiteral("Skipped")))
        << "an unselected table is not touched";
    TQuery indexes(&world.Oracle());
    indexes.SetSQL(QStringLiteral("select count(*) from USER_INDEXES where TABLE_NAME = 'Ord_Lines'"));
    indexes.Open();
    EXPECT_GE(indexes.Fields()[0].AsInteger(), 1) << "the index on Made is built after the rows";
    // The created table's generated map joins the session; a second run appends through it.
    auto &loadedFields = dynamic_cast<TTableItemMapDestColumnOptions &>(*dynamic_cast<TNToNItemMapOptions &>(*loaded->ItemMapOptions).DestColumnOptions);
    EXPECT_TRUE(loadedFields.FieldsMaps.Contains(QStringLiteral("Ord/Lines")));
}

//! A Tables To Tables session of the tables into new tables of the same names.
std::unique_ptr<TConvertSession> AllIntoNewTables(TSessionWorld &world, const QStringList &tables)
{
    auto session = world.NewSession(QStringLiteral("TableSetToTableSet"));
    auto &set = dynamic_cast<TNItemSourceSetOptions &>(*session->SourceSetOptions);
    dynamic_cast<TSchemaChoiceOptions &>(*set.Choice).ItemsOptions->Items = tables;
    auto &container = dynamic_cast<TSchemaContainOptions &>(*dynamic_cast<TNItemDestSetOptions &>(*session->DestSetOptions).ContainOptions);
    container.BatchOptions->LoadType = QStringLiteral("Append");
    auto &map = dynamic_cast<TNToNItemMapOptions &>(*session->ItemMapOptions);
    map.Items.clear();
    for (const QString &table : tables)
        map.Items.push_back({true, table, QStringLiteral("To Be Created")});
    return session;
}

int IndexCount(TConnection &oracle, const QString &table)
{
    TQuery indexes(&oracle);
    indexes.SetSQL(QStringLiteral("select count(*) from USER_INDEXES where TABLE_NAME = '%1'").arg(table));
    indexes.Open();
    return indexes.Fields()[0].AsInteger();
}

//! The tables of the test schema whose names start with prefix, by name.
QStringList TablesNamed(TConnection &oracle, const QString &prefix)
{
    TQuery tables(&oracle);
    tables.SetSQL(QStringLiteral("select TABLE_NAME from USER_TABLES where TABLE_NAME like '%1%' order by TABLE_NAME").arg(prefix));
    tables.Open();
    QStringList names;
    for (; !tables.Eof(); tables.Next())
        names << tables.Fields()[0].AsString();
    return names;
}

TEST(SessionRun, TablesToTablesCutsLongNamesAndKeepsGeneratedNamesApart)
{
    // Three 38-byte table names, the first and the last alike in their first 30 bytes: each
    // table is made under a name of at most 30 bytes of its own, and the key constraints and
    // indexes, cut alike, still get names of their own in the schema.
    const QString folder = FreshFolder(QStringLiteral("session-long-names"));
    const QString prefix = QStringLiteral("Kundenbestellungen_Archiv_");
    const QStringList tables = {prefix + QStringLiteral("A1_Jahr_2024"), prefix + QStringLiteral("A2_Jahr_2024"), prefix + QStringLiteral("A1_Jahr_2025")};
    TSessionWorld world(MakeAccessFile(folder, {{tables[0], 5, 1}, {tables[1], 7, 1}, {tables[2], 9, 1}}));
    for (const QString &table : TablesNamed(world.Oracle(), prefix))
        RunSql(world.Oracle(), QStringLiteral("drop table \"FERRYTEST\".\"%1\"").arg(table));
    // The second run is the same session file run again: it holds no fields maps, finds the
    // three tables under the same names and replaces their rows.
    for (int pass = 1; pass <= 2; ++pass) {
        const auto session = AllIntoNewTables(world, tables);
        if (pass == 2)
            dynamic_cast<TSchemaContainOptions &>(*dynamic_cast<TNItemDestSetOptions &>(*session->DestSetOptions).ContainOptions)
                .BatchOptions->LoadType = QStringLiteral("Replace");
        const TSessionRun run = RunSession(*session);
        const std::string lines = run.Lines.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(run.Succeeded) << lines;
        EXPECT_EQ(run.FailedItems, 0) << lines;
        EXPECT_EQ(run.TotalConverted, 21) << lines;
        const QStringList made = TablesNamed(world.Oracle(), prefix);
        ASSERT_EQ(made.size(), 3) << made.join(QLatin1Char(' ')).toStdString();
        QList<int> rows;
        for (const QString &table : made) {
            EXPECT_LE(table.toUtf8().size(), 30) << table.toStdString();
            EXPECT_GE(IndexCount(world.Oracle(), table), 2) << "the key and the index on Made of " << table.toStdString();
            rows << int(DestRows(world.Oracle(), table).size());
        }
        for (const QString &table : tables)
            EXPECT_EQ(run.Lines.filter(QStringLiteral("Renamed in the destination: table \"%1\" -> \"").arg(table)).size(), 1) << lines;
        EXPECT_EQ(run.Lines.filter(QStringLiteral("\" (longer than 30 bytes)")).size(), 3) << lines;
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, QList<int>({5, 7, 9}));
        if (pass == 2)
            EXPECT_TRUE(run.Lines.join(QLatin1Char('\n')).contains(QStringLiteral("The session has no fields map for"))) << lines;
    }
}

TEST(SessionRun, TablesAndIndexesTheDatabaseRefusesFailTheirItemWithItsMessage)
{
    const QString folder = FreshFolder(QStringLiteral("session-ddl-fail"));
    TSessionWorld world(MakeAccessFile(folder, {{QStringLiteral("IdxFails"), 4, 1}, {QStringLiteral("TabFails"), 3, 1}}));
    for (const char *name : {"IdxFails", "TabFails"})
        RunSql(world.Oracle(), QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(QLatin1String(name)));
    RunSql(world.Oracle(), QStringLiteral("drop view if exists \"FERRYTEST\".\"TabFails\""));
    // A first run shows the name the index on Made gets; an object of that name then stands in
    // its way. A view under the second table's name makes its CREATE TABLE fail.
    ASSERT_TRUE(RunSession(*AllIntoNewTables(world, {QStringLiteral("IdxFails")})).Succeeded);
    TQuery names(&world.Oracle());
    names.SetSQL(QStringLiteral("select INDEX_NAME from USER_INDEXES where TABLE_NAME = 'IdxFails' and UNIQUENESS = 'NONUNIQUE'"));
    names.Open();
    ASSERT_FALSE(names.Eof());
    const QString indexName = names.Fields()[0].AsString();
    names.Close();
    RunSql(world.Oracle(), QStringLiteral("drop table \"FERRYTEST\".\"IdxFails\""));
    RunSql(world.Oracle(), QStringLiteral("create table \"FERRYTEST\".\"%1\" (x number)").arg(indexName));
    RunSql(world.Oracle(), QStringLiteral("create view \"FERRYTEST\".\"TabFails\" as select 1 as x from dual"));

    const TSessionRun run = RunSession(*AllIntoNewTables(world, {QStringLiteral("IdxFails"), QStringLiteral("TabFails")}));
    RunSql(world.Oracle(), QStringLiteral("drop table \"FERRYTEST\".\"%1\"").arg(indexName));
    RunSql(world.Oracle(), QStringLiteral("drop view \"FERRYTEST\".\"TabFails\""));
    const QString lines = run.Lines.join(QLatin1Char('\n'));
    EXPECT_EQ(run.FailedItems, 2) << lines.toStdString();
    ASSERT_EQ(run.FailedItemLines.size(), 2) << lines.toStdString();
    // The rows of the first table arrived; its index did not, and the output says why.
    EXPECT_EQ(DestRows(world.Oracle(), QStringLiteral("IdxFails")), SourceRows(world.Access(), QStringLiteral("IdxFails")));
    EXPECT_TRUE(run.FailedItemLines[0].contains(QStringLiteral("The index could not be created (create index ") + indexName, Qt::CaseInsensitive))
        << run.FailedItemLines[0].toStdString();
    EXPECT_TRUE(run.FailedItemLines[0].contains(QStringLiteral("already exists"))) << run.FailedItemLines[0].toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("The index could not be created"))) << lines.toStdString();
    EXPECT_TRUE(run.FailedItemLines[1].contains(QStringLiteral("The destination table \"TabFails\" could not be created: ")))
        << run.FailedItemLines[1].toStdString();
    EXPECT_TRUE(run.FailedItemLines[1].contains(QStringLiteral("already exists"))) << run.FailedItemLines[1].toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Convert Failed"))) << lines.toStdString();
}

TEST(SessionRun, RowWindowCopiesRowsElevenToFifteen)
{
    const QString folder = FreshFolder(QStringLiteral("session-part"));
    TSessionWorld world(MakeAccessFile(folder, {{QStringLiteral("Items"), 40}}));
    Recreate(world.Oracle(), QStringLiteral("S_PART"), DestColumns());

    auto session = world.NewSession(QStringLiteral("TableToTable"));
    TableSource(*session).SetTable(QStringLiteral("Items"));
    TableDest(*session).SetTable(QStringLiteral("S_PART"));
    TableDest(*session).SetLoadType(QStringLiteral("Append"));
    MapSameNames(*session, kColumns);
    session->RowsSelectOptions->LoadRowsType = QStringLiteral("Part");
    session->RowsSelectOptions->SkipRows = 10;
    session->RowsSelectOptions->LoadRows = 5;
    auto loaded = SavedAndLoaded(world, *session, folder + QStringLiteral("/part.uld"));

    const TSessionRun run = RunSession(*loaded);
    ASSERT_TRUE(run.Succeeded) << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(DestRows(world.Oracle(), QStringLiteral("S_PART")), SourceRows(world.Access(), QStringLiteral("Items")).mid(10, 5));
}

TEST(SessionRun, ItemsThatCannotBeWrittenFailWithTheirReason)
{
    const QString folder = FreshFolder(QStringLiteral("session-fail"));
    TSessionWorld world(MakeAccessFile(folder, {{QStringLiteral("Items"), 12}}));
    Recreate(world.Oracle(), QStringLiteral("S_FAIL"), DestColumns());

    struct Case {
        const char *name;
        std::function<void(TConvertSession &)> spoil;
        const char *message;
    } cases[] = {
        {"a chosen column the table no longer has", [](TConvertSession &s) { TableSource(s).SelectedColumnNames[1] = QStringLiteral("Gone"); }, "\"Gone\""},
        {"a SQL file without a name",
         [](TConvertSession &s) { TableDest(s).TableOptions->SaveTo = QStringLiteral("SQL File"); }, "no SQL file is named"},
    };
    for (const Case &c : cases) {
        auto session = world.NewSession(QStringLiteral("TableToTable"));
        TableSource(*session).SetTable(QStringLiteral("Items"));
        TableDest(*session).SetTable(QStringLiteral("S_FAIL"));
        TableDest(*session).SetLoadType(QStringLiteral("Append"));
        MapSameNames(*session, kColumns);
        c.spoil(*session);
        const TSessionRun run = RunSession(*session);
        EXPECT_TRUE(run.Lines.contains(QStringLiteral("Convert Failed"))) << c.name;
        EXPECT_TRUE(run.Lines.join(QLatin1Char('\n')).contains(QLatin1String(c.message))) << c.name << ": " << run.Lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Count(world.Oracle(), QStringLiteral("S_FAIL")), 0) << c.name;
    }
}

TEST(SessionRun, QueryToTableWithAJoin)
{
    const QString folder = FreshFolder(QStringLiteral("session-ulq-join"));
    TSessionWorld world(MakeAccessFile(folder, {{QStringLiteral("Items"), 30}, {QStringLiteral("Prices"), 30, 11}}));
    Recreate(world.Oracle(), QStringLiteral("S_QUERY_JOIN"), DestColumns());

    auto session = world.NewSession(QStringLiteral("QueryToTable"));
    auto &query = dynamic_cast<TQuerySourceOptions &>(*session->SourceSetOptions->SourceOptions);
    // Ids 11 to 30 are in both tables; the price comes from the second one.
    query.SetSql(QStringLiteral("SELECT i.Id, i.[Name], p.Price, i.Made\n"
                                "FROM ([Items] AS i INNER JOIN [Prices] AS p ON i.Id = p.Id)\n"
                                "ORDER BY i.Id DESC"));
    TableDest(*session).SetTable(QStringLiteral("S_QUERY_JOIN"));
    TableDest(*session).SetLoadType(QStringLiteral("Append"));
    MapSameNames(*session, kColumns);
    auto loaded = SavedAndLoaded(world, *session, folder + QStringLiteral("/join.ulq"));

    const TSessionRun run = RunSession(*loaded);
    ASSERT_TRUE(run.Succeeded) << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.TotalConverted, 20) << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(DestRows(world.Oracle(), QStringLiteral("S_QUERY_JOIN")), SourceRows(world.Access(), QStringLiteral("Items")).mid(10));
}

//! An Access file of tables of the same columns (by default names that hold the characters that
//! cut the pieces of the session's map texts); rows as the Jet writer's generated values.
QString MakeNamedColumnsFile(const QString &folder, const QStringList &tables, int rows,
                             const QString &columns = QStringLiteral("Id:long:pk,Qty;Box:long,Unit|Price:currency,A=B:text(20),Made:datetime"))
{
    const QString file = folder + QStringLiteral("/named.mdb");
    QFile::remove(file);
    TJetDatabase db(file, TJetFormat::Jet4);
    for (const QString &table : tables) {
        const TJetTableDef definition = jet::description::ParseTableDescription(table, columns);
        TJetTableWriter &writer = db.CreateTable(definition);
        std::vector<TJetValue> row(definition.Columns.size());
        for (int r = 0; r < rows; ++r) {
            for (size_t c = 0; c < row.size(); ++c)
                row[c] = jet::description::GeneratedValue(definition.Columns[c], c == 0, r);
            writer.AddRow(row);
        }
        writer.Finish();
    }
    db.Close();
    return file;
}

TEST(SessionRun, NamesHoldingTheMapSeparatorsSurviveTheSessionFile)
{
    // ";", "|" and "=" cut the pieces, entries and names of the map texts; "`" starts an escape.
    const QString folder = FreshFolder(QStringLiteral("session-separators"));
    const QString table = QStringLiteral("Ord;ers|2024");
    const QString created = QStringLiteral("Lines|A;B=1");
    const QStringList columns = {QStringLiteral("Id"), QStringLiteral("Qty;Box"), QStringLiteral("Unit|Price"), QStringLiteral("A=B"), QStringLiteral("Made")};
    const std::vector<TNorm> norms = {TNorm::Exact, TNorm::Exact, TNorm::Exact, TNorm::Text, TNorm::Date};
    TSessionWorld world(MakeNamedColumnsFile(folder, {table, created}, 6));
    const QString columnList = QStringLiteral("\"Id\", \"Qty;Box\", \"Unit|Price\", \"A=B\", \"Made\"");
    const QString kept = QStringLiteral("KEPT;T|1");
    const QString columnTypes = QStringLiteral("(\"Id\" NUMBER(10), \"Qty;Box\" NUMBER(10), \"Unit|Price\" NUMBER(19,4), \"A=B\" NVARCHAR2(20), \"Made\" DATE)");
    for (const QString &name : {kept, QStringLiteral("T2T;SEP|1")}) {
        RunSql(world.Oracle(), QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(name));
        RunSql(world.Oracle(), QStringLiteral("create table \"FERRYTEST\".\"%1\" %2").arg(name, columnTypes));
    }
    RunSql(world.Oracle(), QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(created));
    auto destRows = [&](const QString &name) {
        return ReadRows(world.Oracle(), QStringLiteral("select %1 from \"FERRYTEST\".\"%2\" order by \"Id\"").arg(columnList, name), norms);
    };
    const QList<QStringList> source = ReadAccessRows(world.Access(), table, norms);
    ASSERT_EQ(source.size(), 6);

    // Tables To Tables: one table into an existing table through a stored map, one into a new table.
    auto session = world.NewSession(QStringLiteral("TableSetToTableSet"));
    auto &set = dynamic_cast<TNItemSourceSetOptions &>(*session->SourceSetOptions);
    dynamic_cast<TSchemaChoiceOptions &>(*set.Choice).ItemsOptions->Items = {table, created};
    auto &container = dynamic_cast<TSchemaContainOptions &>(*dynamic_cast<TNItemDestSetOptions &>(*session->DestSetOptions).ContainOptions);
    container.BatchOptions->LoadType = QStringLiteral("Append");
    auto &map = dynamic_cast<TNToNItemMapOptions &>(*session->ItemMapOptions);
    map.Items = {{true, table, kept}, {true, created, QStringLiteral("To Be Created")}};
    auto &fields = dynamic_cast<TTableItemMapDestColumnOptions &>(*map.DestColumnOptions);
    // As the Map Fields dialog writes it: every name escaped.
    fields.FieldsMaps.SetValue(table, QStringLiteral("-1;Id;Id;;0|-1;Qty`3BBox;Qty`3BBox;;0|-1;Unit`7CPrice;Unit`7CPrice;;0|-1;A`3DB;A`3DB;;0|-1;Made;Made;auto detect;0"));
    const QString file = folder + QStringLiteral("/separators.ula");
    auto loaded = SavedAndLoaded(world, *session, file);
    auto &loadedMap = dynamic_cast<TNToNItemMapOptions &>(*loaded->ItemMapOptions);
    EXPECT_EQ(loadedMap.Items, map.Items);
    ASSERT_EQ(loaded->ItemCount(), 2);
    const TSessionRun run = RunSession(*loaded);
    ASSERT_TRUE(run.Succeeded) << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.TotalConverted, 12) << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(destRows(kept), source);
    EXPECT_EQ(destRows(created), ReadAccessRows(world.Access(), created, norms));

    // The new table's generated map joins the session: saved, read again and run once more into
    // the emptied table, it carries the rows again through names that hold the separators.
    auto again = SavedAndLoaded(world, *loaded, file);
    auto &againFields = dynamic_cast<TTableItemMapDestColumnOptions &>(*dynamic_cast<TNToNItemMapOptions &>(*again->ItemMapOptions).DestColumnOptions);
    ASSERT_TRUE(againFields.FieldsMaps.Contains(created));
    EXPECT_TRUE(againFields.FieldsMaps.Value(created).contains(QStringLiteral("Qty`3BBox;Qty`3BBox"))) << againFields.FieldsMaps.Value(created).toStdString();
    RunSql(world.Oracle(), QStringLiteral("delete from \"FERRYTEST\".\"%1\"").arg(created));
    const TSessionRun second = RunSession(*again);
    ASSERT_TRUE(second.Succeeded) << second.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(second.FailedItems, 0) << second.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(destRows(created), ReadAccessRows(world.Access(), created, norms)) << second.Lines.join(QLatin1Char('\n')).toStdString();

    // Table To Table: the chosen columns and the destination fields hold the same names.
    auto single = world.NewSession(QStringLiteral("TableToTable"));
    TableSource(*single).SetTable(table);
    TableDest(*single).SetTable(QStringLiteral("T2T;SEP|1"));
    TableDest(*single).SetLoadType(QStringLiteral("Append"));
    MapSameNames(*single, columns);
    auto loadedSingle = SavedAndLoaded(world, *single, folder + QStringLiteral("/separators.uld"));
    EXPECT_EQ(TableSource(*loadedSingle).SelectedColumnNames, columns);
    EXPECT_EQ(TableDest(*loadedSingle).FieldNames, columns);
    const TSessionRun singleRun = RunSession(*loadedSingle);
    ASSERT_TRUE(singleRun.Succeeded) << singleRun.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(destRows(QStringLiteral("T2T;SEP|1")), source);
}

TEST(SessionRun, EveryObjectRenamedOnTheWayIsReportedOnce)
{
    // A table whose name holds "/" and double quotes, a column with double quotes, two columns
    // alike in their first 30 bytes, an index and a key whose generated names are not the
    // source's: each reported once, old name and new, in the output and in the log.
    const QString folder = FreshFolder(QStringLiteral("session-renamed"));
    const QString table = QStringLiteral("Sales \"EU\"/2024");
    TSessionWorld world(MakeNamedColumnsFile(folder, {table}, 4,
                                             QStringLiteral("Id:long:pk,Amount \"net\":currency,Quantity_Delivered_To_Customer_Box:long,"
                                                            "Quantity_Delivered_To_Customer_Pal:long,Made:datetime:index")));
    const QString held = QStringLiteral("Sales _EU__2024");
    RunSql(world.Oracle(), QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(held));
    TMemoryLogAppender log;
    TLog::GetLogger().AddAppender(&log);
    const TSessionRun run = RunSession(*AllIntoNewTables(world, {table}));
    TLog::GetLogger().RemoveAppender(&log);
    const QString lines = run.Lines.join(QLatin1Char('\n'));
    ASSERT_TRUE(run.Succeeded) << lines.toStdString();
    EXPECT_EQ(run.FailedItems, 0) << lines.toStdString();
    EXPECT_EQ(run.TotalConverted, 4) << lines.toStdString();

    const QString prefix = QStringLiteral("Renamed in the destination: ");
    const QStringList expected = {
        prefix + QStringLiteral("table \"Sales \"EU\"/2024\" -> \"Sales _EU__2024\" (\"/\" and \"\\\" become \"_\"; a double quote becomes \"_\")"),
        prefix + QStringLiteral("table \"Sales _EU__2024\", column \"Amount \"net\"\" -> \"Amount _net_\" (a double quote becomes \"_\")"),
        prefix + QStringLiteral("table \"Sales _EU__2024\", column \"Quantity_Delivered_To_Customer_Box\" -> \"Quantity_Delivered_To_Customer\" (longer than 30 bytes)"),
        prefix + QStringLiteral("table \"Sales _EU__2024\", column \"Quantity_Delivered_To_Customer_Pal\" -> \"Quantity_Delivered_To_Custom_2\" "
                                "(longer than 30 bytes; another column has the name)"),
    };
    for (const QString &line : expected) {
        EXPECT_EQ(run.Lines.filter(line).size(), 1) << line.toStdString() << "\n" << lines.toStdString();
        EXPECT_EQ(log.Lines.filter(line).size(), 1) << line.toStdString();
    }
    // The generated names depend on the schema's other tables; one line each, naming the source's.
    EXPECT_EQ(run.Lines.filter(prefix + QStringLiteral("table \"Sales _EU__2024\", index \"Made\" -> ")).size(), 1) << lines.toStdString();
    EXPECT_EQ(run.Lines.filter(prefix + QStringLiteral("table \"Sales _EU__2024\", primary key \"pk_Sales _EU__2024\" -> ")).size(), 1) << lines.toStdString();
    EXPECT_EQ(run.Lines.filter(prefix).size(), 6) << lines.toStdString();
    EXPECT_EQ(log.Lines.filter(prefix).size(), 6);
    EXPECT_EQ(ReadRows(world.Oracle(), QStringLiteral("select \"Amount _net_\", \"Quantity_Delivered_To_Customer\", \"Quantity_Delivered_To_Custom_2\" "
                                                      "from \"FERRYTEST\".\"%1\" order by \"Id\"").arg(held),
                       {TNorm::Exact, TNorm::Exact, TNorm::Exact}).size(),
              4);
}

TEST(SessionRun, AMapEntryForATableTheSessionDoesNotChooseFailsItsItemSayingSo)
{
    // A hand-edited table map naming a table left out of SelectedItems: the item fails with the
    // keys involved and what to do; the other item runs.
    const QString folder = FreshFolder(QStringLiteral("session-ghost"));
    TSessionWorld world(MakeAccessFile(folder, {{QStringLiteral("Items"), 3, 1}, {QStringLiteral("Ghost"), 2, 1}}));
    RunSql(world.Oracle(), QStringLiteral("drop table if exists \"FERRYTEST\".\"Items\""));
    auto session = AllIntoNewTables(world, {QStringLiteral("Items")});
    dynamic_cast<TNToNItemMapOptions &>(*session->ItemMapOptions).Items.push_back({true, QStringLiteral("Ghost"), QStringLiteral("To Be Created")});
    const TSessionRun run = RunSession(*session);
    const std::string lines = run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.TotalConverted, 3) << lines;
    ASSERT_EQ(run.FailedItemLines.size(), 1) << lines;
    EXPECT_TRUE(run.FailedItemLines[0].contains(QStringLiteral("The table map (TableMaps) names the source table \"Ghost\", which is not among the "
                                                               "session's tables (SelectedItems): choose it on the source page or take it out of the map.")))
        << run.FailedItemLines[0].toStdString();
    EXPECT_FALSE(run.Lines.join(QLatin1Char('\n')).contains(QStringLiteral("index -1"))) << lines;
}
