// mkaccess as tests and people use it: options, described tables, delimited files, errors.

#include "JetReaders.h"

#include "platform/jet/JetTableDescription.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace jettest;

namespace {

TToolResult Mkaccess(const QStringList &args)
{
    return RunTool(QStringLiteral(JET_MKACCESS), args);
}

//! Writes a delimited file for --data; gives its path (empty when it could not be written).
QString DataFile(const QString &path, const QByteArray &content)
{
    QFile data(path);
    if (!data.open(QIODevice::WriteOnly) || data.write(content) != content.size())
        return QString();
    return path;
}

QJsonArray RowsOf(const QJsonObject &dump, const QString &table)
{
    return dump.value(QStringLiteral("data")).toObject().value(table).toObject().value(QStringLiteral("rows")).toArray();
}

} // namespace

TEST(Mkaccess, HelpNamesEveryOption)
{
    const TToolResult help = Mkaccess({QStringLiteral("--help")});
    EXPECT_EQ(help.ExitCode, 0);
    for (const char *option : {"--password", "--sample-table", "--rows", "--table", "--columns", "--data", "--delimiter", "--help"})
        EXPECT_TRUE(help.Out.contains(option)) << option;
}

TEST(Mkaccess, FillsADescribedTableFromADelimitedFile)
{
    const QString folder = FreshFolder(QStringLiteral("mkaccess-data"));
    // Quoted separators and quotes, "" for empty text, nothing for NULL, non-ASCII text.
    const QString data = DataFile(folder + QStringLiteral("/rows.txt"),
                                  "Id;Name;Price;Born;Amount;Pic;Ok\n"
                                  "1;\"Semi;colon \"\"quoted\"\"\";12.5;2020-02-29 13:14:15;-0.05;0A00FF;yes\n"
                                  "2;\"\";;;;;no\n"
                                  "3;Zoë 日本;-0.0001;1999-12-31;123456.78;;1\n");
    ASSERT_FALSE(data.isEmpty());
    const QString file = folder + QStringLiteral("/data.accdb");
    const TToolResult made = Mkaccess({file, QStringLiteral("--table"), QStringLiteral("People"), QStringLiteral("--columns"),
                                       QStringLiteral("Id:long:pk,Name:text(40),Price:currency,Born:datetime,"
                                                      "Amount:decimal(12,2),Pic:ole,Ok:boolean"),
                                       QStringLiteral("--data"), data, QStringLiteral("--delimiter"), QStringLiteral(";")});
    ASSERT_EQ(made.ExitCode, 0) << made.Err.toStdString();

    const QJsonArray rows = RowsOf(MdbReaderDump(file, {QStringLiteral("People")}), QStringLiteral("People"));
    ASSERT_EQ(rows.size(), 3);
    const QJsonArray first = rows.at(0).toArray();
    EXPECT_EQ(first.at(1).toString(), QStringLiteral("Semi;colon \"quoted\""));
    EXPECT_EQ(first.at(2).toString(), QStringLiteral("12.5000"));
    EXPECT_EQ(first.at(3).toString(), QStringLiteral("2020-02-29T13:14:15.000Z"));
    EXPECT_EQ(first.at(4).toString(), QStringLiteral("-0.05"));
    EXPECT_EQ(first.at(5).toString(), QStringLiteral("0a00ff"));
    EXPECT_TRUE(first.at(6).toBool());
    const QJsonArray second = rows.at(1).toArray();
    EXPECT_EQ(second.at(1).toString(QStringLiteral("null")), QString());
    for (int c = 2; c <= 5; ++c)
        EXPECT_TRUE(second.at(c).isNull()) << c;
    EXPECT_FALSE(second.at(6).toBool());
    const QJsonArray third = rows.at(2).toArray();
    EXPECT_EQ(third.at(1).toString(), QStringLiteral("Zoë 日本"));
    EXPECT_EQ(third.at(2).toString(), QStringLiteral("-0.0001"));
    EXPECT_EQ(third.at(3).toString(), QStringLiteral("1999-12-31T00:00:00.000Z"));
    EXPECT_EQ(third.at(4).toString(), QStringLiteral("123456.78"));
}

