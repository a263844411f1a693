// The wizards inside the main window: the start dialog after the first logon, "Create New Table"
// on the destination page, and "View" / "View Last" on the output page opening their windows
// as tabs of the main window.

#include "WizardSupport.h"
#include "platform/Paths.h"

#include "../workspace/ModalDriver.h"
#include "session/ConvertSession.h"
#include "session/ConvertTypeOptions.h"
#include "session/DestSetOptions.h"
#include "session/SourceSetOptions.h"
#include "session/SourceItemsOptions.h"
#include "session/SourceSetChoiceOptions.h"
#include "ui/wizard/WizardMessages.h"
#include "session/TableDestOptions.h"
#include "session/TableSourceOptions.h"
#include "session/SessionObjectFactory.h"
#include "ui/main/dialogs/CreateTableDlg.h"
#include "ui/main/MDIFormManager.h"
#include "ui/main/MDIPager.h"
#include "ui/WindowMode.h"
#include "ui/main/MainForm.h"
#include "ui/main/query/QueryResultModel.h"
#include "ui/main/query/SqlForm.h"
#include "ui/main/dialogs/StartTaskDlg.h"
#include "ui/main/query/TableCreateExecuteForm.h"
#include "ui/main/query/TextViewerForm.h"
#include "ui/main/tree/DBFacade.h"
#include "ui/main/tree/DBObjectView.h"
#include "db/DBObjectFactory.h"
#include "ui/wizard/ConvertDlg.h"
#include "ui/wizard/ConvertWizard.h"
#include "ui/widgets/FileNameEdit.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/wizard/WizardCommands.h"
#include "ui/wizard/WizardParts.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class MainWindowWizards : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = MakeOrdersFile(QStringLiteral("main-window"), 9, true);
        LogOn(file);
    }

    //! Waits until every expected dialog was handled.
    void WaitForDriver()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return driver.Done(); }, 20000)) << "a dialog the test expected did not open";
        EXPECT_TRUE(driver.Unexpected.isEmpty()) << driver.Unexpected.join(QLatin1Char('\n')).toStdString();
    }

    QString file;
    TMessageCatcher messages;
    TModalDriver driver;
};

TEST_F(MainWindowWizards, TheStartDialogFollowsTheFirstLogonOnceAndOpensWizardsAndRecentSessions)
{
    TMainForm main;
    ConnectWizardCommands(main);
    QString startCaption;
    QString firstStep;
    driver.Expect<TStartTaskDlg>([&](TStartTaskDlg *start) {
        startCaption = start->windowTitle();
        QTest::mouseClick(start->findChild<QToolButton *>(QStringLiteral("lnkTableToTable")), Qt::LeftButton);
    });
    driver.Expect<TWizardDlg>([&](TWizardDlg *dialog) {
        firstStep = dialog->windowTitle();
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
    });
    // Both databases are connected already, so no logon dialog comes first.
    main.show();
    WaitForDriver();
    EXPECT_TRUE(main.LoggedOn());
    EXPECT_EQ(startCaption, QStringLiteral("Start a task - Ferrymark"));
    EXPECT_EQ(firstStep, QStringLiteral("Source"));

    // A second window of the same process does not offer it again.
    TMainForm second;
    ConnectWizardCommands(second);
    second.show();
    Settle();
    QTest::qWait(100);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(second.LoggedOn());

    // "Select Task": a recent session of a kind opens in its wizard on its summary page.
    Recreate(QStringLiteral("WZORDERS"), OrdersColumns);
    const QString saved = FreshFolder(QStringLiteral("main-window-recent")) + QStringLiteral("/recent orders.uld");
    {
        auto session = SessionFactory().NewSession(TConvertTypeOptions::CreateByConvertType(QStringLiteral("TableToTable")));
        dynamic_cast<TTableSourceOptions &>(*session->SourceSetOptions->SourceOptions).SetTable(QStringLiteral("WzOrders"));
        auto &dest = dynamic_cast<TTableDestOptions &>(*session->DestSetOptions->DestOptions);
        dest.SetSchema(QStringLiteral("FERRYTEST"));
        dest.SetTable(QStringLiteral("WZORDERS"));
        session->SaveToFile(saved);
    }
    QString summary;
    driver.Expect<TStartTaskDlg>([&](TStartTaskDlg *start) {
        QMenu *recent = start->findChild<QToolButton *>(QStringLiteral("lnkTableToTableSession"))->menu();
        emit recent->aboutToShow();
        for (QAction *entry : recent->actions())
            if (entry->text() == saved) {
                entry->trigger();
                return;
            }
        ADD_FAILURE() << "the recent list lacks the saved session";
        start->reject();
    });
    driver.Expect<TWizardDlg>([&](TWizardDlg *dialog) {
        summary = dialog->windowTitle() + QLatin1Char('|') + dialog->findChild<QPlainTextEdit *>(QStringLiteral("memSummary"))->toPlainText();
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
    });
    second.Action(QStringLiteral("actSelectTask"))->trigger();
    WaitForDriver();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("Summary|From : "))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("WzOrders"))) << summary.toStdString();
}

