// The Access catalogue reader on generated files and on the shared samples.
#include "Printers.h"
#include "Support.h"
#include "db/access/AccessEngineCheck.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetTableDescription.h"
#include "platform/jet/JetTableWriter.h"

#include <gtest/gtest.h>

namespace {

//! A database with a table keyed by "ID" and one keyed by another column, written by our writer.
QString MakeFixture(const QString &fileName)
{
    const QString path = WorkDir() + QLatin1Char('/') + fileName;
    TJetDatabase db(path, TJetDatabase::FormatForPath(path));
    db.CreateTable(jet::description::ParseTableDescription(QStringLiteral("Orders"),
                                             QStringLiteral("ID:autonumber:pk,Customer:text(40):notnull,Amount:decimal(10,2),"
                                                            "Note:memo,Picture:ole,Flag:boolean,Code:long:unique,Placed:datetime:index,"
                                                            "Small:integer,Price:currency,Ratio:double,Tag:guid")));
    db.CreateTable(jet::description::ParseTableDescription(QStringLiteral("Order Lines"), QStringLiteral("LineKey:long:pk,Qty:single,Item:long:index")));
    db.Close();
    return path;
}

} // namespace

class AccessCatalogue : public ::testing::TestWithParam<const char *> {};

TEST_P(AccessCatalogue, DescribesGeneratedTables)
{
    auto db = OpenAccess(MakeFixture(QString::fromLatin1(GetParam())));
    TDBDictionary &dict = *db->Dictionary;
    EXPECT_FALSE(dict.SupportsSchemas());
    EXPECT_TRUE(dict.GetSchemas().isEmpty());
    EXPECT_EQ(dict.GetCurrentSchema(), QString());
    EXPECT_EQ(dict.GetTables(QString()), QStringList({QStringLiteral("Orders"), QStringLiteral("Order Lines")}));
    EXPECT_TRUE(dict.GetViews(QString()).isEmpty());

    auto orders = dict.GetTableInfo(QString(), QStringLiteral("Orders"));
    EXPECT_EQ(orders->FieldTypes.Lines(),
              QStringList({QStringLiteral("ID=counter"), QStringLiteral("Customer=varchar(40)"), QStringLiteral("Amount=numeric(10,2)"),
                           QStringLiteral("Note=longchar"), QStringLiteral("Picture=longbinary"), QStringLiteral("Flag=bit"),
                           QStringLiteral("Code=integer"), QStringLiteral("Placed=datetime"), QStringLiteral("Small=smallint"),
                           QStringLiteral("Price=currency"), QStringLiteral("Ratio=double"), QStringLiteral("Tag=guid")}));
    EXPECT_TRUE(orders->NotNulls.BoolValue(QStringLiteral("Customer")));
    EXPECT_FALSE(orders->NotNulls.BoolValue(QStringLiteral("Amount")));
    // The "ID" column is taken as the key without asking the file.
    EXPECT_EQ(orders->PrimaryKeys.Lines(), QStringList{QStringLiteral("ID=-1")});
    EXPECT_EQ(orders->Indexes.ColumnsOf(QStringLiteral("Placed")), QStringList{QStringLiteral("Placed")});
    EXPECT_EQ(orders->IndexTypes.Value(QStringLiteral("Placed")), QStringLiteral("NON_UNIQUE"));
    EXPECT_EQ(orders->IndexTypes.Value(QStringLiteral("Code")), QStringLiteral("UNIQUE"));
    EXPECT_EQ(dict.GetUniqueKeyColumns(QString(), QStringLiteral("Orders")), QStringList({QStringLiteral("ID"), QStringLiteral("Code")}));

    // Without an "ID" column the file's key columns decide.
    auto lines = dict.GetTableInfo(QString(), QStringLiteral("Order Lines"));
    EXPECT_EQ(lines->PrimaryKeys.Lines(), QStringList{QStringLiteral("LineKey=-1")});
    EXPECT_EQ(lines->FieldTypes.Value(QStringLiteral("Item")), QStringLiteral("integer"));

    EXPECT_EQ(dict.GetFieldNames(QString(), QStringLiteral("Order Lines")),
              QStringList({QStringLiteral("LineKey"), QStringLiteral("Qty"), QStringLiteral("Item")}));
    EXPECT_TRUE(dict.GetFieldNames(QString(), QStringLiteral("Missing")).isEmpty());
    EXPECT_EQ(dict.GetSelectAllSQL(QString(), QStringLiteral("Order Lines")), QStringLiteral("select * from [Order Lines]"));
    EXPECT_EQ(dict.GetDBFieldTypes(QString(), QStringLiteral("Order Lines")).Lines(),
              QStringList({QStringLiteral("LineKey=integer"), QStringLiteral("Qty=real"), QStringLiteral("Item=integer")}));
}