TEST(Mkaccess, DateTimesOfADelimitedFileHaveNoTimeZone)
{
    // Access date/times are wall-clock values: one that falls in a daylight-saving gap or
    // repeat of the local zone is written as it stands.
    const QString folder = FreshFolder(QStringLiteral("mkaccess-dates"));
    const QString data = DataFile(folder + QStringLiteral("/rows.txt"),
                                  "Id,When\n1,2024-03-31 02:30:00\n2,2024-10-27 02:30:00\n3,2024-03-31T02:59:59\n4,2024-03-31\n");
    ASSERT_FALSE(data.isEmpty());
    const QString file = folder + QStringLiteral("/dates.mdb");
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    const TToolResult made = Mkaccess({file, QStringLiteral("--table"), QStringLiteral("T"), QStringLiteral("--columns"),
                                       QStringLiteral("Id:long,When:datetime"), QStringLiteral("--data"), data});
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    ASSERT_EQ(made.ExitCode, 0) << made.Err.toStdString();
    QStringList when;
    for (const QJsonValue &row : RowsOf(MdbReaderDump(file, {QStringLiteral("T")}), QStringLiteral("T")))
        when << row.toArray().at(1).toString();
    EXPECT_EQ(when, QStringList({"2024-03-31T02:30:00.000Z", "2024-10-27T02:30:00.000Z", "2024-03-31T02:59:59.000Z",
                                 "2024-03-31T00:00:00.000Z"}));
}

TEST(Mkaccess, GeneratesRowsOfAWideDescribedTable)
{
    // 200 columns need a table definition longer than one page.
    QStringList columns = {QStringLiteral("Id:long:pk")};
    for (int i = 1; i < 200; ++i)
        columns << QStringLiteral("C%1:%2").arg(i).arg(i % 3 == 0   ? QStringLiteral("text(20)")
                                                     : i % 3 == 1 ? QStringLiteral("double")
                                                     : i < 30     ? QStringLiteral("datetime:index")
                                                                  : QStringLiteral("datetime"));
    const QString file = FreshFolder(QStringLiteral("mkaccess-wide")) + QStringLiteral("/wide.mdb");
    constexpr int rows = 300;
    const TToolResult made = Mkaccess({file, QStringLiteral("--table"), QStringLiteral("Wide"), QStringLiteral("--columns"),
                                       columns.join(QLatin1Char(',')), QStringLiteral("--rows"), QString::number(rows)});
    ASSERT_EQ(made.ExitCode, 0) << made.Err.toStdString();

    const TJetTableDef definition = jet::description::ParseTableDescription(QStringLiteral("Wide"), columns.join(QLatin1Char(',')));
    const std::vector<QStringList> exported = MdbExportRows(file, QStringLiteral("Wide"));
    ASSERT_EQ(exported.size(), size_t(rows));
    for (int r = 0; r < rows; r += 37) {
        for (size_t c = 0; c < definition.Columns.size(); c += 11) {
            const TJetColumn &column = definition.Columns[c];
            const TJetValue expected = jet::description::GeneratedValue(column, c == 0, r);
            const QString &actual = exported[size_t(r)].at(qsizetype(c));
            if (column.Type == TJetColumnType::Double && !std::holds_alternative<std::monostate>(expected)) {
                EXPECT_DOUBLE_EQ(actual.toDouble(), std::get<double>(expected)) << r << " " << c;
            } else if (column.Type != TJetColumnType::DateTime || std::holds_alternative<std::monostate>(expected) ||
                       std::get<QDateTime>(expected).date() >= QDate(1899, 12, 30)) {
                EXPECT_EQ(actual, MdbtoolsText(column, expected)) << r << " " << c;
            }
        }
    }
    const QJsonObject dump = MdbReaderDump(file, {QStringLiteral("Wide")});
    EXPECT_EQ(dump.value(QStringLiteral("data")).toObject().value(QStringLiteral("Wide")).toObject()
                  .value(QStringLiteral("columns")).toArray().size(), 200);
    EXPECT_EQ(RowsOf(dump, QStringLiteral("Wide")).size(), rows);
}

