// Query To Table, Similar Tables To 1 Table and Tables To Tables driven through their pages.

#include "WizardSupport.h"

#include "session/ConvertTypeOptions.h"
#include "ui/wizard/ConvertWizard.h"
#include "ui/widgets/FileNameEdit.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/SqlEditor.h"

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class WizardKinds : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = MakeOrdersFile(QStringLiteral("kinds"), 12, true);
        LogOn(file);
    }
    QString file;
    TMessageCatcher messages;
};

TEST_F(WizardKinds, QueryToTableRunsTheTypedQuery)
{
    Recreate(QStringLiteral("WZ_BIG_ORDERS"), OrdersColumns);
    auto wizard = NewWizard(QStringLiteral("QueryToTable"));
    auto *sql = Find<TSqlEditor>(*wizard, QStringLiteral("edtSql"));
    QTest::keyClicks(sql, QStringLiteral("select * from [WzOrders] where [Id] > 4"));
    Click(*wizard, QStringLiteral("btnGetFields"));
    auto *sample = Find<QTableWidget>(*wizard, QStringLiteral("grdData"));
    EXPECT_EQ(sample->rowCount(), 8);
    Click(*wizard, QStringLiteral("btnNext"));
    Choose(Find<QComboBox>(*wizard, QStringLiteral("cbbDestTable")), QStringLiteral("WZ_BIG_ORDERS"));
    Click(*wizard, QStringLiteral("btnNext"));
    Click(*wizard, QStringLiteral("btnNext"));
    EXPECT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Convert"));
    const QString output = Find<QPlainTextEdit>(*wizard, QStringLiteral("memOutput"))->toPlainText();
    EXPECT_EQ(Normal(ReadRows(Oracle(), QStringLiteral("select \"Id\", \"Customer\", \"Ordered\", \"Amount\" from \"FERRYTEST\".\"WZ_BIG_ORDERS\" order by \"Id\""))),
              Normal(ReadAccess(file, QStringLiteral("select [Id], [Customer], [Ordered], [Amount] from [WzOrders] where [Id] > 4"))))
        << output.toStdString();
    EXPECT_TRUE(messages.Messages.isEmpty()) << messages.Messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(WizardKinds, SimilarTablesGoIntoOneTable)
{
    Recreate(QStringLiteral("WZ_ALL_ORDERS"), OrdersColumns);
    auto wizard = NewWizard(QStringLiteral("TableSetToTable"));
    EXPECT_EQ(Find<QListWidget>(*wizard, QStringLiteral("wimg1"))->count(), 4);
    auto *tables = Find<QTableWidget>(*wizard, QStringLiteral("grdTableList"));
    ASSERT_EQ(tables->rowCount(), 3);
    Click(*wizard, QStringLiteral("btnSelectNone"));
    Click(*wizard, QStringLiteral("btnNext"));
    EXPECT_EQ(messages.Messages.value(0), QStringLiteral("Please select items."));
    for (int r = 0; r < tables->rowCount(); ++r)
        if (tables->item(r, 1)->text() != QLatin1String("WzNotes"))
            tables->item(r, 0)->setCheckState(Qt::Checked);
    Click(*wizard, QStringLiteral("btnNext"));
    Choose(Find<QComboBox>(*wizard, QStringLiteral("cbbDestTable")), QStringLiteral("WZ_ALL_ORDERS"));
    Click(*wizard, QStringLiteral("btnNext"));
    Click(*wizard, QStringLiteral("btnNext"));
    EXPECT_EQ(CountRows(QStringLiteral("WZ_ALL_ORDERS")), 12 + 7);
    EXPECT_EQ(Normal(ReadRows(Oracle(), QStringLiteral("select \"Id\", \"Customer\", \"Ordered\", \"Amount\" from \"FERRYTEST\".\"WZ_ALL_ORDERS\" order by \"Id\""))),
              Normal(ReadAccess(file, QStringLiteral("select [Id], [Customer], [Ordered], [Amount] from [WzOrders]"))) +
                  Normal(ReadAccess(file, QStringLiteral("select [Id], [Customer], [Ordered], [Amount] from [WzReturns]"))));
}

TEST_F(WizardKinds, TablesToTablesMapsCreatesAndShowsPerTableResults)
{
    Recreate(QStringLiteral("WZORDERS"), OrdersColumns);
    for (const char *table : {"WZRETURNS", "WZNOTES", "WzReturns", "WzNotes"})
        RunSql(QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(QLatin1String(table)));
    auto wizard = NewWizard(QStringLiteral("TableSetToTableSet"));
    EXPECT_EQ(Find<QListWidget>(*wizard, QStringLiteral("wimg1"))->count(), 5);
    Click(*wizard, QStringLiteral("btnNext"));
    EXPECT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Target"));
    {
        // Each table of the schema is drawn once: by its button, the cell beneath holding no text.
        auto *targets = Find<QTableWidget>(*wizard, QStringLiteral("grdTableList"));
        int orders = -1;
        for (int r = 0; r < targets->rowCount(); ++r) {
            auto *button = qobject_cast<QAbstractButton *>(targets->cellWidget(r, 0));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(targets->item(r, 0)->text(), QString()) << button->text().toStdString();
            if (button->text() == QLatin1String("WZORDERS"))
                orders = r;
        }
        EXPECT_GE(orders, 0) << "the schema's tables are listed";
    }
    Find<TRadioGroup>(*wizard, QStringLiteral("rgConvertType"))->SetText(QStringLiteral("Append"));
    Click(*wizard, QStringLiteral("btnNext"));
    EXPECT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Map"));
    auto *grid = Find<QTableWidget>(*wizard, QStringLiteral("grdTables"));
    ASSERT_EQ(grid->rowCount(), 3);
    int returns = -1;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QString source = grid->item(r, 1)->text();
        const QString dest = qobject_cast<QComboBox *>(grid->cellWidget(r, 2))->currentText();
        if (source == QLatin1String("WzOrders"))
            EXPECT_EQ(dest, QStringLiteral("WZORDERS"));
        else
            EXPECT_EQ(dest, QStringLiteral("To Be Created")) << source.toStdString();
        if (source == QLatin1String("WzReturns"))
            returns = r;
    }
    ASSERT_GE(returns, 0);
    QTest::mouseClick(qobject_cast<QAbstractButton *>(grid->cellWidget(returns, 3)), Qt::LeftButton);
    EXPECT_EQ(messages.Messages.value(0), QStringLiteral("You need choice a destination item before config fields."));
    Click(*wizard, QStringLiteral("btnNext"));
    EXPECT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Summary"));
    Click(*wizard, QStringLiteral("btnNext"));
    // A created table is named as the grid now shows it.
    const QString returnsTable = qobject_cast<QComboBox *>(grid->cellWidget(returns, 2))->currentText();
    EXPECT_EQ(returnsTable.toUpper(), QStringLiteral("WZRETURNS"));
    EXPECT_EQ(CountRows(QStringLiteral("WZORDERS")), 12);
    EXPECT_EQ(CountRows(returnsTable), 7);
    EXPECT_EQ(Normal(ReadRows(Oracle(), QStringLiteral("select * from \"FERRYTEST\".\"%1\" order by 1").arg(returnsTable))),
              Normal(ReadAccess(file, QStringLiteral("select [Id], [Customer], [Ordered], [Amount] from [WzReturns]"))));
    // Per-table results in the item grid, and the created tables named.
    EXPECT_FALSE(grid->isColumnHidden(4));
}

