// The query window, the create-table dialog and the drop command against the test server.
#include "WorkspaceSupport.h"

#include "db/DBDictionary.h"
#include "db/DefinedValuesParser.h"
#include "db/DBObjectFactory.h"
#include "db/TableCreator.h"
#include "db/TableInfo.h"
#include "platform/data/FieldType.h"
#include "platform/data/Query.h"
#include "ui/main/dialogs/CreateTableDlg.h"
#include "ui/main/tree/DBObjectView.h"
#include "ui/main/MainForm.h"
#include "ui/main/query/QueryResultModel.h"
#include "ui/main/query/SqlForm.h"
#include "ui/main/query/TableCreateExecuteForm.h"
#include "ui/widgets/SqlHighlighter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <vector>

namespace {

void RunWithKey(TSqlForm *form, Qt::Key key = Qt::Key_F5)
{
    form->Editor()->setFocus();
    QTest::keyClick(form->Editor(), key);
}

} // namespace

TEST_F(WorkspaceTest, SqlWindowRunsScriptsAndQueries)
{
    TMainForm &main = LoggedOnWindow();
    RunOnServer(QStringLiteral("drop table WS18_Q"));
    TSqlForm *sql = main.NewSqlQuery(QStringLiteral("Target"));
    ASSERT_NE(sql, nullptr);
    // An Oracle statement cannot be interrupted from the window's thread: Stop stays off.
    auto *stop = sql->findChild<QAction *>(QStringLiteral("actStop"));
    ASSERT_NE(stop, nullptr);
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_EQ(stop->toolTip(), QStringLiteral("Stop Fetch"));

    sql->Editor()->setPlainText(QStringLiteral("create table WS18_Q (ID number(10) primary key, NAME varchar2(40), NOTE clob);\n"
                                               "insert into WS18_Q values (1, 'one', 'a long note');\n"
                                               "insert into WS18_Q values (2, 'two', null);\n"
                                               "insert into WS18_Q values (3, 'three', null);\n"
                                               "update WS18_Q set NAME = upper(NAME) where ID > 1;"));
    RunWithKey(sql);
    EXPECT_FALSE(sql->GridShown());
    QStringList lines = sql->InfoText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << sql->InfoText().toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("5 Affected"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" seconds. ")));
    EXPECT_EQ(sql->TotalAffected, 5);

    // A DEFINE substitutes before the text runs; the DEFINE line stays in the editor.
    const QString defined = QStringLiteral("DEFINE tab = WS18_Q\nselect ID, NAME, NOTE from &&tab order by ID");
    sql->Editor()->setPlainText(defined);
    RunWithKey(sql, Qt::Key_F8);
    EXPECT_EQ(sql->SqlText(), defined);
    ASSERT_TRUE(sql->GridShown()) << sql->InfoText().toStdString();
    EXPECT_EQ(sql->Model()->rowCount(), 3);
    EXPECT_EQ(sql->Model()->Text(2, 1), QStringLiteral("THREE"));
    EXPECT_TRUE(sql->StatusText().startsWith(QStringLiteral("3 record(s)  "))) << sql->StatusText().toStdString();
    EXPECT_TRUE(sql->StatusText().endsWith(QStringLiteral(" second(s)")));

    // The statement goes without the ";" that ends it in the editor (Oracle refuses it), and the
    // count of its rows stands on lines of its own, so a closing "--" comment cannot hide the
    // ")": both show the count. Two statements run one after the other.
    for (const char *text : {"select ID from WS18_Q order by ID;\n", "select ID from WS18_Q -- all of them"}) {
        sql->Editor()->setPlainText(QString::fromLatin1(text));
        RunWithKey(sql);
        ASSERT_TRUE(sql->GridShown()) << text << ": " << sql->InfoText().toStdString();
        EXPECT_TRUE(sql->StatusText().startsWith(QStringLiteral("3 record(s)  "))) << text << ": " << sql->StatusText().toStdString();
    }
    sql->Editor()->setPlainText(QStringLiteral("select ID from WS18_Q where ID = 1;\nselect NAME from WS18_Q where ID = 3;"));
    RunWithKey(sql);
    ASSERT_TRUE(sql->GridShown()) << sql->InfoText().toStdString();
    EXPECT_EQ(sql->Model()->Text(0, 0), QStringLiteral("THREE"));

    // A name without a DEFINE is asked for, once, however often it occurs; a literal is left alone.
    QString prompt;
    driver.Expect<QInputDialog>([&](QInputDialog *input) {
        prompt = input->windowTitle() + QLatin1Char('|') + input->labelText();
        input->setTextValue(QStringLiteral("2"));
        input->accept();
    });
    sql->Editor()->setPlainText(QStringLiteral("select NAME, '&id' from WS18_Q where ID = &id or ID = &&ID + 10"));
    RunWithKey(sql);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(prompt, QStringLiteral("Set Value|Enter value for \"id\""));
    ASSERT_TRUE(sql->GridShown()) << sql->InfoText().toStdString();
    ASSERT_EQ(sql->Model()->rowCount(), 1);
    EXPECT_EQ(sql->Model()->Text(0, 1), QStringLiteral("&id"));
    // The prompt took the focus: the window gets it back, as the desktop gives it back to a user.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    // Only the selection runs.
    sql->Editor()->setPlainText(QStringLiteral("select * from no_such_table_ws18;\nselect NAME from WS18_Q where ID = 2"));
    QTextCursor cursor = sql->Editor()->textCursor();
    cursor.setPosition(int(sql->SqlText().indexOf(QLatin1String("select NAME"))));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    sql->Editor()->setTextCursor(cursor);
    RunWithKey(sql);
    ASSERT_TRUE(sql->GridShown()) << sql->InfoText().toStdString();
    EXPECT_EQ(sql->Model()->Text(0, 0), QStringLiteral("TWO"));

    // Copy by selection mode: a column title, then a cell.
    QTest::mouseClick(sql->Grid()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(sql->Grid()->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(sql->SelectMode(), TSqlForm::TSelectMode::Column);
    sql->Copy();
    EXPECT_EQ(QApplication::clipboard()->text().toUpper(), QStringLiteral("NAME\nTWO\n")) << "the label, then every value";

    // A database error is shown, in the information box, and raises nothing.
    sql->Editor()->setPlainText(QStringLiteral("insert into WS18_Q values (1, 'again', null);\ninsert into WS18_Q values (9, 'never', null)"));
    sql->Editor()->moveCursor(QTextCursor::End);
    RunWithKey(sql);
    EXPECT_FALSE(sql->GridShown());
    const QString info = sql->InfoText();
    EXPECT_FALSE(info.startsWith(QLatin1String("0 Affected"))) << "the database's message comes first";
    EXPECT_TRUE(info.contains(QLatin1String("\n0 Affected\n"))) << "the script stops at the first error: " << info.toStdString();

    // Rows are read as the grid asks for them, never the whole result at once.
    {
        TQuery query(&dest->GetConnection());
        query.SetSQL(QStringLiteral("select * from WS18_Q order by ID"));
        query.Open();
        TQueryResultModel model;
        model.FetchRows = 2;
        model.SetQuery(&query);
        EXPECT_EQ(model.rowCount(), 2);
        EXPECT_TRUE(model.canFetchMore({}));
        model.fetchMore({});
        EXPECT_EQ(model.rowCount(), 3);
        EXPECT_FALSE(model.canFetchMore({}));
        EXPECT_TRUE(model.IsLongText(2)) << FieldTypeName(model.FieldType(2)).toStdString();
    }
    sql->Editor()->setPlainText(QStringLiteral("select * from WS18_Q order by ID"));
    RunWithKey(sql);
    ASSERT_TRUE(sql->GridShown());

    // A long text cell opens in the text viewer.
    QString shown;
    driver.Expect<QDialog>([&](QDialog *viewer) {
        if (auto *memo = viewer->findChild<QPlainTextEdit *>(QStringLiteral("memText")))
            shown = memo->toPlainText();
        viewer->reject();
    });
    const QRect cell = sql->Grid()->visualRect(sql->Model()->index(0, 2));
    QTest::mouseClick(sql->Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(shown, QStringLiteral("a long note"));

    // Saved and read back through a file.
    const QString file = dir.filePath(QStringLiteral("q.sql"));
    sql->SaveSqlFile(file);
    TSqlForm *opened = main.OpenSqlFile(QStringLiteral("Target"), file);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->SqlText(), QStringLiteral("select * from WS18_Q order by ID"));
    EXPECT_EQ(opened->RecentFiles().Items().value(0), file);
    EXPECT_EQ(opened->parentWidget()->windowTitle(), QStringLiteral("Target Oracle: q.sql"));
    RunOnServer(QStringLiteral("drop table WS18_Q"));
}

TEST_F(WorkspaceTest, SqlWindowStoresGridEditsInTheirTable)
{
    // Quoted names: the test server folds unquoted ones to lower case, Oracle to upper case.
    TMainForm &main = LoggedOnWindow();
    RunOnServer(QStringLiteral("drop table \"WS_EDIT\""));
    ASSERT_EQ(RunOnServer(QStringLiteral("create table \"WS_EDIT\" (\"ID\" number(10) primary key, \"NAME\" varchar2(20), "
                                         "\"AMOUNT\" number(10,2), \"BORN\" date)")),
              QString());
    RunOnServer(QStringLiteral("insert into \"WS_EDIT\" values (1, 'one', 1.25, to_date('2024-01-31 10:00:00', 'YYYY-MM-DD HH24:MI:SS'))"));
    RunOnServer(QStringLiteral("insert into \"WS_EDIT\" values (2, 'two', null, null)"));
    auto stored = [this] {
        TQuery query(&dest->GetConnection());
        query.SetSQL(QStringLiteral("select \"NAME\", \"AMOUNT\", to_char(\"BORN\", 'YYYY-MM-DD HH24:MI:SS') from \"WS_EDIT\" order by \"ID\""));
        query.Open();
        QStringList rows;
        for (; !query.Eof(); query.Next())
            rows << query.Fields()[0].AsString() + QLatin1Char('|') +
                        (query.Fields()[1].IsNull() ? QString() : QString::number(query.Fields()[1].AsFloat())) + QLatin1Char('|') +
                        query.Fields()[2].AsString();
        return rows;
    };
    TSqlForm *sql = main.NewSqlQuery(QStringLiteral("Target"));
    ASSERT_NE(sql, nullptr);
    sql->Editor()->setPlainText(QStringLiteral("select \"ID\", \"NAME\", \"AMOUNT\", \"BORN\" from \"WS_EDIT\" order by \"ID\""));
    RunWithKey(sql);
    ASSERT_TRUE(sql->GridShown()) << sql->InfoText().toStdString();
    EXPECT_EQ(sql->UpdateTable(), QStringLiteral("\"FERRYTEST\".\"WS_EDIT\"")) << sql->ReadOnlyReason().toStdString();
    QTableView *grid = sql->Grid();
    auto *navigator = sql->findChild<QToolBar *>(QStringLiteral("navData"));
    ASSERT_NE(navigator, nullptr);
    auto click = [navigator](const char *name) {
        QAction *action = navigator->findChild<QAction *>(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        QTest::mouseClick(navigator->widgetForAction(action), Qt::LeftButton);
    };
    auto enabled = [navigator](const char *name) { return navigator->findChild<QAction *>(QLatin1String(name))->isEnabled(); };
    auto paste = [&](int row, int column, const QString &text) {
        QApplication::clipboard()->setText(text);
        grid->setCurrentIndex(sql->Model()->index(row, column));
        grid->setFocus();
        QTest::keySequence(grid, QKeySequence::Paste);
    };
    EXPECT_FALSE(enabled("actPost"));

    // Typed into a cell as a user types, pasted into others; nothing is stored before Post.
    grid->setFocus();
    grid->setCurrentIndex(sql->Model()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_NE(qobject_cast<QLineEdit *>(QApplication::focusWidget()), nullptr);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("uno"));
    QTest::keyClick(editor, Qt::Key_Return);
    paste(1, 2, QStringLiteral("99.5"));
    paste(1, 3, QStringLiteral("2025-02-28 08:30:00"));
    EXPECT_TRUE(enabled("actPost"));
    EXPECT_EQ(stored(), QStringList({"one|1.25|2024-01-31 10:00:00", "two||"}));
    click("actPost");
    EXPECT_EQ(stored(), QStringList({"uno|1.25|2024-01-31 10:00:00", "two|99.5|2025-02-28 08:30:00"})) << sql->InfoText().toStdString();
    EXPECT_FALSE(enabled("actPost"));
    EXPECT_TRUE(sql->StatusText().startsWith(QStringLiteral("2 row(s) stored"))) << sql->StatusText().toStdString();

    // A value the database refuses, and a row someone changed meanwhile: nothing is stored,
    // each row says why and keeps its edit.
    RunOnServer(QStringLiteral("update \"WS_EDIT\" set \"NAME\" = 'zwei' where \"ID\" = 2"));
    sql->Grid()->setFocus();
    paste(0, 2, QStringLiteral("a lot"));
    paste(1, 1, QStringLiteral("deux"));
    click("actPost");
    EXPECT_EQ(stored(), QStringList({"uno|1.25|2024-01-31 10:00:00", "zwei|99.5|2025-02-28 08:30:00"}));
    const QString info = sql->InfoText();
    EXPECT_TRUE(info.startsWith(QStringLiteral("Row 1: "))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Row 2: the row was not found as it was read"))) << info.toStdString();
    EXPECT_TRUE(sql->Model()->HasEdits());
    // Running another statement first asks about the edits; Cancel keeps them and runs nothing.
    driver.ExpectMessage(QMessageBox::Cancel);
    RunWithKey(sql);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(driver.Messages.value(0), QStringLiteral("The grid has changes that are not stored. Store them now?"));
    EXPECT_TRUE(sql->Model()->HasEdits());
    // So does logging off: the window keeps its edits and the logon stays.
    driver.ExpectMessage(QMessageBox::Cancel);
    main.Logoff();
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(main.LoggedOn());
    EXPECT_TRUE(sql->Model()->HasEdits());
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    click("actCancel");
    EXPECT_FALSE(sql->Model()->HasEdits());
    EXPECT_EQ(sql->Model()->Text(1, 1), QStringLiteral("two"));

    // Results that are not rows of one table, and the Access side, are not edited.
    sql->Editor()->setPlainText(QStringLiteral("select count(*) from \"WS_EDIT\""));
    RunWithKey(sql);
    ASSERT_TRUE(sql->GridShown()) << sql->InfoText().toStdString();
    EXPECT_EQ(sql->UpdateTable(), QString());
    paste(0, 0, QStringLiteral("7"));
    EXPECT_EQ(sql->StatusText(), sql->ReadOnlyReason());
    EXPECT_FALSE(sql->Model()->HasEdits());
    TSqlForm *access = main.NewSqlQuery(QStringLiteral("Source"));
    ASSERT_NE(access, nullptr);
    access->Editor()->setPlainText(QStringLiteral("select * from Customers"));
    RunWithKey(access);
    ASSERT_TRUE(access->GridShown()) << access->InfoText().toStdString();
    EXPECT_EQ(access->ReadOnlyReason(), QStringLiteral("Rows of the Access file can not be changed here."));
    EXPECT_FALSE(access->Model()->flags(access->Model()->index(0, 0)) & Qt::ItemIsEditable);
    RunOnServer(QStringLiteral("drop table \"WS_EDIT\""));
}

TEST_F(WorkspaceTest, SqlWindowAsksForAccessParametersAndShowsCrosstabs)
{
    TMainForm &main = LoggedOnWindow();
    TSqlForm *access = main.NewSqlQuery(QStringLiteral("Source"));
    ASSERT_NE(access, nullptr);
    // A name no column has is a parameter: asked for as Access asks, in its own box, on every run.
    QStringList prompts;
    for (const char *value : {"2", "3"}) {
        driver.Expect<QInputDialog>([&prompts, value](QInputDialog *input) {
            prompts << input->windowTitle() + QLatin1Char('|') + input->labelText();
            input->setTextValue(QString::fromLatin1(value));
            const QString shots = qEnvironmentVariable("FERRYMARK_BINARY_DIR") + QStringLiteral("/screenshots");
            QDir().mkpath(shots);
            input->grab().save(shots + QStringLiteral("/enter-parameter-value.png"));
            input->accept();
        });
        access->Editor()->setPlainText(QStringLiteral("select Id from Customers where Id = [Which customer]"));
        RunWithKey(access);
        EXPECT_TRUE(driver.Done());
        ASSERT_TRUE(access->GridShown()) << access->InfoText().toStdString();
        ASSERT_EQ(access->Model()->rowCount(), 1);
        EXPECT_EQ(access->Model()->Text(0, 0), QString::fromLatin1(value));
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    }
    EXPECT_EQ(prompts, QStringList(2, QStringLiteral("Enter Parameter Value|Which customer")));

    // Cancel leaves the query unrun and says which value it wanted.
    driver.Expect<QInputDialog>([](QInputDialog *input) { input->reject(); });
    access->Editor()->setPlainText(QStringLiteral("PARAMETERS [Since] DateTime; select Id from Customers where [When] >= [Since]"));
    RunWithKey(access);
    EXPECT_TRUE(driver.Done());
    EXPECT_FALSE(access->GridShown());
    EXPECT_TRUE(access->InfoText().contains(QStringLiteral("[Since]"))) << access->InfoText().toStdString();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    // A crosstab runs as a query: a column per pivot value.
    access->Editor()->setPlainText(QStringLiteral("TRANSFORM Count(*) SELECT Id Mod 2 AS Odd FROM Customers GROUP BY Id Mod 2 PIVOT Id Mod 3"));
    RunWithKey(access);
    ASSERT_TRUE(access->GridShown()) << access->InfoText().toStdString();
    EXPECT_EQ(access->Model()->rowCount(), 2);
    EXPECT_EQ(access->Model()->columnCount(), 4);
    EXPECT_EQ(access->Model()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("2"));
}

TEST_F(WorkspaceTest, SqlWindowRunsTheCurrentStatementAndMarksTheOneThatFailed)
{
    TMainForm &main = LoggedOnWindow();
    TSqlForm *sql = main.NewSqlQuery(QStringLiteral("Target"));
    ASSERT_NE(sql, nullptr);
    const QString script = QStringLiteral("select 1 as A from dual;\n\nselect * from WS_NO_SUCH_TABLE;\nselect 3 as C from dual;\n");
    const QString failing = QStringLiteral("select * from WS_NO_SUCH_TABLE");
    const int failingAt = int(script.indexOf(failing));

    // A script that starts with select runs statement by statement: the second fails, the
    // third does not run, and nothing claims "0 Affected".
    sql->Editor()->setPlainText(script);
    RunWithKey(sql);
    EXPECT_FALSE(sql->GridShown());
    EXPECT_TRUE(sql->InfoText().contains(QStringLiteral("WS_NO_SUCH_TABLE"), Qt::CaseInsensitive)) << sql->InfoText().toStdString();
    EXPECT_FALSE(sql->InfoText().contains(QStringLiteral("Affected"))) << sql->InfoText().toStdString();
    // The failed statement is marked in the editor and the cursor waits at its start.
    const QList<QTextEdit::ExtraSelection> marks = sql->Editor()->extraSelections();
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].cursor.selectionStart(), failingAt);
    EXPECT_EQ(marks[0].cursor.selectedText(), failing);
    EXPECT_EQ(sql->Editor()->textCursor().position(), failingAt);
    {
        const QString shots = qEnvironmentVariable("FERRYMARK_BINARY_DIR") + QStringLiteral("/screenshots");
        QDir().mkpath(shots);
        sql->grab().save(shots + QStringLiteral("/sql-window-failed-statement.png"));
    }

    // Ctrl+Enter runs the statement the cursor is in (or the last one before it), alone.
    struct TCase {
        const char *Name;
        int Cursor;
        QString Value;
    };
    const std::vector<TCase> cases = {
        {"inside the third", int(script.indexOf(QStringLiteral("3 as C"))), QStringLiteral("3")},
        {"at the start of the first", 0, QStringLiteral("1")},
        {"on the empty line after the first", int(script.indexOf(QStringLiteral("\n\n"))) + 1, QStringLiteral("1")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QTextCursor cursor = sql->Editor()->textCursor();
        cursor.setPosition(c.Cursor);
        sql->Editor()->setTextCursor(cursor);
        sql->Editor()->setFocus();
        QTest::keyClick(sql->Editor(), Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(sql->SqlText(), script) << "the editor's text is left as it was";
        ASSERT_TRUE(sql->GridShown()) << sql->InfoText().toStdString();
        ASSERT_EQ(sql->Model()->rowCount(), 1);
        EXPECT_EQ(sql->Model()->Text(0, 0), c.Value);
    }

    // A single select that fails shows its error and the time only.
    sql->Editor()->setPlainText(failing);
    RunWithKey(sql);
    EXPECT_TRUE(sql->InfoText().contains(QStringLiteral("WS_NO_SUCH_TABLE"), Qt::CaseInsensitive)) << sql->InfoText().toStdString();
    EXPECT_FALSE(sql->InfoText().contains(QStringLiteral("Affected"))) << sql->InfoText().toStdString();
    EXPECT_TRUE(sql->InfoText().endsWith(QStringLiteral(" seconds. "))) << sql->InfoText().toStdString();
    // Typing takes the mark away.
    ASSERT_EQ(sql->Editor()->extraSelections().size(), 1);
    QTest::keyClick(sql->Editor(), Qt::Key_Space);
    EXPECT_TRUE(sql->Editor()->extraSelections().isEmpty());
}

TEST_F(WorkspaceTest, SqlWindowStopEndsARunawayAccessQuery)
{
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    const QString northwind = dir.filePath(QStringLiteral("northwind.mdb"));
    ASSERT_TRUE(QFile::copy(SamplesDir() + QStringLiteral("/northwind-jet3.mdb"), northwind));
    TMainForm &main = LoggedOnWindow(northwind);
    main.resize(1000, 700);
    TSqlForm *access = main.NewSqlQuery(QStringLiteral("Source"));
    ASSERT_NE(access, nullptr);
    auto *stop = access->findChild<QAction *>(QStringLiteral("actStop"));
    auto *run = access->findChild<QAction *>(QStringLiteral("actRun"));
    ASSERT_TRUE(stop && run);
    QWidget *stopButton = nullptr;
    QWidget *runButton = nullptr;
    for (auto *tools : access->findChildren<QToolBar *>(QStringLiteral("tbSql"))) {
        stopButton = tools->widgetForAction(stop);
        runButton = tools->widgetForAction(run);
    }
    ASSERT_TRUE(stopButton && runButton);
    EXPECT_FALSE(stop->isEnabled());

    // Four copies of Orders joined without a condition: hundreds of billions of rows to count.
    const QString endless = QStringLiteral("select count(*) from Orders as a, Orders as b, Orders as c, Orders as d");
    struct TCase {
        const char *Name;
        std::function<void()> Press;
    };
    const std::vector<TCase> cases = {
        {"the Stop button", [&] { QTest::mouseClick(stopButton, Qt::LeftButton); }},
        {"Esc", [&] { QTest::keyClick(access->Editor(), Qt::Key_Escape); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        access->Editor()->setPlainText(endless);
        bool stopWasOn = false;
        int runsMeanwhile = 0;
        QString shot;
        QMetaObject::Connection counter = QObject::connect(run, &QAction::triggered, [&runsMeanwhile] { ++runsMeanwhile; });
        // The user waits a moment, tries Run and a key in the editor (both wait), then stops.
        QTimer::singleShot(700, access, [&] {
            stopWasOn = stop->isEnabled();
            QTest::mouseClick(runButton, Qt::LeftButton);
            QTest::keyClick(access->Editor(), Qt::Key_X);
            shot = qEnvironmentVariable("FERRYMARK_BINARY_DIR") + QStringLiteral("/screenshots");
            QDir().mkpath(shot);
            access->grab().save(shot + QStringLiteral("/sql-window-running.png"));
            c.Press();
        });
        RunWithKey(access);
        QObject::disconnect(counter);
        EXPECT_TRUE(stopWasOn);
        // The run itself came through Run; the click during it did nothing.
        EXPECT_EQ(runsMeanwhile, 1);
        EXPECT_EQ(access->SqlText(), endless);
        EXPECT_FALSE(access->GridShown());
        EXPECT_FALSE(stop->isEnabled());
        EXPECT_TRUE(access->InfoText().startsWith(QStringLiteral("The Access query was stopped before it finished: ") + endless))
            << access->InfoText().toStdString();
        EXPECT_TRUE(access->Editor()->extraSelections().isEmpty()) << "a stopped statement is not marked as faulty";
        access->grab().save(shot + QStringLiteral("/sql-window-stopped.png"));
    }

    // The next statement runs as usual.
    access->Editor()->setPlainText(QStringLiteral("select count(*) from Orders"));
    RunWithKey(access);
    ASSERT_TRUE(access->GridShown()) << access->InfoText().toStdString();
    EXPECT_EQ(access->Model()->Text(0, 0), QStringLiteral("830"));
}

TEST_F(WorkspaceTest, LastAndCtrlEndReachTheLastRowOfALongResult)
{
    TMainForm &main = LoggedOnWindow();
    RunOnServer(QStringLiteral("drop table WS_LAST"));
    ASSERT_EQ(RunOnServer(QStringLiteral("create table WS_LAST (ID number(10))")), QString());
    // Fixture only: the test server fills the table in one statement.
    ASSERT_EQ(RunOnServer(QStringLiteral("insert into WS_LAST select g from generate_series(1, 2500) g")), QString());
    TSqlForm *sql = main.NewSqlQuery(QStringLiteral("Target"));
    ASSERT_NE(sql, nullptr);
    QAbstractButton *last = nullptr;
    for (auto *navigator : sql->findChildren<QToolBar *>(QStringLiteral("navData")))
        last = qobject_cast<QAbstractButton *>(navigator->widgetForAction(sql->findChild<QAction *>(QStringLiteral("actLast"))));
    ASSERT_NE(last, nullptr);

    struct TCase {
        const char *Name;
        std::function<void()> Press;
    };
    const std::vector<TCase> cases = {
        {"Last with no cell chosen", [&] { QTest::mouseClick(last, Qt::LeftButton); }},
        {"Ctrl+End in the grid",
         [&] {
             sql->Grid()->setFocus();
             QTest::keyClick(sql->Grid(), Qt::Key_End, Qt::ControlModifier);
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        sql->Editor()->setPlainText(QStringLiteral("select ID from WS_LAST order by ID"));
        RunWithKey(sql);
        ASSERT_TRUE(sql->GridShown()) << sql->InfoText().toStdString();
        ASSERT_LT(sql->Model()->rowCount(), 2500) << "the grid reads rows as it needs them";
        for (int press = 0; press < 2; ++press) {
            c.Press();
            ASSERT_EQ(sql->Model()->rowCount(), 2500);
            EXPECT_EQ(sql->Grid()->currentIndex().row(), 2499);
            EXPECT_EQ(sql->Model()->Text(sql->Grid()->currentIndex().row(), 0), QStringLiteral("2500"));
        }
    }
    RunOnServer(QStringLiteral("drop table WS_LAST"));
}

TEST_F(WorkspaceTest, CreateTableInTheDialogThenDropIt)
{
    TMainForm &main = LoggedOnWindow();
    RunOnServer(QStringLiteral("drop table WS18_NEW"));
    TDBObjectView &view = main.TargetView();

    QString sqlShown;
    driver.Expect<TCreateTableDlg>([&](TCreateTableDlg *dialog) {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("edtTableName"));
        QTest::keyClicks(name, QStringLiteral("WS18_NEW"));
        auto *grid = dialog->findChild<QTableWidget *>(QStringLiteral("grdColumns"));
        // "OK" with no columns.
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
        for (const char *column : {"ID", "CODE", "NOTE"}) {
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnInsertColumn")), Qt::LeftButton);
            const int row = grid->currentRow();
            grid->item(row, TCreateTableDlg::colName)->setText(QLatin1String(column));
        }
        qobject_cast<QComboBox *>(grid->cellWidget(0, TCreateTableDlg::colType))->setCurrentText(QStringLiteral("number(10)"));
        qobject_cast<QComboBox *>(grid->cellWidget(1, TCreateTableDlg::colType))->setCurrentText(QStringLiteral("varchar2(20)"));
        qobject_cast<QComboBox *>(grid->cellWidget(2, TCreateTableDlg::colType))->setCurrentText(QStringLiteral("varchar2(200)"));
        grid->item(0, TCreateTableDlg::colNotNull)->setCheckState(Qt::Checked);
        grid->item(0, TCreateTableDlg::colPrimaryKey)->setCheckState(Qt::Checked);
        // A plain column the user wants filled.
        grid->item(1, TCreateTableDlg::colNotNull)->setCheckState(Qt::Checked);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    driver.ExpectMessage(); // "No Field, Please add"
    driver.Expect<TTableCreateExecuteForm>([&](TTableCreateExecuteForm *execute) {
        sqlShown = execute->SQL();
        QTest::mouseClick(execute->findChild<QPushButton *>(QStringLiteral("btnExecute")), Qt::LeftButton);
    });
    driver.ExpectMessage(); // "Table WS18_NEW created."
    view.PopupMenu()->findChild<QAction *>(QStringLiteral("actCreateTable"))->trigger();

    EXPECT_EQ(driver.Messages, (QStringList{QStringLiteral("No Field, Please add"), QStringLiteral("Table WS18_NEW created.")}));
    const QString code = sqlShown.mid(sqlShown.indexOf(QLatin1String("CODE")));
    EXPECT_TRUE(code.left(code.indexOf(QLatin1Char('\n'))).contains(QLatin1String("NOT NULL"), Qt::CaseInsensitive)) << sqlShown.toStdString();
    const QString note = sqlShown.mid(sqlShown.indexOf(QLatin1String("NOTE")));
    EXPECT_FALSE(note.left(note.indexOf(QLatin1Char('\n'))).contains(QLatin1String("NOT NULL"), Qt::CaseInsensitive)) << sqlShown.toStdString();
    ASSERT_TRUE(view.ListedTables().contains(QStringLiteral("WS18_NEW"), Qt::CaseInsensitive));
    EXPECT_EQ(view.SelectedTable().toUpper(), QStringLiteral("WS18_NEW")) << "the new table is selected";

    // The server holds the column as the user ticked it.
    std::unique_ptr<TTableInfo> info = dest->GetDictionary().GetTableInfo(view.Schema(), view.SelectedTable());
    ASSERT_EQ(info->FieldNames.size(), 3);
    EXPECT_TRUE(info->NotNulls.BoolValue(info->FieldNames[1]));
    EXPECT_FALSE(info->NotNulls.BoolValue(info->FieldNames[2]));

    // Its structure, read-only: what a user types or clicks changes nothing, so closing it
    // loses nothing; its button says so.
    int structRows = -1;
    QString nameAfterTyping, columnAfterTyping, closeText;
    bool typeChangeable = true, keyCheckable = true, cancelShown = true;
    driver.Expect<TCreateTableDlg>([&](TCreateTableDlg *dialog) {
        auto *grid = dialog->findChild<QTableWidget *>(QStringLiteral("grdColumns"));
        structRows = grid->rowCount();
        EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("btnInsertColumn"))->isVisibleTo(dialog));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("edtTableName"));
        name->setFocus();
        QTest::keyClick(name, Qt::Key_End);
        QTest::keyClicks(name, QStringLiteral("_RENAMED"));
        nameAfterTyping = name->text();
        QTableWidgetItem *column = grid->item(1, TCreateTableDlg::colName);
        const QPoint at = grid->visualItemRect(column).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        columnAfterTyping = column->text();
        typeChangeable = grid->cellWidget(1, TCreateTableDlg::colType)->isEnabled();
        keyCheckable = grid->item(1, TCreateTableDlg::colPrimaryKey)->flags().testFlag(Qt::ItemIsUserCheckable);
        cancelShown = dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->isVisibleTo(dialog);
        auto *close = dialog->findChild<QPushButton *>(QStringLiteral("btnOK"));
        closeText = close->text();
        QTest::mouseClick(close, Qt::LeftButton);
    });
    view.ViewTableStruct();
    EXPECT_EQ(structRows, 3);
    EXPECT_EQ(nameAfterTyping.toUpper(), QStringLiteral("WS18_NEW"));
    EXPECT_EQ(columnAfterTyping, QStringLiteral("CODE"));
    EXPECT_FALSE(typeChangeable);
    EXPECT_FALSE(keyCheckable);
    EXPECT_FALSE(cancelShown);
    EXPECT_EQ(closeText, QStringLiteral("Close"));
    EXPECT_TRUE(driver.Unexpected.isEmpty()) << driver.Unexpected.join(QLatin1Char('\n')).toStdString();

    // Drop, after the question.
    driver.ExpectMessage(QMessageBox::Cancel);
    view.DropTable();
    EXPECT_TRUE(view.ListedTables().contains(QStringLiteral("WS18_NEW"), Qt::CaseInsensitive)) << "cancelled";
    driver.ExpectMessage(QMessageBox::Ok);
    view.DropTable();
    EXPECT_EQ(driver.Messages.last(), QStringLiteral("Drop table WS18_NEW?"));
    EXPECT_FALSE(view.ListedTables().contains(QStringLiteral("WS18_NEW"), Qt::CaseInsensitive));
}

TEST_F(WorkspaceTest, CreateTableDialogRules)
{
    auto creator = TDBObjectFactory::CreateTableCreator(QStringLiteral("Oracle"));
    TCreateTableDlg dialog;
    dialog.SetCreator(creator.get());
    TNameValueList fields;
    fields.SetValue(QStringLiteral("Name"), QStringLiteral("varchar2(50)"));
    fields.SetValue(QStringLiteral("Na\"me"), QStringLiteral("number(10)"));
    fields.SetValue(QStringLiteral("Doc"), QStringLiteral("blob"));
    dialog.SetSourceFields(&fields);
    dialog.FillFromSourceFields();
    auto *grid = dialog.findChild<QTableWidget *>(QStringLiteral("grdColumns"));
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(1, TCreateTableDlg::colName)->text(), grid->item(0, TCreateTableDlg::colName)->text() + QStringLiteral("_001"));

    auto *mode = dialog.findChild<QComboBox *>(QStringLiteral("cbbFieldType"));
    auto type = [&](int row) { return qobject_cast<QComboBox *>(grid->cellWidget(row, TCreateTableDlg::colType))->currentText(); };
    ASSERT_GE(mode->findText(QStringLiteral("nvarchar2(255)")), 0);
    mode->setCurrentText(QStringLiteral("nvarchar2(255)"));
    EXPECT_EQ(type(0), QStringLiteral("nvarchar2(255)"));
    EXPECT_EQ(type(2), QStringLiteral("nvarchar2(255)"));
    mode->setCurrentText(QStringLiteral("Auto Detect"));
    EXPECT_EQ(type(1), QStringLiteral("number(10)"));
    EXPECT_EQ(type(2), QStringLiteral("blob"));

    // Unticking Not Null clears the key ticks of the row.
    grid->item(0, TCreateTableDlg::colNotNull)->setCheckState(Qt::Checked);
    grid->item(0, TCreateTableDlg::colPrimaryKey)->setCheckState(Qt::Checked);
    grid->item(0, TCreateTableDlg::colNotNull)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(grid->item(0, TCreateTableDlg::colPrimaryKey)->checkState(), Qt::Unchecked);

    // A large object cannot be a key; the tick is removed.
    dialog.findChild<QLineEdit *>(QStringLiteral("edtTableName"))->setText(QStringLiteral("T1"));
    grid->item(2, TCreateTableDlg::colPrimaryKey)->setCheckState(Qt::Checked);
    driver.ExpectMessage();
    EXPECT_FALSE(dialog.Validate());
    EXPECT_EQ(driver.Messages.value(0), QStringLiteral("can not set primary key to data type blob"));
    EXPECT_EQ(grid->item(2, TCreateTableDlg::colPrimaryKey)->checkState(), Qt::Unchecked);

    // Duplicate names after editing.
    grid->item(1, TCreateTableDlg::colName)->setText(grid->item(0, TCreateTableDlg::colName)->text());
    driver.ExpectMessage();
    EXPECT_FALSE(dialog.Validate());
    EXPECT_EQ(driver.Messages.value(1), QStringLiteral("Duplicate column name \"") + grid->item(0, 0)->text() + QStringLiteral("\" at row 1 and row 2"));

    // The statement carries the user's Not Null ticks.
    grid->item(1, TCreateTableDlg::colName)->setText(QStringLiteral("OTHER"));
    grid->item(1, TCreateTableDlg::colNotNull)->setCheckState(Qt::Checked);
    const QString sql = dialog.BuildSQLText();
    EXPECT_TRUE(sql.contains(QRegularExpression(QStringLiteral("OTHER\"?\\s+number\\(10\\)\\s+NOT NULL"), QRegularExpression::CaseInsensitiveOption)))
        << sql.toStdString();
    EXPECT_TRUE(sql.trimmed().endsWith(QLatin1Char(';')));
}

TEST_F(WorkspaceTest, CreateTableDialogKeepsTranslatedDefaultsAsExpressions)
{
    // A table made from an Access table: its defaults arrive translated into Oracle's SQL and
    // go into the statement as they are, unless the user types another value.
    auto creator = TDBObjectFactory::CreateTableCreator(QStringLiteral("Oracle"));
    TCreateTableDlg dialog;
    dialog.SetCreator(creator.get());
    TTableInfo info;
    info.TableName = QStringLiteral("WS_DEFAULTS");
    info.FieldNames = {QStringLiteral("NOTE"), QStringLiteral("QTY"), QStringLiteral("CODE")};
    info.FieldTypes.SetLines({QStringLiteral("NOTE=nvarchar2(20)"), QStringLiteral("QTY=number(10)"), QStringLiteral("CODE=nvarchar2(20)")});
    info.DefaultValues.SetLines({QStringLiteral("NOTE='n/a' || '!'"), QStringLiteral("QTY=2 * 3"), QStringLiteral("CODE='A'")});
    for (const QString &name : info.FieldNames)
        info.DefaultExpressions.SetBool(name, true);
    dialog.FillFromTableInfo(info);
    auto *grid = dialog.findChild<QTableWidget *>(QStringLiteral("grdColumns"));
    ASSERT_EQ(grid->rowCount(), 3);
    grid->item(2, TCreateTableDlg::colDefault)->setText(QStringLiteral("B"));
    const QString sql = dialog.BuildSQLText();
    EXPECT_TRUE(sql.contains(QStringLiteral("\"NOTE\" nvarchar2(20) DEFAULT 'n/a' || '!' ,"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("\"QTY\" number(10) DEFAULT 2 * 3 ,"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("\"CODE\" nvarchar2(20) DEFAULT 'B'"))) << sql.toStdString();
}

TEST(SqlWindowMacros, FoundOnlyWhereAValueGoes)
{
    TNameValueList values;
    values.SetValue(QStringLiteral("id"), QStringLiteral("7"));
    struct TCase {
        QString Text;
        QStringList Macros;
        QString Filled;
    };
    const TCase cases[] = {
        {QStringLiteral("select * from t where ID = &id"), {QStringLiteral("id")}, QStringLiteral("select * from t where ID = 7")},
        // Names compare without case; an unknown one stays; literals, quoted names and comments are skipped.
        {QStringLiteral("select '&id', \"&id\" from &&tab where A = &ID -- &x\n/* &y */ and B='O''&z'"),
         {QStringLiteral("tab"), QStringLiteral("ID")},
         QStringLiteral("select '&id', \"&id\" from &&tab where A = 7 -- &x\n/* &y */ and B='O''&z'")},
        // "&" between two operands joins them (Access text concatenation): no macro.
        {QStringLiteral("select a&b, [x]&y, 'p'&id, f(x)&id, a & id, n&&id from t"), {}, QStringLiteral("select a&b, [x]&y, 'p'&id, f(x)&id, a & id, n&&id from t")},
        {QStringLiteral("select & 1, &9 from t"), {}, QStringLiteral("select & 1, &9 from t")},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(TDefinedValuesParser::FindMacros(c.Text), c.Macros) << c.Text.toStdString();
        EXPECT_EQ(TDefinedValuesParser::SetMacros(c.Text, values), c.Filled) << c.Text.toStdString();
    }
}

TEST(SqlHighlighting, KeywordsInsideQuotedNamesAreNames)
{
    // Typed into an editor as a user types it; a word is a keyword when it is drawn bold.
    QPlainTextEdit editor;
    new TSqlHighlighter(editor.document());
    editor.show();
    QTest::keyClicks(&editor, QStringLiteral("select \"order\", [from] from \"Select Table\" where x = 'and'"));
    const QString text = editor.toPlainText();
    const auto bold = [&](const QString &word, int from = 0) {
        const int at = int(text.indexOf(word, from));
        for (const QTextLayout::FormatRange &range : editor.document()->firstBlock().layout()->formats())
            if (range.start <= at && at < range.start + range.length)
                return range.format.fontWeight() == QFont::Bold;
        return false;
    };
    EXPECT_TRUE(bold(QStringLiteral("select")));
    EXPECT_FALSE(bold(QStringLiteral("order"))) << "a quoted name";
    EXPECT_FALSE(bold(QStringLiteral("[from]"))) << "a bracketed name";
    EXPECT_TRUE(bold(QStringLiteral("from"), int(text.indexOf(QLatin1String("] ")))));
    EXPECT_FALSE(bold(QStringLiteral("Select Table")));
    EXPECT_TRUE(bold(QStringLiteral("where")));
    EXPECT_FALSE(bold(QStringLiteral("and")));
}