TEST(Mkaccess, ReportsBadInputAndLeavesNoFileBehind)
{
    const QString folder = FreshFolder(QStringLiteral("mkaccess-errors"));
    const QString data = DataFile(folder + QStringLiteral("/bad.csv"),
                                  "Id,When\n1,not a date\n");
    ASSERT_FALSE(data.isEmpty());
    struct TCase {
        QStringList Args;
        const char *Message;
    };
    const QString file = folder + QStringLiteral("/bad.mdb");
    const TCase cases[] = {
        {{file, QStringLiteral("--table"), QStringLiteral("T"), QStringLiteral("--columns"), QStringLiteral("A:varchar(3)")}, "Unknown column type"},
        {{file, QStringLiteral("--table"), QStringLiteral("T"), QStringLiteral("--columns"), QStringLiteral("A:text(300)")}, "size 300 is not allowed"},
        {{file, QStringLiteral("--table"), QStringLiteral("T"), QStringLiteral("--columns"), QStringLiteral("A:long:sorted")}, "Unknown column option"},
        {{file, QStringLiteral("--table"), QStringLiteral("T"), QStringLiteral("--columns"), QStringLiteral("Id:long,When:datetime"),
          QStringLiteral("--data"), data}, "does not fit column \"When\""},
        {{file, QStringLiteral("--rows"), QStringLiteral("many")}, "--rows needs a number"},
        {{file, QStringLiteral("--colour")}, "Unknown option --colour"},
    };
    for (const TCase &c : cases) {
        const TToolResult r = Mkaccess(c.Args);
        EXPECT_EQ(r.ExitCode, 1) << c.Message;
        EXPECT_TRUE(r.Err.contains(c.Message)) << r.Err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file)) << c.Message;
    }
}

TEST(Mkaccess, IndexPagesAreLinkedBothWaysAtTheJet4Offsets)
{
    // 402 long keys need two leaf pages: the walk must reach every key forward and come back.
    for (const char *extension : {"mdb", "accdb"}) {
        SCOPED_TRACE(extension);
        const QString file = FreshFolder(QStringLiteral("mkaccess-chains")) + QStringLiteral("/t.") + QLatin1String(extension);
        const TToolResult made = Mkaccess({file, QStringLiteral("--table"), QStringLiteral("T"), QStringLiteral("--columns"),
                                           QStringLiteral("Id:long:pk,Code:long:index"), QStringLiteral("--rows"),
                                           QStringLiteral("402")});
        ASSERT_EQ(made.ExitCode, 0) << made.Err.toStdString();
        const TIndexChains chains = WalkIndexChains(file);
        EXPECT_EQ(chains.Faults, QStringList());
        // T is written after the system tables, so its definition comes last (an .accdb's empty
        // MSysComplexColumns has an index too).
        ASSERT_GE(chains.LeafEntriesByTable.size(), 1u);
        EXPECT_EQ(chains.LeafEntriesByTable.rbegin()->second, (std::vector<int64_t>{402, 402}));
    }
}

