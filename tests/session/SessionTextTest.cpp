// What the wizard and the session files share without a window: the fields map text, the
// default destination of a source table and the check of a run's log file.
#include "SessionSupport.h"

#include "session/FieldsMapStringTranslator.h"
#include "session/ItemMapOptions.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using TEntries = std::vector<TFieldsMapEntry>;

TEST(FieldsMapText, EntriesAreReadAndWrittenByOneRule)
{
    const struct {
        const char *Text;
        TEntries Entries;
        const char *Written; // nullptr: written back as read
    } cases[] = {
        {"-1;Id;ID;;0", {{true, "Id", "ID", "", false}}, nullptr},
        // The flag is kept both ways (the wizard's map once wrote it as "0" whatever it was).
        {"-1;Made;MADE;yyyy-mm-dd;-1|0;Name;;;0", {{true, "Made", "MADE", "yyyy-mm-dd", true}, {false, "Name", "", "", false}}, nullptr},
        // Every boolean text counts, not only "0": "False" leaves a column out.
        {"True;A;A;;false|False;B;B;;0|2;C;C", {{true, "A", "A", "", false}, {false, "B", "B", "", false}, {true, "C", "C", "", false}},
         "-1;A;A;;0|0;B;;;0|-1;C;C;;0"},
        // Blanks around the text go; a short entry has an empty destination and format.
        {" -1;Id;ID|-1;Price\n", {{true, "Id", "ID", "", false}, {true, "Price", "", "", false}}, "-1;Id;ID;;0|-1;Price;;;0"},
        {"", {}, nullptr},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        const TEntries entries = TFieldsMapStringTranslator::Entries(text);
        EXPECT_EQ(entries, c.Entries) << c.Text;
        EXPECT_EQ(TFieldsMapStringTranslator::Text(entries), c.Written ? QString::fromUtf8(c.Written) : text) << c.Text;
    }
    // A session text's boolean is a number or True/False; the yes/no words of values are not one.
    for (const char *bad : {"maybe;Id;ID;;0", "-1;Id;ID;;sometimes", "yes;Id;ID;;0", "-1;Id;ID;;No"})
        EXPECT_THROW(TFieldsMapStringTranslator::Entries(QString::fromUtf8(bad)), Error) << bad;
}

TEST(FieldsMapText, FirstIncompleteEntryIsAnIncludedOneWithoutBothNames)
{
    const struct {
        const char *Text;
        int Expected;
    } cases[] = {
        {"-1;Id;ID;;0|-1;Name;NAME;;0", -1},
        {"-1;Id;ID;;0|0;Name;;;0", -1},
        {"-1;Id;ID;;0|-1;Name;;;0", 1},
        {"-1;;ID;;0", 0},
        {"", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TFieldsMapStringTranslator::FirstIncompleteEntry(TFieldsMapStringTranslator::Entries(QString::fromUtf8(c.Text))), c.Expected)
            << c.Text;
}

TEST(ItemMapDestination, SourceTablesFindTheirDestinationByName)
{
    InitSessionProcess();
    const QStringList tables{QStringLiteral("ORDERS"), QStringLiteral("Order_Lines"), QStringLiteral("customers")};
    const struct {
        const char *Source;
        const char *Expected;
    } cases[] = {
        {"Orders", "ORDERS"},
        {"CUSTOMERS", "customers"},
        // A folder part and the last suffix are not part of the name.
        {"C:\\data\\orders.csv", "ORDERS"},
        {"/data/customers.txt", "customers"},
        // Then the name as the destination kind would make it ("Order Lines" -> "Order_Lines").
        {"Order Lines", "Order_Lines"},
        {"Suppliers", "To Be Created"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TNToNItemMapOptions::MatchDestTable(QString::fromUtf8(c.Source), tables, QStringLiteral("Oracle")), QString::fromUtf8(c.Expected))
            << c.Source;
}

TEST(ConvertMiscLogFile, ALogFileIsAppendedToOrRefusedWithTheReason)
{
    const QString folder = FreshFolder(QStringLiteral("session-log-file"));
    EXPECT_EQ(TConvertMiscOptions::CheckLogFile(QString()), QString());

    // A new file in a folder not there yet: the folder is made and the file started.
    const QString fresh = folder + QStringLiteral("/logs/run.log");
    EXPECT_EQ(TConvertMiscOptions::CheckLogFile(fresh), QString());
    QFile made(fresh);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_EQ(made.readAll(), QByteArray("\n"));
    made.close();

    // An existing log keeps every line.
    ASSERT_TRUE(made.open(QIODevice::WriteOnly | QIODevice::Truncate));
    made.write("line 1\n");
    made.close();
    EXPECT_EQ(TConvertMiscOptions::CheckLogFile(fresh), QString());
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_EQ(made.readAll(), QByteArray("line 1\n"));
    made.close();

    // A folder in the file's place cannot be a log.
    const QString taken = folder + QStringLiteral("/taken.log");
    ASSERT_TRUE(QDir().mkpath(taken));
    const QString message = TConvertMiscOptions::CheckLogFile(taken);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Can not create log file \"") + taken + QStringLiteral("\": "))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral(", please select another file."))) << message.toStdString();
}

} // namespace