INSTANTIATE_TEST_SUITE_P(Formats, AccessCatalogue, ::testing::Values("catalogue.mdb", "catalogue.accdb"));

TEST(AccessSamples, ListUserTablesAndViewsAndDescribeEveryTable)
{
    const QStringList files = SampleFiles();
    ASSERT_FALSE(files.isEmpty()) << "the shared Access samples are missing";
    const QStringList known{QStringLiteral("bit"), QStringLiteral("byte"), QStringLiteral("smallint"), QStringLiteral("integer"),
                            QStringLiteral("counter"), QStringLiteral("currency"), QStringLiteral("real"), QStringLiteral("double"),
                            QStringLiteral("datetime"), QStringLiteral("binary"), QStringLiteral("longbinary"), QStringLiteral("longchar"),
                            QStringLiteral("guid"), QStringLiteral("bigint")};
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        auto db = OpenAccess(file);
        for (const QString &table : db->Dictionary->GetTables(QString())) {
            SCOPED_TRACE(table.toStdString());
            EXPECT_FALSE(table.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive));
            auto info = db->Dictionary->GetTableInfo(QString(), table);
            EXPECT_FALSE(info->FieldNames.isEmpty());
            EXPECT_EQ(info->FieldNames, db->Dictionary->GetFieldNames(QString(), table));
            for (int i = 0; i < info->FieldTypes.Count(); ++i) {
                const QString &type = info->FieldTypes.ValueAt(i);
                EXPECT_TRUE(known.contains(type) || type.startsWith(QLatin1String("varchar(")) || type.startsWith(QLatin1String("numeric(")))
                    << type.toStdString();
            }
            for (int i = 0; i < info->Indexes.Count(); ++i)
                for (const QString &column : info->Indexes.Columns(i))
                    EXPECT_TRUE(info->FieldNames.contains(column)) << column.toStdString();
        }
    }
}

TEST(AccessSamples, NorthwindNamesAndViews)
{
    const QStringList files = SampleFiles().filter(QStringLiteral("northwind"));
    ASSERT_EQ(files.size(), 1);
    auto db = OpenAccess(files.front());
    EXPECT_TRUE(db->Dictionary->GetTables(QString()).contains(QStringLiteral("Order Details")));
    EXPECT_TRUE(db->Dictionary->GetViews(QString()).contains(QStringLiteral("Current Product List")));
    auto details = db->Dictionary->GetTableInfo(QString(), QStringLiteral("Order Details"));
    // No "ID" column: the key comes from the file, every column of it.
    EXPECT_EQ(details->PrimaryKeys.Lines(), QStringList({QStringLiteral("OrderID=-1"), QStringLiteral("ProductID=-1")}));
    auto compact = OpenAccess(SampleFiles().filter(QStringLiteral("compIndex")).front());
    EXPECT_FALSE(compact->Dictionary->GetTables(QString()).contains(QStringLiteral("MSysCompactError")));
}

TEST(AccessEngines, FileTypesTheProgramOpens)
{
    const struct {
        const char *file;
        bool opens;
    } cases[] = {{"/data/a.mdb", true}, {"/data/A.MDB", true}, {"/data/b.accdb", true}, {"/data/c.xlsx", false}, {"/data/noext", false}};
    for (const auto &c : cases)
        EXPECT_EQ(TAccessEngineCheck::CanOpen(QString::fromLatin1(c.file)), c.opens) << c.file;
    EXPECT_EQ(TAccessEngineCheck::NoticeText(QStringLiteral("/data/c.xlsx")), QStringLiteral("Can not open file: /data/c.xlsx. No ODBC driver for .xlsx file."));
}