TEST_F(MainWindowWizards, TheSourcePageStartsAtTheTreesTableAndATargetChosenForAnotherSourceIsLetGo)
{
    Recreate(QStringLiteral("WZORDERS"), OrdersColumns);
    Recreate(QStringLiteral("WZ_OTHER"), OrdersColumns);
    for (const char *table : {"WZRETURNS", "WZNOTES", "WzReturns", "WzNotes"})
        RunSql(QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(QLatin1String(table)));
    // The user picks a table in the source tree (the tree the main window shows), then starts
    // Table To Table.
    QWidget page;
    TDBObjectView tree(&page);
    tree.SetFactory(TDBObjectFactory::Source());
    ASSERT_TRUE(tree.SelectObject(QStringLiteral("WzReturns"))) << tree.ListedTables().join(QLatin1Char(',')).toStdString();
    auto wizard = NewWizard(QStringLiteral("TableToTable"));
    auto *source = Find<QComboBox>(*wizard, QStringLiteral("cbbSourceTable"));
    EXPECT_EQ(source->currentText(), QStringLiteral("WzReturns"));

    struct TStep {
        const char *Source;
        const char *ChooseTarget;
        QString Target;
    };
    // WzOrders finds WZORDERS; WzReturns has no table of its own, so the one chosen for WzOrders
    // goes; a table the user chose stays whatever the source.
    const std::vector<TStep> steps = {
        {"WzOrders", nullptr, QStringLiteral("WZORDERS")},
        {"WzReturns", nullptr, QString()},
        {"WzOrders", "WZ_OTHER", QStringLiteral("WZ_OTHER")},
        {"WzNotes", nullptr, QStringLiteral("WZ_OTHER")},
    };
    for (const TStep &step : steps) {
        SCOPED_TRACE(step.Source);
        Choose(Find<QComboBox>(*wizard, QStringLiteral("cbbSourceTable")), QString::fromLatin1(step.Source));
        Click(*wizard, QStringLiteral("btnNext"));
        ASSERT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Target"));
        auto *target = Find<QComboBox>(*wizard, QStringLiteral("cbbDestTable"));
        if (step.ChooseTarget)
            Choose(target, QString::fromLatin1(step.ChooseTarget));
        EXPECT_EQ(target->currentText(), step.Target);
        Click(*wizard, QStringLiteral("btnBack"));
    }
    wizard->CloseWizard();
    RunSql(QStringLiteral("drop table if exists \"FERRYTEST\".\"WZ_OTHER\""));
}

