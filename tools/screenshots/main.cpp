// Renders the windows and dialogs of the main window's workspace to PNG files, filled with an
// Access file of sample tables and the test server's data, on the offscreen platform:
//   ferrymark-screenshots [output folder, default build/screenshots]
// The test server must be running (bash scripts/oracle-testdb start).
#include "db/DBDictionary.h"
#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "db/SqlExecutor.h"
#include "db/TableCreator.h"
#include "db/access/AccessDBLogonOption.h"
#include "db/oracle/OracleDBLogonOption.h"
#include "engine/EngineClassInit.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/data/Connection.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetSampleTable.h"
#include "ui/main/dialogs/AboutDlg.h"
#include "ui/main/dialogs/CreateTableDlg.h"
#include "ui/main/tree/DBObjectView.h"
#include "ui/main/dialogs/DatabaseInfoDlg.h"
#include "ui/main/MainForm.h"
#include "ui/main/MDIFormManager.h"
#include "ui/main/dialogs/LogonBatchFileCreateDlg.h"
#include "ui/main/MDIPager.h"
#include "ui/main/dialogs/ScheduledTasksDlg.h"
#include "ui/main/query/QueryResultModel.h"
#include "ui/main/query/SqlForm.h"
#include "ui/main/query/TableCreateExecuteForm.h"
#include "ui/main/query/TextViewerForm.h"
#include "ui/main/logon/AccessEngineNotifyDlg.h"
#include "ui/main/logon/DBLogonForm.h"
#include "ui/main/logon/DBToDBLogonForm.h"
#include "app/DBConvertApp.h"
#include "session/BatchFileCreator.h"
#include "session/BatchOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

namespace {

QString gOut;

void Pump(int ms = 150)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void Shot(QWidget *w, const QString &name)
{
    w->show();
    Pump();
    const QString file = gOut + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!w->grab().save(file))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    else
        std::printf("%s\n", qPrintable(file));
}