TEST_F(WizardKinds, TablesToTablesOffersForeignKeysOnTheMapPage)
{
    auto wizard = NewWizard(QStringLiteral("TableSetToTableSet"));
    Click(*wizard, QStringLiteral("btnNext"));
    Find<TRadioGroup>(*wizard, QStringLiteral("rgConvertType"))->SetText(QStringLiteral("Append"));
    Click(*wizard, QStringLiteral("btnNext"));
    ASSERT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Map"));
    auto *keys = Find<QCheckBox>(*wizard, QStringLiteral("chkForeignKeys"));
    ASSERT_NE(keys, nullptr);
    EXPECT_TRUE(keys->isChecked()) << "on unless the user turns it off";
    const QString shot = FreshFolder(QStringLiteral("map-page")) + QStringLiteral("/map.png");
    Page(*wizard)->show();
    Settle();
    ASSERT_TRUE(Page(*wizard)->grab().save(shot)) << shot.toStdString();
    QTest::mouseClick(keys, Qt::LeftButton, {}, QPoint(8, keys->height() / 2));
    EXPECT_FALSE(keys->isChecked());
    // The choice is the session's: it comes back with the page.
    Click(*wizard, QStringLiteral("btnNext"));
    EXPECT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Summary"));
    Click(*wizard, QStringLiteral("btnBack"));
    ASSERT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Map"));
    EXPECT_FALSE(Find<QCheckBox>(*wizard, QStringLiteral("chkForeignKeys"))->isChecked());
}