TEST_F(MainWindowWizards, CreateNewTableMakesTheTableAndTheDestinationPageChoosesIt)
{
    TMainForm main;
    ConnectWizardCommands(main);
    RunSql(QStringLiteral("drop table if exists \"FERRYTEST\".\"WZ_MADE_HERE\""));
    auto wizard = NewWizard(QStringLiteral("TableToTable"));
    Choose(Find<QComboBox>(*wizard, QStringLiteral("cbbSourceTable")), QStringLiteral("WzOrders"));
    Click(*wizard, QStringLiteral("btnNext"));

    QString proposed;
    int proposedColumns = -1;
    driver.Expect<TCreateTableDlg>([&](TCreateTableDlg *dialog) {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("edtTableName"));
        proposed = name->text();
        proposedColumns = dialog->findChild<QTableWidget *>(QStringLiteral("grdColumns"))->rowCount();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("WZ_MADE_HERE"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    driver.Expect<TTableCreateExecuteForm>([](TTableCreateExecuteForm *execute) {
        QTest::mouseClick(execute->findChild<QPushButton *>(QStringLiteral("btnExecute")), Qt::LeftButton);
    });
    driver.ExpectMessage(); // "Table WZ_MADE_HERE created."
    auto *newTable = Find<QToolButton>(*wizard, QStringLiteral("btnNewTable"));
    ASSERT_TRUE(newTable->isVisible());
    QTest::mouseClick(newTable, Qt::LeftButton);
    WaitForDriver();
    Settle();
    EXPECT_EQ(proposed.toUpper(), QStringLiteral("WZORDERS")) << "the source's name is proposed";
    EXPECT_EQ(proposedColumns, 4);
    EXPECT_EQ(driver.Messages, QStringList{QStringLiteral("Table WZ_MADE_HERE created.")});

    // The list holds the new table, chosen, and the columns are matched to its fields.
    auto *tables = Find<QComboBox>(*wizard, QStringLiteral("cbbDestTable"));
    EXPECT_GE(tables->findText(QStringLiteral("WZ_MADE_HERE")), 0);
    EXPECT_EQ(tables->currentText(), QStringLiteral("WZ_MADE_HERE"));
    auto *fields = Find<QTableWidget>(*wizard, QStringLiteral("grdFields"));
    ASSERT_EQ(fields->rowCount(), 4);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(qobject_cast<QComboBox *>(fields->cellWidget(r, 2))->currentText().toUpper(), fields->item(r, 1)->text().toUpper());

    Click(*wizard, QStringLiteral("btnNext"));
    Click(*wizard, QStringLiteral("btnNext"));
    EXPECT_EQ(Normal(ReadRows(Oracle(), QStringLiteral("select * from \"FERRYTEST\".\"WZ_MADE_HERE\" order by 1"))),
              Normal(ReadAccess(file, QStringLiteral("select [Id], [Customer], [Ordered], [Amount] from [WzOrders] order by [Id]"))))
        << Find<QPlainTextEdit>(*wizard, QStringLiteral("memOutput"))->toPlainText().toStdString();
    EXPECT_TRUE(messages.Messages.isEmpty()) << messages.Messages.join(QLatin1Char('\n')).toStdString();
}

//! One "View" of the output page: the wizard driven to its summary page, and what the tab the
//! button opens must show.
struct TViewCase {
    const char *Name;
    QString ConvertType;
    std::function<void(TConvertWizard &)> ToSummary;
    QString ButtonText;
    QString Caption;
    std::function<void(QWidget *)> Check;
};

TEST_F(MainWindowWizards, ViewOpensWhatTheRunWroteAsATabOfTheMainWindow)
{
    TMainForm main;
    ConnectWizardCommands(main);
    const QString script = FreshFolder(QStringLiteral("main-window-sql")) + QStringLiteral("/orders.sql");
    Recreate(QStringLiteral("WZORDERS"), OrdersColumns);
    for (const char *table : {"WzReturns", "WzNotes", "WZRETURNS", "WZNOTES"})
        RunSql(QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(QLatin1String(table)));
    QString lastSource;
    const auto rowsOf = [](QWidget *tab) {
        auto *query = qobject_cast<TSqlForm *>(tab);
        return query ? query->Model()->rowCount() : -1;
    };
    const std::vector<TViewCase> cases = {
        {"a table: its rows in a query tab",
         QStringLiteral("TableToTable"),
         [](TConvertWizard &w) {
             Choose(Find<QComboBox>(w, QStringLiteral("cbbSourceTable")), QStringLiteral("WzOrders"));
             Click(w, QStringLiteral("btnNext"));
             Choose(Find<QComboBox>(w, QStringLiteral("cbbLoadType")), QStringLiteral("Replace"));
             Click(w, QStringLiteral("btnNext"));
         },
         QStringLiteral("&View"),
         QStringLiteral("Target Oracle: "),
         [&](QWidget *tab) {
             EXPECT_EQ(rowsOf(tab), 9);
             EXPECT_TRUE(qobject_cast<TSqlForm *>(tab)->SqlText().contains(QLatin1String("WZORDERS")));
         }},
        {"a SQL file: the script in a file tab",
         QStringLiteral("TableToTable"),
         [&](TConvertWizard &w) {
             Choose(Find<QComboBox>(w, QStringLiteral("cbbSourceTable")), QStringLiteral("WzOrders"));
             Click(w, QStringLiteral("btnNext"));
             Find<TRadioGroup>(w, QStringLiteral("rgSaveTo"))->SetItemIndex(1);
             Find<TFileNameEdit>(w, QStringLiteral("edtSqlFile"))->SetFileName(script);
             Click(w, QStringLiteral("btnNext"));
         },
         QStringLiteral("&View"),
         QStringLiteral("File: orders.sql"),
         [](QWidget *tab) {
             auto *viewer = qobject_cast<TFileViewerForm *>(tab);
             ASSERT_NE(viewer, nullptr);
             EXPECT_EQ(viewer->Text().count(QLatin1String("INSERT INTO"), Qt::CaseInsensitive), 9) << viewer->Text().toStdString();
             EXPECT_TRUE(viewer->Text().contains(QLatin1String("Customer 9")));
         }},
        {"tables to tables: the last table run",
         QStringLiteral("TableSetToTableSet"),
         [&](TConvertWizard &w) {
             Click(w, QStringLiteral("btnNext"));
             Find<TRadioGroup>(w, QStringLiteral("rgConvertType"))->SetText(QStringLiteral("Append"));
             Click(w, QStringLiteral("btnNext"));
             auto *grid = Find<QTableWidget>(w, QStringLiteral("grdTables"));
             lastSource = grid->item(grid->rowCount() - 1, 1)->text();
             Click(w, QStringLiteral("btnNext"));
         },
         QStringLiteral("View Last"),
         QStringLiteral("Target Oracle: "),
         [&](QWidget *tab) {
             EXPECT_TRUE(qobject_cast<TSqlForm *>(tab)->SqlText().contains(lastSource)) << lastSource.toStdString();
             EXPECT_EQ(rowsOf(tab), ReadAccess(file, QStringLiteral("select * from [%1]").arg(lastSource)).size());
         }},
    };
    for (const TViewCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto wizard = NewWizard(c.ConvertType);
        c.ToSummary(*wizard);
        ASSERT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Summary")) << messages.Messages.join(QLatin1Char('\n')).toStdString();
        QPushButton *view = wizard->ConvertDlg->btnView;
        EXPECT_FALSE(view->isEnabled()) << "nothing to view before the run";
        Click(*wizard, QStringLiteral("btnNext"));
        ASSERT_TRUE(view->isVisible());
        EXPECT_EQ(view->text(), c.ButtonText);
        const int tabs = main.FormManager().Pager().Count();
        Click(*wizard, QStringLiteral("btnView"));
        ASSERT_EQ(main.FormManager().Pager().Count(), tabs + 1);
        QMdiSubWindow *window = main.MdiArea()->subWindowList(QMdiArea::CreationOrder).last();
        EXPECT_TRUE(window->windowTitle().startsWith(c.Caption)) << window->windowTitle().toStdString();
        c.Check(window->widget());
        wizard->CloseWizard();
    }
    // "Close" in a file tab closes the tab.
    auto *viewer = main.findChild<TFileViewerForm *>();
    ASSERT_NE(viewer, nullptr);
    const int tabs = main.FormManager().Pager().Count();
    viewer->reject();
    Settle();
    EXPECT_EQ(main.FormManager().Pager().Count(), tabs - 1);
    EXPECT_TRUE(messages.Messages.isEmpty()) << messages.Messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainWindowWizards, QueryWindowsLetTheirStatementsGoBeforeTheirConnectionsWhateverTheOrderOfClosing)
{
    TMainForm main;
    ConnectWizardCommands(main);
    Recreate(QStringLiteral("WZORDERS"), OrdersColumns);
    // The wizard to its summary > Next (it runs) > View > Close.
    auto wizard = NewWizard(QStringLiteral("TableToTable"));
    Choose(Find<QComboBox>(*wizard, QStringLiteral("cbbSourceTable")), QStringLiteral("WzOrders"));
    Click(*wizard, QStringLiteral("btnNext"));
    Choose(Find<QComboBox>(*wizard, QStringLiteral("cbbLoadType")), QStringLiteral("Replace"));
    Click(*wizard, QStringLiteral("btnNext"));
    ASSERT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Summary")) << messages.Messages.join(QLatin1Char('\n')).toStdString();
    Click(*wizard, QStringLiteral("btnNext"));
    Click(*wizard, QStringLiteral("btnView"));
    Click(*wizard, QStringLiteral("btnClose"));
    EXPECT_TRUE(wizard->IsClosed()) << messages.Messages.join(QLatin1Char('\n')).toStdString();
    auto *query = main.findChild<TSqlForm *>();
    ASSERT_NE(query, nullptr) << "View opened no query window";
    EXPECT_EQ(query->Model()->rowCount(), 9);

    // Logoff closes the window, whose deletion comes after the connection closed.
    main.Logoff();
    EXPECT_FALSE(main.LoggedOn());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settle();
    EXPECT_EQ(main.findChild<TSqlForm *>(), nullptr);

    // A window still open when its database logs off: its rows go with the connection, and
    // deleting it afterwards is safe.
    LogOn(file);
    auto *open = main.FormManager().ViewData(TDBObjectFactory::Dest(), QStringLiteral("Target"),
                                             QStringLiteral("select * from \"FERRYTEST\".\"WZORDERS\""));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Model()->rowCount(), 9);
    TDBFacade target(TDBObjectFactory::Dest());
    EXPECT_TRUE(target.Logoff());
    EXPECT_EQ(open->Model()->rowCount(), 0);
    EXPECT_EQ(open->SqlText(), QStringLiteral("select * from \"FERRYTEST\".\"WZORDERS\"")) << "the editor keeps its text";
    delete open;
    EXPECT_TRUE(messages.Messages.isEmpty()) << messages.Messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainWindowWizards, ASessionForAnotherDatabaseSaysSoOverTheWizard)
{
    TMainForm main;
    ConnectWizardCommands(main);
    const QString saved = FreshFolder(QStringLiteral("main-window-elsewhere")) + QStringLiteral("/elsewhere.ula");
    {
        auto session = SessionFactory().NewSession(TConvertTypeOptions::CreateByConvertType(QStringLiteral("TableSetToTableSet")));
        auto &set = dynamic_cast<TNItemSourceSetOptions &>(*session->SourceSetOptions);
        dynamic_cast<TSchemaChoiceOptions &>(*set.Choice).ItemsOptions->Items = {QStringLiteral("WzOrders"), QStringLiteral("Shipments")};
        set.SelectItem(0);
        session->SaveToFile(saved);
    }
    // Message boxes as the user sees them, not caught.
    const auto caught = TWizardMessages::OnMessage;
    TWizardMessages::OnMessage = nullptr;
    QString text;
    QWidget *over = nullptr;
    bool overShown = false;
    QString startFolder;
    driver.Expect<QFileDialog>([&](QFileDialog *dialog) {
        startFolder = dialog->directory().absolutePath();
        // The file's whole path typed into the name box, then Enter.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(saved);
        QTest::keyClick(name, Qt::Key_Return);
    });
    driver.Expect<QMessageBox>([&](QMessageBox *box) {
        text = box->text();
        over = box->parentWidget();
        overShown = over && over->isVisible();
        box->accept();
    });
    driver.Expect<TWizardDlg>([&](TWizardDlg *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
    });
    OpenSessionCommand(QStringLiteral("TableSetToTableSet"), &main);
    WaitForDriver();
    TWizardMessages::OnMessage = caught;
    EXPECT_EQ(text, QStringLiteral("The source database has no \"Shipments\": the session was made for another database."));
    EXPECT_TRUE(overShown) << "the message stands over a window the user sees, not in the screen's corner";
    // The dialog starts where sessions saved without a folder go.
    EXPECT_EQ(startFolder, QDir(UserFilesFolder()).absolutePath());
}

} // namespace
