// The main window driven as a user drives it, against a real Access file and the test server:
// logon, the trees, View Data, logoff, the tab strip, help topics.
#include "UrlCatcher.h"
#include "WorkspaceSupport.h"

#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "ui/main/logon/DBLogonForm.h"
#include "platform/data/Connection.h"
#include "ui/main/tree/DBObjectView.h"
#include "ui/main/MDIFormManager.h"
#include "ui/main/MDIPager.h"
#include "ui/main/MainForm.h"
#include "ui/main/query/QueryResultModel.h"
#include "ui/main/query/SqlForm.h"
#include "ui/main/logon/DBToDBLogonForm.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

namespace {

void Type(QWidget *parent, const char *name, const QString &text)
{
    auto *edit = parent->findChild<QLineEdit *>(QLatin1String(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->clear();
    QTest::keyClicks(edit, text);
}

void Click(QWidget *parent, const char *name)
{
    auto *button = parent->findChild<QAbstractButton *>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

TEST_F(WorkspaceTest, LogonDialogCreatesTheAccessFileAndAsksForTheTarget)
{
    UrlCatcher urls;
    const QString missing = dir.filePath(QStringLiteral("new/orders.accdb"));
    QDir().mkpath(QFileInfo(missing).path());
    window = std::make_unique<TMainForm>(source.get(), dest.get());
    EXPECT_FALSE(window->Action(QStringLiteral("actSourceSqlQuery"))->isEnabled()) << "logged off at first";
    EXPECT_FALSE(window->Action(QStringLiteral("actTableToTable"))->isVisible()) << "wizard commands wait for the wizards";

    QString tabAfterOk, statusAfterConnect;
    bool odbcListed = false;
    driver.Expect<TDBToDBLogonForm>([&](TDBToDBLogonForm *logon) {
        EXPECT_EQ(logon->windowTitle(), QStringLiteral("Ferrymark Logon"));
        auto *pages = logon->findChild<QTabWidget *>(QStringLiteral("pgcDB"));
        EXPECT_EQ(pages->tabText(0), QStringLiteral("Access (Source)"));
        EXPECT_EQ(pages->tabText(1), QStringLiteral("Oracle (Target)"));
        // The help of a page is its provider's topic.
        pages->setCurrentIndex(1);
        QTest::mouseClick(logon->findChild<QDialogButtonBox *>()->findChild<QPushButton *>(QStringLiteral("btnHelp")), Qt::LeftButton);
        pages->setCurrentIndex(0);
        // The source: a file that does not exist yet is made and connected.
        Type(logon->SourceForm(), "edtAccessFile", missing);
        Click(logon->SourceForm(), "btnConnect");
        statusAfterConnect = logon->SourceForm()->findChild<QLabel *>(QStringLiteral("lblConnect"))->text();
        // "Ok" before the target is connected.
        QTest::mouseClick(logon->findChild<QPushButton *>(QStringLiteral("btConnect")), Qt::LeftButton);
        tabAfterOk = pages->tabText(pages->currentIndex());
        // The target through the test server's data source.
        QWidget *oracle = logon->DestForm();
        Type(oracle, "edtUsername", QStringLiteral("FERRYTEST"));
        Type(oracle, "edtPassword", QStringLiteral("ferrytest"));
        // The test server's ODBC data source is listed under its own heading.
        auto *aliases = oracle->findChild<QComboBox *>(QStringLiteral("cbbAliases"));
        const int heading = aliases->findText(QStringLiteral("ODBC data sources:"));
        const int source = aliases->findText(QStringLiteral("ORATEST"));
        odbcListed = heading >= 0 && source > heading && !(aliases->model()->flags(aliases->model()->index(heading, 0)) & Qt::ItemIsEnabled);
        aliases->setCurrentText(QStringLiteral("ORATEST"));
        Click(oracle, "btnConnect");
        QTest::mouseClick(logon->findChild<QPushButton *>(QStringLiteral("btConnect")), Qt::LeftButton);
    });
    driver.ExpectMessage();
    window->show();
    ASSERT_TRUE(WaitFor([this] { return window->LoggedOn(); }, 30000)) << driver.Messages.join(QLatin1Char('|')).toStdString();

    EXPECT_EQ(statusAfterConnect, QStringLiteral("Connected."));
    EXPECT_TRUE(odbcListed) << "the Oracle logon does not list the ODBC data source ORATEST under its heading";
    EXPECT_TRUE(QFileInfo::exists(missing));
    EXPECT_EQ(driver.Messages, QStringList{QStringLiteral("Please log on to target Oracle")});
    EXPECT_EQ(tabAfterOk, QStringLiteral("Oracle (Target)"));
    ASSERT_EQ(urls.Urls.size(), 1);
    EXPECT_TRUE(urls.Urls[0].toLocalFile().endsWith(QStringLiteral("help/logon/oracle_logon.html"))) << urls.Urls[0].toString().toStdString();
    EXPECT_TRUE(QFileInfo::exists(urls.Urls[0].toLocalFile()));

    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ferrymark -- Source Access: ") + missing + QStringLiteral("  Target Oracle: ")
                                         + dest->GetDictionary().GetConnectionDescription());
    EXPECT_TRUE(window->Action(QStringLiteral("actSourceSqlQuery"))->isEnabled());
    EXPECT_FALSE(window->Action(QStringLiteral("actLogon"))->isEnabled());
    EXPECT_EQ(window->DBPages()->tabText(0), QStringLiteral("Access (Source)"));
    EXPECT_TRUE(window->SourceView().ListedTables().isEmpty()) << "a new file has no tables";
    EXPECT_TRUE(window->SourceView().SchemaBox()->isHidden()) << "Access has no schemas";
    EXPECT_FALSE(window->TargetView().SchemaBox()->isHidden());

    // The entries were remembered: a new dialog offers them again.
    TDBToDBLogonForm again(source->GetLogon(), dest->GetLogon());
    EXPECT_EQ(again.SourceForm()->findChild<QComboBox *>(QStringLiteral("cbbRecentDatabases"))->currentText(), missing);
}

TEST_F(WorkspaceTest, TreesListByKindAndViewDataRunsItsQuery)
{
    TMainForm &main = LoggedOnWindow();
    RunOnServer(QStringLiteral("drop view WS18_V"));
    RunOnServer(QStringLiteral("drop table WS18_T"));
    ASSERT_EQ(RunOnServer(QStringLiteral("create table WS18_T (ID number(10) primary key, NAME varchar2(40));\n"
                                         "insert into WS18_T values (1, 'one');\ninsert into WS18_T values (2, 'two');\n"
                                         "create view WS18_V as select NAME from WS18_T")),
              QString());
    main.TargetView().PopupMenu()->findChild<QAction *>(QStringLiteral("actRefresh"))->trigger();

    EXPECT_EQ(main.SourceView().ListedTables(), (QStringList{QStringLiteral("Customers"), QStringLiteral("Order Details")}));
    EXPECT_EQ(main.SourceView().Tree()->topLevelItem(0)->text(0), QStringLiteral("shop.mdb"));
    EXPECT_TRUE(main.TargetView().ListedTables().contains(QStringLiteral("WS18_T"), Qt::CaseInsensitive));
    EXPECT_TRUE(main.TargetView().ListedViews().contains(QStringLiteral("WS18_V"), Qt::CaseInsensitive));
    EXPECT_FALSE(main.TargetView().ListedTables().contains(QStringLiteral("WS18_V"), Qt::CaseInsensitive));
    EXPECT_EQ(main.TargetView().SchemaBox()->currentText().toUpper(), QStringLiteral("FERRYTEST"));
    EXPECT_EQ(main.TargetView().Tree()->topLevelItem(0)->text(0), main.TargetView().SchemaBox()->currentText());

    // Nothing selected.
    driver.ExpectMessage();
    EXPECT_EQ(main.ViewTableData(QStringLiteral("Source")), nullptr);
    EXPECT_EQ(driver.Messages.value(0), QStringLiteral("Please select a Access table or view."));

    // A name with a blank keeps its brackets; the statement runs at once.
    ASSERT_TRUE(main.SourceView().SelectObject(QStringLiteral("Order Details")));
    main.SourceView().PopupMenu()->findChild<QAction *>(QStringLiteral("actViewTableData"))->trigger();
    auto *orders = qobject_cast<TSqlForm *>(main.MdiArea()->activeSubWindow()->widget());
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(main.MdiArea()->activeSubWindow()->windowTitle(), QStringLiteral("Source Access: select * from [Order Details]"));
    EXPECT_EQ(orders->SqlText(), QStringLiteral("select * from [Order Details]"));
    EXPECT_TRUE(orders->GridShown()) << orders->InfoText().toStdString();
    EXPECT_EQ(orders->Model()->rowCount(), 25);
    EXPECT_TRUE(orders->StatusText().startsWith(QStringLiteral("25 record(s)  "))) << orders->StatusText().toStdString();

    // A plain name loses them.
    ASSERT_TRUE(main.SourceView().SelectObject(QStringLiteral("Customers")));
    QTreeWidget *tree = main.SourceView().Tree();
    const QPoint at = tree->visualItemRect(tree->currentItem()).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    auto *customers = qobject_cast<TSqlForm *>(main.MdiArea()->activeSubWindow()->widget());
    ASSERT_NE(customers, orders);
    EXPECT_EQ(customers->SqlText(), QStringLiteral("select * from Customers"));
    EXPECT_EQ(customers->Model()->rowCount(), 10);

    // From the keyboard: Enter opens the table as the double click did; Shift+F10 and the menu
    // key open the popup at the chosen table.
    ASSERT_TRUE(main.SourceView().SelectObject(QStringLiteral("Order Details")));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Return);
    auto *entered = qobject_cast<TSqlForm *>(main.MdiArea()->activeSubWindow()->widget());
    ASSERT_NE(entered, customers);
    EXPECT_EQ(entered->SqlText(), QStringLiteral("select * from [Order Details]"));
    EXPECT_EQ(entered->Model()->rowCount(), 25);
    for (const auto &[key, modifiers] : {std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}, std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()}}) {
        QMenu *popup = main.SourceView().PopupMenu();
        tree->setFocus();
        QTest::keyClick(tree, key, modifiers);
        ASSERT_TRUE(WaitFor([popup] { return popup->isVisible(); }, 2000)) << "key " << key;
        EXPECT_TRUE(popup->findChild<QAction *>(QStringLiteral("actViewTableStruct"))->isEnabled());
        // Where the popup opens: beside the chosen table, not at the screen's corner.
        const QRect row = tree->visualItemRect(tree->currentItem());
        EXPECT_LE((popup->pos() - tree->viewport()->mapToGlobal(row.center())).manhattanLength(), 4);
        popup->close();
    }

