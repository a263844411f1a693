// Query To Table, Similar Tables To 1 Table and Tables To Tables driven through their pages.

#include "WizardSupport.h"

#include "db/DBObjectFactory.h"
#include "db/TableCreator.h"
#include "session/ConvertSession.h"
#include "session/ConvertTypeOptions.h"
#include "ui/wizard/ConvertWizard.h"
#include "ui/widgets/FileNameEdit.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/SqlEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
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
    // What else a table made by the run keeps of its design: each on, each the session's.
    for (const char *name : {"chkNotNulls", "chkDefaults", "chkComments", "chkChecks"}) {
        auto *box = Find<QCheckBox>(*wizard, QLatin1String(name));
        ASSERT_NE(box, nullptr) << name;
        EXPECT_TRUE(box->isChecked()) << name;
    }
    auto *defaults = Find<QCheckBox>(*wizard, QStringLiteral("chkDefaults"));
    const QString shot = FreshFolder(QStringLiteral("map-page")) + QStringLiteral("/map.png");
    Page(*wizard)->show();
    Settle();
    ASSERT_TRUE(Page(*wizard)->grab().save(shot)) << shot.toStdString();
    QTest::mouseClick(keys, Qt::LeftButton, {}, QPoint(8, keys->height() / 2));
    EXPECT_FALSE(keys->isChecked());
    QTest::mouseClick(defaults, Qt::LeftButton, {}, QPoint(8, defaults->height() / 2));
    EXPECT_FALSE(defaults->isChecked());
    // The choice is the session's: it comes back with the page.
    Click(*wizard, QStringLiteral("btnNext"));
    EXPECT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Summary"));
    Click(*wizard, QStringLiteral("btnBack"));
    ASSERT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Map"));
    EXPECT_FALSE(Find<QCheckBox>(*wizard, QStringLiteral("chkForeignKeys"))->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(*wizard, QStringLiteral("chkDefaults"))->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(*wizard, QStringLiteral("chkNotNulls"))->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(*wizard, QStringLiteral("chkComments"))->isChecked());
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