void RunSql(TDBObjectFactory &factory, const QString &sql)
{
    try {
        factory.GetSqlExecutor().Execute(sql);
    } catch (const std::exception &) {
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Ferrymark"));
    QApplication::setWindowIcon(FerrymarkIcon());
    gOut = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/screenshots");
    QDir().mkpath(gOut);

    QTemporaryDir dir;
    TSettingsStore::SetCurrent(std::make_unique<TFileSettingsStore>(dir.filePath(QStringLiteral("registry.ini"))));
    RegisterEngineClasses();
    RegisterLogonForms();
    TDBObjectFactory source(QStringLiteral("Access"));
    TDBObjectFactory dest(QStringLiteral("Oracle"));
    TDBObjectFactory::SetProcessFactories(&source, &dest);

    // A shop database with a few tables.
    const QString shop = dir.filePath(QStringLiteral("Northwind Shop.accdb"));
    {
        TJetDatabase database(shop, TJetDatabase::FormatForPath(shop));
        jet::sample::WriteSampleTable(database, QStringLiteral("Customers"), 40);
        jet::sample::WriteSampleTable(database, QStringLiteral("Order Details"), 300);
        jet::sample::WriteSampleTable(database, QStringLiteral("Orders"), 120);
        jet::sample::WriteSampleTable(database, QStringLiteral("Products"), 60);
        database.Close();
    }

    // The logon dialog before connecting: the recent entries are there.
    auto &access = static_cast<TAccessDBLogonOption &>(source.GetLogon().LogonOption());
    access.Database = shop;
    access.UseUnicode = QStringLiteral("True");
    auto &oracle = static_cast<TOracleDBLogonOption &>(dest.GetLogon().LogonOption());
    oracle.Protocol = QStringLiteral("OCI Connect");
    oracle.Database = QStringLiteral("ORATEST");
    oracle.Username = QStringLiteral("FERRYTEST");
    oracle.Password = QStringLiteral("ferrytest");
    oracle.SavePassword = true;
    oracle.UseUnicode = QStringLiteral("True");
    try {
        source.GetLogon().Connect(QStringLiteral("Source"));
        dest.GetLogon().Connect(QStringLiteral("Dest"));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Cannot connect (is the test server running?): %s\n", e.what());
        return 1;
    }
    RunSql(dest, QStringLiteral("drop view SALES_SUMMARY"));
    RunSql(dest, QStringLiteral("drop table SALES_ORDERS"));
    RunSql(dest, QStringLiteral("create table SALES_ORDERS (ORDER_ID number(10) primary key, CUSTOMER varchar2(60) not null, "
                                "ORDERED date, AMOUNT number(12,2), NOTE clob);\n"
                                "create index SALES_ORDERS_CUST on SALES_ORDERS (CUSTOMER);\n"
                                "insert into SALES_ORDERS values (1001, 'Alfreds Futterkiste', to_date('2024-03-01','YYYY-MM-DD'), 814.50, 'first order');\n"
                                "insert into SALES_ORDERS values (1002, 'Berglunds snabbköp', to_date('2024-03-04','YYYY-MM-DD'), 1432.00, null);\n"
                                "insert into SALES_ORDERS values (1003, 'Comércio Mineiro', to_date('2024-03-09','YYYY-MM-DD'), 96.25, null);\n"
                                "insert into SALES_ORDERS values (1004, 'Du monde entier', to_date('2024-03-15','YYYY-MM-DD'), 2210.90, 'rush');\n"
                                "create view SALES_SUMMARY as select CUSTOMER, sum(AMOUNT) TOTAL from SALES_ORDERS group by CUSTOMER"));

    {
        source.GetLogon().Logoff();
        TDBToDBLogonForm logon(source.GetLogon(), dest.GetLogon());
        logon.SourceForm()->ShowStatus();
        logon.DestForm()->ShowStatus();
        Shot(&logon, QStringLiteral("logon-access"));
        logon.findChild<QTabWidget *>(QStringLiteral("pgcDB"))->setCurrentIndex(1);
        Shot(&logon, QStringLiteral("logon-oracle"));
        auto *pages = logon.DestForm()->findChild<QTabWidget *>(QStringLiteral("pgcOracle"));
        logon.DestForm()->findChild<QCheckBox *>(QStringLiteral("chkUseSSH"))->setChecked(true);
        logon.DestForm()->findChild<QLineEdit *>(QStringLiteral("edSSHHost"))->setText(QStringLiteral("gateway.example.com"));
        logon.DestForm()->findChild<QLineEdit *>(QStringLiteral("edSSHUserName"))->setText(QStringLiteral("tunnel"));
        logon.DestForm()->findChild<QLineEdit *>(QStringLiteral("edSSHPassword"))->setText(QStringLiteral("secret"));
        pages->setCurrentIndex(1);
        Shot(&logon, QStringLiteral("logon-oracle-ssh"));
        pages->setCurrentIndex(0);
        logon.DestForm()->findChild<QWidget *>(QStringLiteral("rbTCPConnect"))->setProperty("checked", true);
        logon.DestForm()->findChild<QLineEdit *>(QStringLiteral("edtServer"))->setText(QStringLiteral("db1.example.com"));
        logon.DestForm()->findChild<QLineEdit *>(QStringLiteral("edtDatabase"))->setText(QStringLiteral("ORCLPDB1"));
        Shot(&logon, QStringLiteral("logon-oracle-direct"));
        source.GetLogon().Connect(QStringLiteral("Source"));
    }
    {
        TAccessEngineNotifyDlg notice(QStringLiteral("/home/ana/exports/customers.dbf"));
        Shot(&notice, QStringLiteral("access-engine-notice"));
    }

    // The main window, logged on, with query windows.
    TMainForm main(&source, &dest);
    main.resize(1280, 800);
    main.show();
    Pump(400);
    main.SourceView().SelectObject(QStringLiteral("Order Details"));
    main.ViewTableData(QStringLiteral("Source"));
    TSqlForm *script = main.NewSqlQuery(QStringLiteral("Target"));
    script->Editor()->setPlainText(QStringLiteral("-- raise the small orders\nupdate SALES_ORDERS set AMOUNT = AMOUNT * 1.1\n where AMOUNT < 1000;\n"
                                                  "delete from SALES_ORDERS where ORDER_ID > 9000;"));
    script->Run();
    TSqlForm *query = main.NewSqlQuery(QStringLiteral("Target"));
    query->Editor()->setPlainText(QStringLiteral("DEFINE tab = SALES_ORDERS\nselect ORDER_ID, CUSTOMER, ORDERED, AMOUNT, NOTE\n  from &&tab\n order by ORDER_ID"));
    query->Run();
    main.TargetView().SelectObject(QStringLiteral("SALES_ORDERS"));
    main.TargetView().SelectObject(QStringLiteral("sales_orders"));
    Shot(&main, QStringLiteral("main-window"));
    main.MdiArea()->setActiveSubWindow(main.MdiArea()->subWindowList(QMdiArea::CreationOrder).first());
    main.DBPages()->setCurrentIndex(0);
    Shot(&main, QStringLiteral("main-window-source"));
    main.MdiArea()->setActiveSubWindow(main.MdiArea()->subWindowList(QMdiArea::CreationOrder).at(1));
    Shot(&main, QStringLiteral("sql-script-result"));
    // A grid edit waiting to be stored: the cell stands out and Post / Cancel are enabled. (The
    // test server keeps unquoted names in lower case, so the table is named as it stores it.)
    main.MdiArea()->setActiveSubWindow(main.MdiArea()->subWindowList(QMdiArea::CreationOrder).at(2));
    query->Editor()->setPlainText(QStringLiteral("select * from \"sales_orders\" order by 1"));
    query->Run();
    query->Model()->setData(query->Model()->index(1, 3), QStringLiteral("1500.00"));
    query->Grid()->setCurrentIndex(query->Model()->index(1, 3));
    Shot(&main, QStringLiteral("sql-grid-edit"));
    query->CancelEdits();

    {
        auto creator = TDBObjectFactory::CreateTableCreator(QStringLiteral("Oracle"));
        TCreateTableDlg create(&main);
        create.SetCreator(creator.get());
        create.SetDictionary(&dest.GetDictionary());
        TNameValueList fields;
        fields.SetValue(QStringLiteral("OrderID"), QStringLiteral("number(10)"));
        fields.SetValue(QStringLiteral("Customer Name"), QStringLiteral("nvarchar2(60)"));
        fields.SetValue(QStringLiteral("Ordered"), QStringLiteral("date"));
        fields.SetValue(QStringLiteral("Amount"), QStringLiteral("number(12,2)"));
        fields.SetValue(QStringLiteral("Note"), QStringLiteral("nclob"));
        create.SetTableName(QStringLiteral("Order History"));
        create.SetSourceFields(&fields);
        create.FillFromSourceFields();
        auto *grid = create.findChild<QTableWidget *>(QStringLiteral("grdColumns"));
        grid->item(0, TCreateTableDlg::colNotNull)->setCheckState(Qt::Checked);
        grid->item(0, TCreateTableDlg::colPrimaryKey)->setCheckState(Qt::Checked);
        grid->item(1, TCreateTableDlg::colNotNull)->setCheckState(Qt::Checked);
        Shot(&create, QStringLiteral("create-table"));
        auto *indexes = create.findChild<QTableWidget *>(QStringLiteral("grdIndexes"));
        indexes->insertRow(0);
        indexes->setItem(0, 0, new QTableWidgetItem(QStringLiteral("ORDER_HISTORY_CUST")));
        indexes->setItem(0, 1, new QTableWidgetItem(QStringLiteral("CUSTOMER_NAME")));
        auto *type = new QComboBox;
        type->addItems({QStringLiteral("UNIQUE"), QStringLiteral("NON_UNIQUE")});
        type->setCurrentIndex(1);
        indexes->setCellWidget(0, 2, type);
        create.findChild<QTabWidget *>(QStringLiteral("pgcTable"))->setCurrentIndex(1);
        Shot(&create, QStringLiteral("create-table-indexes"));
        create.findChild<QAction *>(QStringLiteral("actViewSQL"))->trigger();
        Shot(&create, QStringLiteral("create-table-sql"));
        TTableCreateExecuteForm *execute = create.ExecuteForm();
        execute->SetSQL(create.BuildSQLText());
        Shot(execute, QStringLiteral("create-table-execute"));
        execute->hide();
        create.hide();
    }
    {
        TCreateTableDlg *structure = main.TargetView().StructDialog();
        auto creator = TDBObjectFactory::CreateTableCreator(QStringLiteral("Oracle"));
        structure->SetCreator(creator.get());
        structure->SetDictionary(&dest.GetDictionary());
        auto info = dest.GetDictionary().GetTableInfo(main.TargetView().Schema(), main.TargetView().SelectedTable());
        structure->FillFromTableInfo(*info);
        Shot(structure, QStringLiteral("table-structure"));
        structure->hide();
    }
    {
        QString s, d;
        TDBConvertApp::GetDBInfo(&source, s);
        TDBConvertApp::GetDBInfo(&dest, d);
        TDatabaseInfoDlg info(s, d, &main);
        Shot(&info, QStringLiteral("database-information"));
    }
    {
        TAboutDlg about(&main);
        Shot(&about, QStringLiteral("about"));
    }
    {
        // A crontab of this run's own, with a line of someone else's.
        const QString table = dir.filePath(QStringLiteral("crontab.txt"));
        QFile file(table);
        if (file.open(QIODevice::WriteOnly))
            file.write("MAILTO=ops@example.com\n# Ferrymark task: orders nightly\n30 2 * * * '/home/ana/jobs/orders.sh'\n"
                       "# Ferrymark task: customers weekly\n0 6 * * 1 '/home/ana/jobs/customers.sh'\n*/10 * * * * /usr/bin/poll\n");
        file.close();
        qputenv("FAKE_CRONTAB_FILE", table.toLocal8Bit());
        TSettingsStore::Current().WriteString(QStringLiteral("Software\\Ombrelle\\Ferrymark"), QStringLiteral("CrontabCommand"),
                                              QStringLiteral(FERRYMARK_SOURCE_DIR "/tests/workspace/fake-crontab"));
        TScheduledTasksDlg tasks(QString(), &main);
        Shot(&tasks, QStringLiteral("scheduled-tasks"));
        TTaskEditDlg edit(&main);
        edit.SetTask({QStringLiteral("orders nightly"), QStringLiteral("30 2 * * *"), QStringLiteral("/home/ana/jobs/orders.sh")});
        Shot(&edit, QStringLiteral("scheduled-task-edit"));
    }
    {
        // The batch-file dialog for a saved session: the names derived from it, the passwords masked.
        TLogonBatchFileCreator creator(&access, &oracle);
        std::unique_ptr<TLogonBatchOptions> options = creator.NewOptions();
        TBatchFileCreator::SetSessionFile(*options, QStringLiteral("/home/ana/jobs/orders nightly.uld"));
        TLogonBatchFileCreateDlg batch(*options, &main);
        Shot(&batch, QStringLiteral("create-batch-file"));
        oracle.SavePassword = false;
        std::unique_ptr<TLogonBatchOptions> empty = creator.NewOptions();
        TLogonBatchFileCreateDlg unsaved(*empty, &main);
        Shot(&unsaved, QStringLiteral("create-batch-file-password-not-saved"));
        oracle.SavePassword = true;
    }
    {
        TTextViewerForm text(&main);
        text.SetText(QStringLiteral("Delivered to the loading dock at the back.\nCall Maria before 9:00 (ext. 2214).\n\n"
                                    "Customer asks for one invoice per month."));
        Shot(&text, QStringLiteral("text-viewer"));
        TLog::GetLogger().Debug(QStringLiteral("select ORDER_ID, CUSTOMER from SALES_ORDERS order by ORDER_ID"));
        TLogViewerForm log(&main);
        Shot(&log, QStringLiteral("log-viewer"));
    }
    main.Logoff();
    Shot(&main, QStringLiteral("main-window-logged-off"));
    return 0;
}
