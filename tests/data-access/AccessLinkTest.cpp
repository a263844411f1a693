// Tables linked from other databases. Access lists a linked table in MSysObjects as a row of kind
// 6 (the other file in Database, the table's name there in ForeignName, Connect empty for an
// Access file) or of kind 4 (an ODBC source, Connect "ODBC;…"), without a definition page; no
// shared sample has one, so the fixtures follow that public description of the catalogue's
// columns (Id, ParentId, Name, Type, …, Database, Connect, ForeignName), written by mkaccess.
#include "TestSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/MetaData.h"
#include "platform/data/Query.h"
#include "platform/data/access/AccessLinks.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString LinkFolder(const QString &name)
{
    const QString dir = qEnvironmentVariable("FERRYMARK_BINARY_DIR") + QStringLiteral("/test-files/access-links/") + name;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

void MakeFile(const QStringList &arguments)
{
    int exit = -1;
    RunTool(QStringLiteral(FERRYMARK_MKACCESS), arguments, &exit);
    ASSERT_EQ(exit, 0) << arguments.join(QLatin1Char(' ')).toStdString();
}

QStringList MetaRows(TConnection &connection, const QString &kind, const QString &table, const QStringList &columns,
                     const QString &types = {})
{
    TMetaData meta(&connection);
    meta.MetaDataKind = kind;
    if (!table.isEmpty())
        meta.SetRestriction(QStringLiteral("TABLE_NAME"), table);
    if (!types.isEmpty())
        meta.SetRestriction(QStringLiteral("TABLE_TYPE"), types);
    meta.Open();
    QStringList rows;
    for (; !meta.Eof(); meta.Next()) {
        QStringList parts;
        for (const QString &column : columns)
            parts << meta.FieldByName(column).AsString();
        rows << parts.join(QLatin1Char(';'));
    }
    return rows;
}

//! A back-end file with Customers (3 rows, key Id) in back/, and a front end in front/ linking
//! to it by a relative and an absolute path, through ODBC, from a folder it was moved from, with
//! a saved query over a link and a table of its own.
struct TLinkedFiles {
    QString Front;
    QString Back;
    QString BackFolder;
};

TLinkedFiles MakeLinkedFiles(const QString &name)
{
    const QString dir = LinkFolder(name);
    TLinkedFiles files;
    files.BackFolder = dir + QStringLiteral("/back");
    QDir().mkpath(files.BackFolder);
    QDir().mkpath(dir + QStringLiteral("/front"));
    files.Back = files.BackFolder + QStringLiteral("/back.mdb");
    files.Front = dir + QStringLiteral("/front/front.accdb");
    MakeFile({files.Back, QStringLiteral("--table"), QStringLiteral("Customers"), QStringLiteral("--columns"),
              QStringLiteral("Id:long:pk,Name:text(30)"), QStringLiteral("--rows"), QStringLiteral("3")});
    MakeFile({files.Front, QStringLiteral("--table"), QStringLiteral("Local"), QStringLiteral("--columns"), QStringLiteral("Id:long:pk"),
              QStringLiteral("--rows"), QStringLiteral("2"),
              // Access writes Windows paths; a relative one is taken from the front end's folder.
              QStringLiteral("--link"), QStringLiteral("Clients"), QStringLiteral("--link-file"), QStringLiteral("..\\back\\back.mdb"),
              QStringLiteral("--link-table"), QStringLiteral("Customers"),
              QStringLiteral("--link"), QStringLiteral("Kunden"), QStringLiteral("--link-file"), files.Back,
              QStringLiteral("--link-table"), QStringLiteral("Customers"),
              QStringLiteral("--link"), QStringLiteral("Moved"), QStringLiteral("--link-file"), QStringLiteral("C:\\Old Data\\Back.mdb"),
              QStringLiteral("--link-table"), QStringLiteral("Customers"),
              QStringLiteral("--odbc-link"), QStringLiteral("Remote"), QStringLiteral("--link-connect"),
              QStringLiteral("ODBC;DSN=Sales;UID=clerk;PWD=secret7;"), QStringLiteral("--link-table"), QStringLiteral("dbo.Orders"),
              QStringLiteral("--link"), QStringLiteral("Sheet"), QStringLiteral("--link-file"), QStringLiteral("C:\\Data\\prices.xlsx"),
              QStringLiteral("--link-connect"), QStringLiteral("Excel 12.0 Xml;HDR=YES;IMEX=2;"),
              QStringLiteral("--query"), QStringLiteral("LaterClients"), QStringLiteral("--query-from"), QStringLiteral("Clients"),
              QStringLiteral("--query-where"), QStringLiteral("[Clients].[Id] > 1")});
    return files;
}

void Connect(TConnection &connection, const QString &file, const QString &linkedFolders = {})
{
    connection.ProviderName = QStringLiteral("Access");
    connection.Database = file;
    if (!linkedFolders.isEmpty())
        connection.SetSpecificOption(QStringLiteral("LinkedFolders"), linkedFolders);
    connection.Connect();
}

QString ErrorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

TEST(AccessLinks, PlacesALinkedFileIsLookedFor)
{
    const struct {
        const char *stored;
        const char *map;
        QStringList places;
    } cases[] = {
        {"/srv/back.mdb", "", {"/srv/back.mdb"}},
        {"back.mdb", "", {"/data/front/back.mdb"}},
        {"..\\back\\back.mdb", "", {"/data/back/back.mdb"}},
        {"C:\\Data\\back.mdb", "", {"C:/Data/back.mdb"}},
        // Windows paths compare without regard to case; a trailing separator changes nothing.
        {"C:\\Data\\Sub\\back.mdb", "c:\\data\\>/mnt/d", {"/mnt/d/Sub/back.mdb", "C:/Data/Sub/back.mdb"}},
        {"\\\\server\\share\\b.mdb", "C:\\Data>/mnt/d|\\\\server\\share>/mnt/share", {"/mnt/share/b.mdb", "//server/share/b.mdb"}},
        // A folder that only starts like the mapped one is not under it.
        {"C:\\Database\\b.mdb", "C:\\Data>/mnt/d", {"C:/Database/b.mdb"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TAccessLinks::Candidates(QString::fromUtf8(c.stored), QStringLiteral("/data/front/front.mdb"), QString::fromUtf8(c.map)),
                  c.places)
            << c.stored << " " << c.map;
}

TEST(AccessLinks, LinkedTablesAreListedDescribedAndReadLikeTablesOfTheFile)
{
    const TLinkedFiles files = MakeLinkedFiles(QStringLiteral("read"));
    TConnection connection;
    Connect(connection, files.Front);
    EXPECT_EQ(MetaRows(connection, QStringLiteral("Tables"), {}, {QStringLiteral("TABLE_NAME"), QStringLiteral("TABLE_TYPE")}, QStringLiteral("TABLE,VIEW")),
              QStringList({QStringLiteral("Local;TABLE"), QStringLiteral("LaterClients;VIEW"), QStringLiteral("Clients;TABLE"),
                           QStringLiteral("Kunden;TABLE"), QStringLiteral("Moved;TABLE"), QStringLiteral("Remote;TABLE"),
                           QStringLiteral("Sheet;TABLE")}));
    for (const char *link : {"Clients", "Kunden"}) {
        const QString name = QString::fromLatin1(link);
        EXPECT_EQ(MetaRows(connection, QStringLiteral("Columns"), name, {QStringLiteral("TABLE_NAME"), QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE")}),
                  QStringList({name + QStringLiteral(";Id;INTEGER"), name + QStringLiteral(";Name;VARCHAR")}));
        EXPECT_EQ(MetaRows(connection, QStringLiteral("IndexColumns"), name, {QStringLiteral("TABLE_NAME"), QStringLiteral("INDEX_NAME"), QStringLiteral("COLUMN_NAME")}),
                  QStringList({name + QStringLiteral(";PrimaryKey;Id")}));
        EXPECT_EQ(MetaRows(connection, QStringLiteral("SpecialColumns"), name, {QStringLiteral("COLUMN_NAME")}), QStringList({QStringLiteral("Id")}));
    }
    TConnection back;
    Connect(back, files.Back);
    const QStringList expected = QueryRows(back, QStringLiteral("select [Id], [Name] from [Customers] order by [Id]"));
    ASSERT_EQ(expected.size(), 3);
    // The plain reader, the SQL engine (a join with a table of the file) and a saved query.
    EXPECT_EQ(QueryRows(connection, QStringLiteral("select * from [Clients]")), expected);
    EXPECT_EQ(QueryRows(connection, QStringLiteral("select k.[Id], k.[Name] from [Kunden] as k inner join [Local] as l on l.[Id] = k.[Id] order by k.[Id]")),
              expected.mid(0, 2));
    EXPECT_EQ(QueryRows(connection, QStringLiteral("select * from [LaterClients] order by [Id]")), expected.mid(1));
    EXPECT_EQ(MetaRows(connection, QStringLiteral("Columns"), QStringLiteral("LaterClients"), {QStringLiteral("COLUMN_NAME")}),
              QStringList({QStringLiteral("Id"), QStringLiteral("Name")}));
}

TEST(AccessLinks, LinksThatCannotBeFollowedSayWhy)
{
    const TLinkedFiles files = MakeLinkedFiles(QStringLiteral("fail"));
    TConnection connection;
    Connect(connection, files.Front);
    const struct {
        const char *table;
        QStringList parts;
    } cases[] = {
        {"Remote", {"Table Remote is a link to the table dbo.Orders of an ODBC source (ODBC;DSN=Sales;UID=clerk;PWD=***;)",
                    "cannot be read from the file"}},
        {"Sheet", {"Table Sheet is a link to Sheet in C:\\Data\\prices.xlsx (Excel 12.0 Xml): only links to Access files can be read"}},
        {"Moved", {"Table Moved is a link to Customers in C:\\Old Data\\Back.mdb, which is not there (looked for C:/Old Data/Back.mdb)",
                   "LinkedFolders in the [DBRead] section of config.ini"}},
    };
    for (const auto &c : cases) {
        for (const QString &sql : {QStringLiteral("select * from [%1]"), QStringLiteral("select count(*) from [%1] where 1 = 1")}) {
            const QString message = ErrorOf([&] { QueryRows(connection, sql.arg(QLatin1String(c.table))); });
            for (const QString &part : c.parts)
                EXPECT_TRUE(message.contains(part)) << message.toStdString();
            EXPECT_FALSE(message.contains(QLatin1String("secret7"))) << message.toStdString();
        }
        const QString described = ErrorOf([&] { MetaRows(connection, QStringLiteral("Columns"), QString::fromLatin1(c.table), {QStringLiteral("COLUMN_NAME")}); });
        EXPECT_TRUE(described.contains(c.parts.front())) << described.toStdString();
    }

    // The folder it was moved from, mapped to where it is now.
    TConnection moved;
    Connect(moved, files.Front, QStringLiteral("C:\\Old Data>") + files.BackFolder);
    TConnection back;
    Connect(back, files.Back);
    EXPECT_EQ(QueryRows(moved, QStringLiteral("select [Id], [Name] from [Moved] order by [Id]")),
              QueryRows(back, QStringLiteral("select [Id], [Name] from [Customers] order by [Id]")));
}

// A link to a file with a database password keeps the password in its connect text
// (";PWD=…"), which is how Access reopens the file without asking.
TEST(AccessLinks, LinkedFilesWithAPasswordOpenWithTheLinksPassword)
{
    const QString dir = LinkFolder(QStringLiteral("password"));
    const QString back = dir + QStringLiteral("/back.accdb");
    const QString front = dir + QStringLiteral("/front.mdb");
    MakeFile({back, QStringLiteral("--password"), QStringLiteral("Kl4ve"), QStringLiteral("--table"), QStringLiteral("Customers"),
              QStringLiteral("--columns"), QStringLiteral("Id:long:pk,Name:text(30)"), QStringLiteral("--rows"), QStringLiteral("3")});
    MakeFile({front, QStringLiteral("--table"), QStringLiteral("Local"), QStringLiteral("--columns"), QStringLiteral("Id:long:pk"),
              QStringLiteral("--link"), QStringLiteral("Kept"), QStringLiteral("--link-file"), QStringLiteral("back.accdb"),
              QStringLiteral("--link-table"), QStringLiteral("Customers"), QStringLiteral("--link-connect"), QStringLiteral(";PWD=Kl4ve"),
              QStringLiteral("--link"), QStringLiteral("Forgotten"), QStringLiteral("--link-file"), QStringLiteral("back.accdb"),
              QStringLiteral("--link-table"), QStringLiteral("Customers")});
    TConnection connection;
    Connect(connection, front);
    TConnection owner;
    owner.ProviderName = QStringLiteral("Access");
    owner.Database = back;
    owner.Password = QStringLiteral("Kl4ve");
    owner.Connect();
    const QStringList expected = QueryRows(owner, QStringLiteral("select [Id], [Name] from [Customers] order by [Id]"));
    ASSERT_EQ(expected.size(), 3);
    EXPECT_EQ(QueryRows(connection, QStringLiteral("select [Id], [Name] from [Kept] order by [Id]")), expected);
    const QString message = ErrorOf([&] { QueryRows(connection, QStringLiteral("select * from [Forgotten]")); });
    EXPECT_TRUE(message.contains(QLatin1String("Table Forgotten is a link to Customers in"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("Not a valid password."))) << message.toStdString();
}
