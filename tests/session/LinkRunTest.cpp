// Sessions over a table linked from another Access file and a saved query over it, run into the
// test server. The front end's catalogue rows follow the public description of MSysObjects
// (kind 6, the other file in Database, the table's name there in ForeignName), written by our
// writer; no shared sample has a linked table.
#include "SessionSupport.h"

#include "db/DBDictionary.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/jet/JetDatabase.h"
#include "session/DestBatchDBOptions.h"
#include "session/DestSetContainOptions.h"
#include "session/DestSetOptions.h"
#include "session/ItemMapOptions.h"
#include "session/SourceItemsOptions.h"
#include "session/SourceSetChoiceOptions.h"
#include "session/SourceSetOptions.h"
#include "session/TableDestOptions.h"
#include "session/TableSourceOptions.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

const QStringList kColumns = {QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Price"), QStringLiteral("Made")};

//! A front end in folder linking to the table Items of back/source.mdb by a relative Windows
//! path ("LinkedItems"), with the saved query "LaterItems" over the link (Id above 4); the rows of
//! Items as the back end itself gives them.
QString MakeFrontEnd(const QString &folder, QList<QStringList> &backRows)
{
    InitSessionProcess();
    const QString back = MakeAccessFile(folder + QStringLiteral("/back"), {{QStringLiteral("Items"), 12}});
    {
        TConnection connection;
        connection.ProviderName = QStringLiteral("Access");
        connection.Database = back;
        connection.Connect();
        backRows = SourceRows(connection, QStringLiteral("Items"));
    }
    const QString front = folder + QStringLiteral("/front.mdb");
    TJetDatabase db(front, TJetFormat::Jet4);
    db.AddLink({QStringLiteral("LinkedItems"), QStringLiteral("Items"), QStringLiteral("back\\source.mdb"), QString(), false});
    db.AddQuery({QStringLiteral("LaterItems"), QStringLiteral("LinkedItems"), {}, QStringLiteral("[LinkedItems].[Id] > 4")});
    db.Close();
    return front;
}

} // namespace

TEST(SessionRun, ASavedQueryOverALinkedTableIntoOneTable)
{
    const QString folder = FreshFolder(QStringLiteral("session-link-query"));
    QDir().mkpath(folder + QStringLiteral("/back"));
    QList<QStringList> backRows;
    TSessionWorld world(MakeFrontEnd(folder, backRows));
    Recreate(world.Oracle(), QStringLiteral("S_LINK_QUERY"), DestColumns());

    auto session = world.NewSession(QStringLiteral("TableToTable"));
    TableSource(*session).SetTable(QStringLiteral("LaterItems"));
    TableDest(*session).SetTable(QStringLiteral("S_LINK_QUERY"));
    TableDest(*session).SetLoadType(QStringLiteral("Append"));
    MapSameNames(*session, kColumns);
    const TSessionRun run = RunSession(*session);
    ASSERT_TRUE(run.Succeeded) << run.Lines.join(QLatin1Char('\n')).toStdString();
    QList<QStringList> expected;
    for (const QStringList &row : backRows)
        if (row[0].toInt() > 4)
            expected << row;
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(DestRows(world.Oracle(), QStringLiteral("S_LINK_QUERY")), expected);
}

TEST(SessionRun, TablesToTablesCopiesALinkedTableWithItsIndexes)
{
    const QString folder = FreshFolder(QStringLiteral("session-link-set"));
    QDir().mkpath(folder + QStringLiteral("/back"));
    QList<QStringList> backRows;
    TSessionWorld world(MakeFrontEnd(folder, backRows));
    RunSql(world.Oracle(), QStringLiteral("drop table if exists \"FERRYTEST\".\"LinkedItems\""));
    EXPECT_TRUE(world.Source->GetDictionary().GetTables(QString()).contains(QStringLiteral("LinkedItems")));

    auto session = world.NewSession(QStringLiteral("TableSetToTableSet"));
    auto &set = dynamic_cast<TNItemSourceSetOptions &>(*session->SourceSetOptions);
    dynamic_cast<TSchemaChoiceOptions &>(*set.Choice).ItemsOptions->Items = {QStringLiteral("LinkedItems")};
    auto &container = dynamic_cast<TSchemaContainOptions &>(*dynamic_cast<TNItemDestSetOptions &>(*session->DestSetOptions).ContainOptions);
    container.BatchOptions->LoadType = QStringLiteral("Append");
    dynamic_cast<TNToNItemMapOptions &>(*session->ItemMapOptions).Items = {{true, QStringLiteral("LinkedItems"), QStringLiteral("to be created")}};
    const TSessionRun run = RunSession(*session);
    ASSERT_TRUE(run.Succeeded) << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.TotalConverted, 12) << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(DestRows(world.Oracle(), QStringLiteral("LinkedItems")), backRows);
    TQuery indexes(&world.Oracle());
    indexes.SetSQL(QStringLiteral("select c.column_name from user_ind_columns c where c.table_name = 'LinkedItems' order by c.column_name"));
    indexes.Open();
    QStringList indexed;
    for (; !indexes.Eof(); indexes.Next())
        indexed << indexes.Fields()[0].AsString();
    EXPECT_EQ(indexed, QStringList({QStringLiteral("Id"), QStringLiteral("Made")})) << "the key and the index of the linked table";
}