TEST(Mkaccess, ComplexColumnsKeepTheirValuesInHiddenTablesThatTheCatalogueNames)
{
    // Read back by an independent reader: MSysComplexColumns names each column's hidden table
    // (by its catalogue id), whose rows carry the values and the link the user row holds.
    const QString folder = FreshFolder(QStringLiteral("mkaccess-complex"));
    const QString data = DataFile(folder + QStringLiteral("/rows.txt"),
                                  "Id,Tags,Files,Notes,History\n"
                                  "1,\"Red;Grün\",\"a.pdf;b, c.txt\",latest,\"first;latest\"\n"
                                  "2,,,,\n");
    ASSERT_FALSE(data.isEmpty());
    const QString file = folder + QStringLiteral("/complex.accdb");
    const TToolResult made = Mkaccess({file, QStringLiteral("--table"), QStringLiteral("Things"), QStringLiteral("--columns"),
                                       QStringLiteral("Id:long:pk,Tags:multi(text(20)),Files:attachment,Notes:memo,History:history(Notes)"),
                                       QStringLiteral("--data"), data});
    ASSERT_EQ(made.ExitCode, 0) << made.Err.toStdString();
    EXPECT_EQ(WalkIndexChains(file).Faults, QStringList());

    // mdb-reader takes every complex column for attachments, so the user rows come from mdb-export.
    QStringList tables = {QStringLiteral("MSysComplexColumns"), QStringLiteral("MSysObjects")};
    for (const QJsonValue &name : MdbReaderDump(file).value(QStringLiteral("systemTables")).toArray())
        if (name.toString().startsWith(QLatin1String("f_")))
            tables << name.toString();
    ASSERT_EQ(tables.size(), 5) << tables.join(QLatin1Char(' ')).toStdString();
    const QJsonObject dump = MdbReaderDump(file, tables);
    QMap<qint64, QString> names;
    for (const QJsonValue &row : RowsOf(dump, QStringLiteral("MSysObjects")))
        names.insert(qint64(row.toArray().at(0).toDouble()), row.toArray().at(2).toString());
    const std::vector<QStringList> things = MdbExportRows(file, QStringLiteral("Things"));
    ASSERT_EQ(things.size(), 2u);
    // Access gives each row one link, which all complex columns of the table share.
    for (const QStringList &row : things) {
        EXPECT_EQ(row.at(2), row.at(1));
        EXPECT_EQ(row.at(4), row.at(1));
    }
    EXPECT_NE(things[0].at(1), things[1].at(1));

    // Column name, its position in Things, the hidden table's column with the value shown.
    struct TCase {
        const char *Column;
        int Position;
        int ValueColumn;
        QStringList Values;
    };
    const TCase cases[] = {{"Tags", 1, 1, {"Red", "Grün"}}, {"Files", 2, 3, {"a.pdf", "b, c.txt"}}, {"History", 4, 1, {"first", "latest"}}};
    const QJsonArray described = RowsOf(dump, QStringLiteral("MSysComplexColumns"));
    ASSERT_EQ(described.size(), 3);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Column);
        QString flat;
        for (const QJsonValue &row : described)
            if (row.toArray().at(0).toString() == QLatin1String(c.Column))
                flat = names.value(qint64(row.toArray().at(2).toDouble()));
        ASSERT_TRUE(flat.startsWith(QStringLiteral("f_")) && flat.endsWith(QLatin1Char('_') + QLatin1String(c.Column))) << flat.toStdString();
        // The first column of a hidden row is the link; rows of the second user row: none.
        for (int r = 0; r < 2; ++r) {
            const double link = things[size_t(r)].at(c.Position).toDouble();
            QStringList values;
            for (const QJsonValue &row : RowsOf(dump, flat))
                if (row.toArray().first().toDouble() == link)
                    values << row.toArray().at(c.ValueColumn).toString();
            EXPECT_EQ(values, r == 0 ? c.Values : QStringList()) << "row " << r + 1;
        }
    }
}

TEST(Mkaccess, AttachmentsAreStoredAsAccessWrapsThem)
{
    // An independent reader unwraps each file: its name, type and contents (mkaccess makes a
    // file's contents its name).
    const QString file = FreshFolder(QStringLiteral("mkaccess-attachments")) + QStringLiteral("/files.accdb");
    const TToolResult made = Mkaccess({file, QStringLiteral("--table"), QStringLiteral("Docs"), QStringLiteral("--columns"),
                                       QStringLiteral("Id:long:pk,Files:attachment"), QStringLiteral("--rows"), QStringLiteral("3")});
    ASSERT_EQ(made.ExitCode, 0) << made.Err.toStdString();
    const QJsonArray rows = RowsOf(MdbReaderDump(file, {QStringLiteral("Docs")}), QStringLiteral("Docs"));
    ASSERT_EQ(rows.size(), 3);
    const QJsonArray files = rows.at(2).toArray().at(1).toArray();
    ASSERT_EQ(files.size(), 2);
    for (int k = 0; k < 2; ++k) {
        const QJsonObject attachment = files.at(k).toObject();
        const QString name = QStringLiteral("file 2-%1.txt").arg(k + 1);
        EXPECT_EQ(attachment.value(QStringLiteral("name")).toString(), name);
        EXPECT_EQ(attachment.value(QStringLiteral("type")).toString(), QStringLiteral("txt"));
        QByteArray contents;
        for (const QJsonValue &b : attachment.value(QStringLiteral("data")).toObject().value(QStringLiteral("data")).toArray())
            contents.append(char(b.toInt()));
        EXPECT_EQ(contents, name.toUtf8());
    }
    EXPECT_EQ(rows.at(0).toArray().at(1).toArray().size(), 0);
}