// The output page's result table after a Tables To Tables run in which a trigger changes one
// stored value of one table: a row per item with its status and figures, the changed one a
// "Mismatch" whose error a double-click shows; the run's summary file says the same.
TEST_F(WizardKinds, TheResultTableShowsEachItemAndADoubleClickShowsWhyOneFailed)
{
    Recreate(QStringLiteral("WZORDERS"), OrdersColumns);
    for (const char *table : {"WZRETURNS", "WZNOTES", "WzReturns", "WzNotes"})
        RunSql(QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(QLatin1String(table)));
    RunSql(QStringLiteral("create or replace function \"FERRYTEST\".wz_tamper() returns trigger language plpgsql as $$ "
                          "begin if new.\"Id\" = 4 then new.\"Customer\" := 'someone else'; end if; return new; end $$"));
    RunSql(QStringLiteral("create trigger wz_tamper before insert on \"FERRYTEST\".\"WZORDERS\" for each row execute function \"FERRYTEST\".wz_tamper()"));
    const QString folder = FreshFolder(QStringLiteral("result-table"));
    const QString summaryFile = folder + QStringLiteral("/run.json");

    auto wizard = NewWizard(QStringLiteral("TableSetToTableSet"));
    Click(*wizard, QStringLiteral("btnNext"));
    Find<TRadioGroup>(*wizard, QStringLiteral("rgConvertType"))->SetText(QStringLiteral("Append"));
    Click(*wizard, QStringLiteral("btnNext"));
    Click(*wizard, QStringLiteral("btnNext"));
    ASSERT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Summary"));
    auto *verify = Find<QComboBox>(*wizard, QStringLiteral("cbbVerify"));
    ASSERT_NE(verify, nullptr);
    EXPECT_EQ(verify->currentText(), QStringLiteral("full")) << "full unless the user chooses less";
    Choose(verify, QStringLiteral("full"));
    Find<TFileNameEdit>(*wizard, QStringLiteral("edtSummaryFile"))->SetFileName(summaryFile);
    Click(*wizard, QStringLiteral("btnNext"));
    ASSERT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Convert"));

    auto *results = Find<QTableWidget>(*wizard, QStringLiteral("grdResults"));
    ASSERT_NE(results, nullptr);
    QStringList headers;
    for (int c = 0; c < results->columnCount(); ++c)
        headers << results->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("Source"), QStringLiteral("Destination"), QStringLiteral("Status"), QStringLiteral("Read"),
                                    QStringLiteral("Written"), QStringLiteral("Refused"), QStringLiteral("Time"), QStringLiteral("Rows/s")}));
    ASSERT_EQ(results->rowCount(), 3);
    const struct {
        const char *source;
        const char *status;
        const char *rows;
    } expected[] = {{"WzOrders", "Mismatch", "12"}, {"WzReturns", "Verified", "7"}, {"WzNotes", "Verified", "3"}};
    int mismatch = -1;
    for (const auto &e : expected) {
        SCOPED_TRACE(e.source);
        int row = -1;
        for (int r = 0; r < results->rowCount(); ++r)
            if (results->item(r, 0)->text() == QLatin1String(e.source))
                row = r;
        ASSERT_GE(row, 0);
        EXPECT_EQ(results->item(row, 1)->text().toUpper(), QString::fromLatin1(e.source).toUpper());
        EXPECT_EQ(results->item(row, 2)->text(), QString::fromLatin1(e.status));
        EXPECT_EQ(results->item(row, 3)->text(), QString::fromLatin1(e.rows));
        EXPECT_EQ(results->item(row, 4)->text(), QString::fromLatin1(e.rows));
        EXPECT_EQ(results->item(row, 5)->text(), QStringLiteral("0"));
        EXPECT_TRUE(results->item(row, 6)->text().contains(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$")))) << results->item(row, 6)->text().toStdString();
        if (QLatin1String(e.status) == QLatin1String("Mismatch"))
            mismatch = row;
    }
    ASSERT_GE(mismatch, 0);

    // A whole item's row says nothing when double-clicked; the mismatch says what differs.
    const int whole = mismatch == 0 ? 1 : 0;
    messages.Messages.clear();
    auto doubleClick = [results](int row) {
        const QRect cell = results->visualItemRect(results->item(row, 2));
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, cell.center());
        Settle();
    };
    Page(*wizard)->show();
    Settle();
    doubleClick(whole);
    EXPECT_TRUE(messages.Messages.isEmpty()) << messages.Messages.join(QLatin1Char('\n')).toStdString();
    doubleClick(mismatch);
    ASSERT_EQ(messages.Messages.size(), 1);
    EXPECT_TRUE(messages.Messages[0].startsWith(QStringLiteral("Mismatch: WzOrders -> "))) << messages.Messages[0].toStdString();
    EXPECT_TRUE(messages.Messages[0].contains(QStringLiteral("content differs in Customer"))) << messages.Messages[0].toStdString();
    EXPECT_TRUE(messages.Messages[0].contains(QStringLiteral("first difference: source row 4 (Id=4) holds other values in the table")))
        << messages.Messages[0].toStdString();

    // As the window first shows, and as a user makes it wider.
    ASSERT_TRUE(Page(*wizard)->grab().save(folder + QStringLiteral("/results.png")));
    Page(*wizard)->resize(860, 600);
    Settle();
    ASSERT_TRUE(Page(*wizard)->grab().save(folder + QStringLiteral("/results-wide.png")));

    // The summary file the session named: the same items and the exit code a command line
    // run would end with.
    QFile file(summaryFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(json[QStringLiteral("exitCode")].toInt(), 4);
    const QJsonArray items = json[QStringLiteral("sessions")].toArray()[0].toObject()[QStringLiteral("items")].toArray();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(json[QStringLiteral("destination")].toObject()[QStringLiteral("user")].toString(), QStringLiteral("FERRYTEST"));
    RunSql(QStringLiteral("drop trigger wz_tamper on \"FERRYTEST\".\"WZORDERS\""));
}

} // namespace