TEST_F(WizardKinds, TablesToTablesShowsAndTakesTheNamesOfTheTablesItCreates)
{
    Recreate(QStringLiteral("WZORDERS"), OrdersColumns);
    const QString typed = QStringLiteral("Notes of the year / kept for the archive of every customer");
    // The table a failed earlier run may have left, under the name the run gives it.
    const std::unique_ptr<TTableCreator> creator = TDBObjectFactory::CreateTableCreator(QStringLiteral("Oracle"));
    const QString expected = creator->HeldName(creator->FitMarkedName(QString(typed).replace(QLatin1Char('/'), QLatin1Char('_')), creator->GetMaxTableNameLength()));
    for (const QString &table : {QStringLiteral("WZRETURNS"), QStringLiteral("WZNOTES"), QStringLiteral("WzReturns"), QStringLiteral("WzNotes"), expected})
        RunSql(QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(table));
    auto wizard = NewWizard(QStringLiteral("TableSetToTableSet"));
    Click(*wizard, QStringLiteral("btnNext"));
    Find<TRadioGroup>(*wizard, QStringLiteral("rgConvertType"))->SetText(QStringLiteral("Append"));
    Click(*wizard, QStringLiteral("btnNext"));
    ASSERT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Map"));
    auto *grid = Find<QTableWidget>(*wizard, QStringLiteral("grdTables"));
    ASSERT_EQ(grid->rowCount(), 3);
    auto newName = [grid](int row) { return qobject_cast<QLineEdit *>(grid->cellWidget(row, 6)); };
    int orders = -1, returns = -1, notes = -1;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QString source = grid->item(r, 1)->text();
        (source == QLatin1String("WzOrders") ? orders : source == QLatin1String("WzReturns") ? returns : notes) = r;
        ASSERT_NE(newName(r), nullptr);
    }
    // The existing table takes no name; the tables to be created show the names the run gives them.
    EXPECT_FALSE(newName(orders)->isEnabled());
    EXPECT_EQ(newName(orders)->text(), QString());
    EXPECT_TRUE(newName(returns)->isEnabled());
    EXPECT_EQ(newName(returns)->text(), QStringLiteral("WzReturns"));
    EXPECT_EQ(newName(notes)->text(), QStringLiteral("WzNotes"));

    // A typed name is fitted as a generated one would be: "/" replaced, cut to the limit with a
    // mark of the whole name, and the hint says why.
    newName(notes)->setFocus();
    newName(notes)->selectAll();
    QTest::keyClicks(newName(notes), typed);
    QTest::keyClick(newName(notes), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Map")) << "Enter takes the name; it does not press Next";
    const QString fitted = newName(notes)->text();
    EXPECT_EQ(fitted, expected);
    EXPECT_FALSE(fitted.contains(QLatin1Char('/'))) << fitted.toStdString();
    EXPECT_LE(fitted.toUtf8().size(), 128) << fitted.toStdString();
    EXPECT_TRUE(fitted.startsWith(QStringLiteral("Notes of the year _ kept"))) << fitted.toStdString();
    EXPECT_TRUE(newName(notes)->toolTip().contains(QStringLiteral("\"/\" and \"\\\" become \"_\""))) << newName(notes)->toolTip().toStdString();
    // Every column is at least as wide as its header; a name that does not fit shows whole when
    // the mouse rests on it.
    for (int c = 0; c < grid->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << "column " << c;
    grid->horizontalHeader()->setSectionResizeMode(6, QHeaderView::Interactive);
    grid->setColumnWidth(6, 60);
    QHelpEvent rest(QEvent::ToolTip, QPoint(5, 5), newName(notes)->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(newName(notes), &rest);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().startsWith(fitted)) << QToolTip::text().toStdString();
    QToolTip::hideText();
    grid->horizontalHeader()->setSectionResizeMode(6, QHeaderView::Stretch);
    {
        const QString shot = FreshFolder(QStringLiteral("map-new-names-page")) + QStringLiteral("/map.png");
        Page(*wizard)->show();
        Settle();
        ASSERT_TRUE(Page(*wizard)->grab().save(shot)) << shot.toStdString();
    }

    // A name the destination holds already, or twice the same new name, is refused.
    struct TCase {
        const char *Name;
        QString Typed;
        QString Message;
    };
    const int later = std::max(notes, returns), earlier = std::min(notes, returns);
    const QString earlierName = newName(earlier)->text();
    const std::vector<TCase> refused = {
        {"an existing table", QStringLiteral("WZORDERS"),
         QStringLiteral("new table #%1 \"WZORDERS\" is a table the destination has: choose it in the list or name another").arg(later + 1)},
        {"the same name twice", earlierName,
         QStringLiteral("new table #%1 \"%2\" should not be the same as new table #%3, please change it.").arg(later + 1).arg(earlierName).arg(earlier + 1)},
    };
    for (const TCase &c : refused) {
        SCOPED_TRACE(c.Name);
        newName(later)->setFocus();
        newName(later)->selectAll();
        QTest::keyClicks(newName(later), c.Typed);
        QTest::keyClick(newName(later), Qt::Key_Return);
        messages.Messages.clear();
        Click(*wizard, QStringLiteral("btnNext"));
        EXPECT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Map"));
        EXPECT_EQ(messages.Messages.value(0), c.Message);
    }
    // A name wiped out is given the generated one again.
    newName(later)->setFocus();
    newName(later)->selectAll();
    QTest::keyClick(newName(later), Qt::Key_Delete);
    QTest::keyClick(newName(later), Qt::Key_Return);
    EXPECT_EQ(newName(later)->text(), later == notes ? QStringLiteral("WzNotes") : QStringLiteral("WzReturns"));
    newName(notes)->setFocus();
    newName(notes)->selectAll();
    QTest::keyClicks(newName(notes), typed);
    QTest::keyClick(newName(notes), Qt::Key_Return);
    EXPECT_EQ(newName(notes)->text(), fitted);
    Click(*wizard, QStringLiteral("btnNext"));
    ASSERT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Summary")) << messages.Messages.join(QLatin1Char('|')).toStdString();

    // The session keeps the typed name and a reopened session shows it again.
    const QString file = FreshFolder(QStringLiteral("map-new-names")) + QStringLiteral("/names.ula");
    wizard->Session->SaveToFile(file);
    {
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(saved.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("WzNotes;") + fitted)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("WzReturns;To Be Created"))) << text.toStdString();
    }
    auto again = NewWizard(QStringLiteral("TableSetToTableSet"));
    again->OpenSessionFile(file);
    Settle();
    QTableWidget *reopened = nullptr;
    for (const auto &dialog : again->Dialogs)
        if (auto *found = dialog->findChild<QTableWidget *>(QStringLiteral("grdTables")))
            reopened = found;
    ASSERT_NE(reopened, nullptr);
    for (int r = 0; r < reopened->rowCount(); ++r)
        if (reopened->item(r, 1)->text() == QLatin1String("WzNotes"))
            EXPECT_EQ(qobject_cast<QLineEdit *>(reopened->cellWidget(r, 6))->text(), fitted);
    again->CloseWizard();

    // The run creates the table under that name.
    Click(*wizard, QStringLiteral("btnNext"));
    EXPECT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Convert")) << messages.Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(CountRows(fitted), 3) << fitted.toStdString();
    EXPECT_EQ(CountRows(QStringLiteral("WzReturns")), 7);
    RunSql(QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(fitted));
}

} // namespace