    // The target side: a view's rows, through the target's own command.
    ASSERT_TRUE(main.TargetView().SelectObject(main.TargetView().ListedViews().filter(QStringLiteral("WS18_V"), Qt::CaseInsensitive).value(0)));
    TSqlForm *view = main.ViewTableData(QStringLiteral("Target"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(main.MdiArea()->activeSubWindow()->windowTitle().startsWith(QStringLiteral("Target Oracle: select * from ")));
    EXPECT_EQ(view->Model()->rowCount(), 2);

    EXPECT_EQ(main.FormManager().Pager().Count(), 4);
    RunOnServer(QStringLiteral("drop view WS18_V"));
    RunOnServer(QStringLiteral("drop table WS18_T"));
}

TEST_F(WorkspaceTest, TabsAndLogoff)
{
    TMainForm &main = LoggedOnWindow();
    TSqlForm *first = main.NewSqlQuery(QStringLiteral("Source"));
    main.NewSqlQuery(QStringLiteral("Target"));
    main.NewSqlQuery(QStringLiteral("Source"));
    TMDIPager &pager = main.FormManager().Pager();
    EXPECT_EQ(pager.Captions(), (QStringList{QStringLiteral("Source Access: Query"), QStringLiteral("Target Oracle: Query"),
                                             QStringLiteral("Source Access: Query")}));
    pager.Rename(main.MdiArea()->subWindowList(QMdiArea::CreationOrder).last(), QStringLiteral("  orders  "));
    pager.Rename(main.MdiArea()->subWindowList(QMdiArea::CreationOrder).last(), QStringLiteral("   "));
    EXPECT_EQ(pager.Captions().last(), QStringLiteral("orders"));

    // Closing the first of three tabs activates the last one.
    main.MdiArea()->setActiveSubWindow(main.MdiArea()->subWindowList(QMdiArea::CreationOrder).first());
    first->parentWidget()->close();
    ASSERT_TRUE(WaitFor([&] { return pager.Count() == 2 && pager.ActiveCaption() == QLatin1String("orders"); }, 3000)) << pager.ActiveCaption().toStdString();

    // Logoff closes every child window and empties the trees.
    main.Action(QStringLiteral("actLogoff"))->trigger();
    WaitFor([&] { return pager.Count() == 0; }, 3000);
    EXPECT_EQ(pager.Count(), 0);
    EXPECT_FALSE(main.LoggedOn());
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Ferrymark -- Not Logged On"));
    EXPECT_EQ(main.SourceView().Tree()->topLevelItemCount(), 0);
    EXPECT_FALSE(source->GetConnection().Connected());
    EXPECT_FALSE(dest->GetConnection().Connected());
    EXPECT_TRUE(main.Action(QStringLiteral("actLogon"))->isEnabled());
    EXPECT_FALSE(main.Action(QStringLiteral("actTargetSqlQuery"))->isEnabled());
    EXPECT_TRUE(main.Action(QStringLiteral("actScheduledTasks"))->isEnabled());

    // Closing the logon dialog without both connections changes nothing and says nothing.
    driver.Expect<TDBToDBLogonForm>([](TDBToDBLogonForm *logon) { logon->reject(); });
    main.Logon();
    EXPECT_FALSE(main.LoggedOn());
    EXPECT_TRUE(driver.Messages.isEmpty());
}


TEST_F(WorkspaceTest, AFileTheDesktopHasNoProgramForIsReportedOverItsWindow)
{
    // No handler for files here, as on a desktop without a browser: the offscreen platform
    // opens nothing.
    TMainForm &main = LoggedOnWindow();
    QWidget *parentOfMessage = nullptr;
    QString text;
    driver.Expect<QMessageBox>([&](QMessageBox *box) {
        parentOfMessage = box->parentWidget();
        text = box->text();
        box->accept();
    });
    main.activateWindow();
    QTest::keyClick(&main, Qt::Key_F1);
    EXPECT_TRUE(WaitFor([this] { return driver.Done(); }));
    EXPECT_TRUE(text.startsWith(QStringLiteral("No program on this desktop opens \""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("index.html"))) << text.toStdString();
    EXPECT_EQ(parentOfMessage, &main) << "the message stands over the window it is about";

    // With a program for it, nothing is said.
    UrlCatcher urls;
    main.Action(QStringLiteral("actHelpContent"))->trigger();
    ASSERT_EQ(urls.Urls.size(), 1);
    EXPECT_TRUE(urls.Urls[0].toLocalFile().endsWith(QStringLiteral("help/index.html")));
    EXPECT_TRUE(driver.Unexpected.isEmpty()) << driver.Unexpected.join(QLatin1Char('\n')).toStdString();
}

TEST_F(WorkspaceTest, TheMainWindowOpensInsideTheScreensUsableArea)
{
    // The offscreen screen is smaller than the window's own size, as a screen at scale 1.5 is.
    TMainForm &main = LoggedOnWindow();
    const QRect area = main.screen()->availableGeometry();
    ASSERT_TRUE(area.width() < 1100 || area.height() < 720) << "the screen must be smaller than the window for this test";
    EXPECT_TRUE(area.contains(main.frameGeometry())) << "window " << main.frameGeometry().width() << "x" << main.frameGeometry().height()
                                                     << " at " << main.frameGeometry().x() << "," << main.frameGeometry().y() << " in "
                                                     << area.width() << "x" << area.height();
}

TEST_F(WorkspaceTest, LogonOkConnectsEveryPageFilledIn)
{
    const QString file = MakeAccessFile(QStringLiteral("ok.mdb"));
    window = std::make_unique<TMainForm>(source.get(), dest.get());
    QStringList statuses;
    driver.Expect<TDBToDBLogonForm>([&](TDBToDBLogonForm *logon) {
        // Both pages filled in, neither "Connect" pressed: Enter in the password box is "Ok".
        Type(logon->SourceForm(), "edtAccessFile", file);
        QWidget *oracle = logon->DestForm();
        logon->findChild<QTabWidget *>(QStringLiteral("pgcDB"))->setCurrentIndex(1);
        Type(oracle, "edtUsername", QStringLiteral("FERRYTEST"));
        oracle->findChild<QComboBox *>(QStringLiteral("cbbAliases"))->setCurrentText(QStringLiteral("ORATEST"));
        Type(oracle, "edtPassword", QStringLiteral("ferrytest"));
        QTest::mouseClick(logon->findChild<QPushButton *>(QStringLiteral("btConnect")), Qt::LeftButton);
        for (QWidget *form : {static_cast<QWidget *>(logon->SourceForm()), oracle})
            statuses << form->findChild<QLabel *>(QStringLiteral("lblConnect"))->text();
    });
    window->show();
    ASSERT_TRUE(WaitFor([this] { return window->LoggedOn(); }, 30000)) << driver.Unexpected.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Connected."), QStringLiteral("Connected.")}));
    EXPECT_TRUE(driver.Messages.isEmpty()) << driver.Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(driver.Unexpected.isEmpty()) << driver.Unexpected.join(QLatin1Char('|')).toStdString();
}

TEST_F(WorkspaceTest, AWrongAccessPasswordIsRefusedOnTheLogonFormAndTheRightOneOpens)
{
    // An .accdb Access encrypted with the password "password" (agile AES), from the shared samples.
    const QString file = QDir(qEnvironmentVariable("FERRYMARK_SOURCE_DIR") + QStringLiteral("/../shared/access-samples/password-V2010_with-password.accdb"))
                             .absolutePath();
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    window = std::make_unique<TMainForm>(source.get(), dest.get());
    QStringList statuses;
    QImage refused;
    driver.Expect<TDBToDBLogonForm>([&](TDBToDBLogonForm *logon) {
        QWidget *access = logon->SourceForm();
        auto *status = access->findChild<QLabel *>(QStringLiteral("lblConnect"));
        Type(access, "edtAccessFile", file);
        for (const char *wrong : {"", "Password", "wrong"}) {
            Type(access, "edtPassword", QString::fromLatin1(wrong));
            Click(access, "btnConnect");
            statuses << status->text();
        }
        refused = logon->grab().toImage();
        Type(access, "edtPassword", QStringLiteral("password"));
        Click(access, "btnConnect");
        statuses << status->text();
        QWidget *oracle = logon->DestForm();
        logon->findChild<QTabWidget *>(QStringLiteral("pgcDB"))->setCurrentIndex(1);
        Type(oracle, "edtUsername", QStringLiteral("FERRYTEST"));
        oracle->findChild<QComboBox *>(QStringLiteral("cbbAliases"))->setCurrentText(QStringLiteral("ORATEST"));
        Type(oracle, "edtPassword", QStringLiteral("ferrytest"));
        QTest::mouseClick(logon->findChild<QPushButton *>(QStringLiteral("btConnect")), Qt::LeftButton);
    });
    for (int i = 0; i < 3; ++i)
        driver.ExpectMessage();
    window->show();
    ASSERT_TRUE(WaitFor([this] { return window->LoggedOn(); }, 30000)) << driver.Unexpected.join(QLatin1Char('|')).toStdString();
    // A missing, a wrongly cased and a wrong password each give Access's own message (the form's
    // hint for every connection error follows it); nothing opens.
    ASSERT_EQ(driver.Messages.size(), 3);
    for (const QString &message : driver.Messages)
        EXPECT_TRUE(message.startsWith(QStringLiteral("Not a valid password.  Please close Access file"))) << message.toStdString();
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Cannot Connect."), QStringLiteral("Cannot Connect."), QStringLiteral("Cannot Connect."),
                                     QStringLiteral("Connected.")}));
    EXPECT_TRUE(driver.Unexpected.isEmpty()) << driver.Unexpected.join(QLatin1Char('|')).toStdString();
    // The file's tables are there once it opened.
    EXPECT_FALSE(window->SourceView().ListedTables().isEmpty());
    const QString shots = qEnvironmentVariable("FERRYMARK_BINARY_DIR") + QStringLiteral("/screenshots");
    QDir().mkpath(shots);
    EXPECT_TRUE(refused.save(shots + QStringLiteral("/logon-wrong-access-password.png")));
}
