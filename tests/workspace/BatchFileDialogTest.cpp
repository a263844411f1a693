// Batch scripts made through the windows, as a user makes them: from the session save dialog's
// "Save && Make Batch File" and from the main window's Tools menu, then run as a scheduled job
// would run them against the test server; "Create && Schedule Task" adds the crontab entry.
#include "ModalDriver.h"
#include "UrlCatcher.h"

#include "app/ConvertApp.h"
#include "app/Ferrymark.h"
#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "db/SqlExecutor.h"
#include "db/access/AccessDBLogonOption.h"
#include "db/oracle/OracleDBLogonOption.h"
#include "platform/IniFile.h"
#include "platform/ProcessFlags.h"
#include "platform/SettingsStore.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "session/BatchFileCreator.h"
#include "session/BatchOptions.h"
#include "session/ConvertSession.h"
#include "session/SessionManager.h"
#include "session/SessionObjectFactory.h"
#include "ui/main/dialogs/LogonBatchFileCreateDlg.h"
#include "ui/widgets/FileNameEdit.h"
#include "ui/main/MainForm.h"
#include "ui/main/dialogs/ScheduledTasksDlg.h"
#include "ui/wizard/pages/SaveSessionDlg.h"
#include "ui/wizard/WizardParts.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QString kPassword = QStringLiteral("ferrytest");
const int kRows = 40;

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void RunSql(const QString &sql)
{
    TDBObjectFactory::Dest()->GetSqlExecutor().Execute(sql);
}

int CountRows(const QString &table)
{
    TQuery q(&TDBObjectFactory::Dest()->GetConnection());
    q.SetSQL(QStringLiteral("select count(*) from \"FERRYTEST\".\"%1\"").arg(table));
    q.Open();
    return q.Fields()[0].AsInteger();
}

void Type(QLineEdit *edit, const QString &text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

} // namespace

class BatchFileDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TProcessFlags::IsGUI = true;
        InitializeModules();
        TFerrymark::GetInstance();
        InstallWizardWindows();
        // The scripts start the program under test, not this test binary.
        TBatchFileCreator::SetDialogFunction([](TLogonBatchOptions &options) {
            options.ProgramPath = QStringLiteral(FERRYMARK_EXE);
            return TLogonBatchFileCreateDlg::Execute(options);
        });
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TSettingsStore::SetCurrent(std::make_unique<TFileSettingsStore>(dir.filePath(QStringLiteral("registry.ini"))));
        access = MakeOrdersFile();
        auto &source = static_cast<TAccessDBLogonOption &>(TDBObjectFactory::Source()->GetLogon().LogonOption());
        source.Database = access;
        TConnection &sourceConnection = TDBObjectFactory::Source()->GetConnection();
        if (sourceConnection.Connected())
            sourceConnection.Disconnect();
        TDBObjectFactory::Source()->GetLogon().Connect(QStringLiteral("Source"));
        auto &oracle = static_cast<TOracleDBLogonOption &>(TDBObjectFactory::Dest()->GetLogon().LogonOption());
        oracle.Protocol = QStringLiteral("OCI Connect");
        oracle.Database = QStringLiteral("ORATEST");
        oracle.Username = QStringLiteral("FERRYTEST");
        oracle.Password = kPassword;
        if (!TDBObjectFactory::Dest()->GetConnection().Connected())
            TDBObjectFactory::Dest()->GetLogon().Connect(QStringLiteral("Dest"));
    }

    void TearDown() override
    {
        EXPECT_TRUE(driver.Done()) << "a dialog the test waited for never showed";
        EXPECT_TRUE(driver.Unexpected.isEmpty()) << driver.Unexpected.join(QStringLiteral(" | ")).toStdString();
        TSettingsStore::SetCurrent(nullptr);
    }

    //! "Orders" of kRows rows, made by mkaccess.
    QString MakeOrdersFile()
    {
        const QString file = dir.filePath(QStringLiteral("shop.mdb"));
        QProcess mk;
        mk.start(QStringLiteral(FERRYMARK_MKACCESS), {file, QStringLiteral("--table"), QStringLiteral("Orders"), QStringLiteral("--rows"), QString::number(kRows),
                                                      QStringLiteral("--columns"),
                                                      QStringLiteral("Id:autonumber:pk,Customer:text(50):notnull,Amount:currency,Ordered:datetime,Note:memo")});
        EXPECT_TRUE(mk.waitForFinished(60000));
        EXPECT_EQ(mk.exitCode(), 0) << mk.readAllStandardError().toStdString();
        return file;
    }

    //! The example session of orders, pointed at an empty table of its own.
    QString OrdersSession(const QString &name, const QString &table)
    {
        RunSql(QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(table));
        RunSql(QStringLiteral("create table \"FERRYTEST\".\"%1\" (\"Id\" number(10) primary key, \"Customer\" varchar2(200), \"Amount\" number, "
                              "\"Ordered\" date, \"Note\" clob)")
                   .arg(table));
        const QString session = dir.filePath(name);
        EXPECT_TRUE(QFile::copy(qEnvironmentVariable("FERRYMARK_SOURCE_DIR") + QStringLiteral("/examples/orders.uld"), session));
        QFile::setPermissions(session, QFile::ReadOwner | QFile::WriteOwner);
        TIniFile(session).WriteString(QStringLiteral("Load"), QStringLiteral("DestTable"), table);
        return session;
    }

    //! Runs a script as a job would: no display, a home of the test's own.
    int RunScript(const QString &script, const QStringList &args, QString &err)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("/bin/sh"), QStringList{script} + args);
        if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        err = QString::fromLocal8Bit(process.readAllStandardError());
        return process.exitCode();
    }

    QTemporaryDir dir;
    QString access;
    TModalDriver driver;
};

TEST_F(BatchFileDialog, SaveAndMakeBatchFileWritesAScriptThatRunsTheSession)
{
    UrlCatcher urls;
    auto &oracle = TDBObjectFactory::Dest()->GetLogon().LogonOption();
    oracle.SavePassword = false;
    TConvertApp *app = TConvertApp::GetInstance();
    std::unique_ptr<TConvertSession> session = app->SessionObjectFactory->LoadSession(OrdersSession(QStringLiteral("example.uld"), QStringLiteral("BATCHORDERS")));
    // A blank, a quote and a dollar in the folder: the script must hand them on unchanged.
    const QString folder = dir.filePath(QStringLiteral("night jobs $HOME 'x'"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString saved = folder + QStringLiteral("/orders.uld");
    const QString script = folder + QStringLiteral("/orders.sh");

    QString sessionField, logField, batchField, sourceType, sourceText, destType, destText;
    bool noteShown = false;
    driver.Expect<TSaveSessionDlg>([&](TSaveSessionDlg *save) {
        Type(save->edtFileName->Edit(), saved);
        QTest::mouseClick(save->btnSaveAndBatch, Qt::LeftButton);
    });
    driver.Expect<TLogonBatchFileCreateDlg>([&](TLogonBatchFileCreateDlg *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Create Batch File"));
        sessionField = dialog->edtSessionFile->FileName();
        logField = dialog->edtLogFile->FileName();
        batchField = dialog->edtBatchFile->FileName();
        sourceType = dialog->lblSourceType->text();
        sourceText = dialog->lblSourceOption->text();
        destType = dialog->lblDestType->text();
        destText = dialog->lblDestOption->text();
        noteShown = dialog->lblPasswordNote->isVisibleTo(dialog);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    driver.ExpectMessage();
    EXPECT_TRUE(app->SessionManager->SaveSessionAs(*session));
    ASSERT_TRUE(driver.Done());

    EXPECT_EQ(sessionField, saved);
    EXPECT_EQ(logField, folder + QStringLiteral("/orders.log"));
    EXPECT_EQ(batchField, script);
    EXPECT_EQ(sourceType, QStringLiteral("Access (Source DB)"));
    EXPECT_TRUE(sourceText.contains(QStringLiteral("access_database=\"") + access + QLatin1Char('"'))) << sourceText.toStdString();
    EXPECT_EQ(destType, QStringLiteral("Oracle (Target DB)"));
    EXPECT_EQ(destText, QStringLiteral("oracle_username=\"FERRYTEST\" oracle_password=\"******\" oracle_database=\"ORATEST\" oracle_mode=\"")
                            + static_cast<TOracleDBLogonOption &>(oracle).Mode + QStringLiteral("\" oracle_unicode=\"")
                            + oracle.UseUnicode + QLatin1Char('"'));
    EXPECT_TRUE(noteShown) << "a password that is not saved must be given to the script";
    EXPECT_EQ(driver.Messages, QStringList{QStringLiteral("File ") + script + QStringLiteral(" Created.")});
    ASSERT_EQ(urls.Urls.size(), 1);
    EXPECT_EQ(urls.Urls[0].toLocalFile(), script);

    // Neither the script nor the session file holds the password; the run is given it.
    const QByteArray text = ReadFile(script);
    // A password not saved: the script's comment says how to give it, then the program runs.
    EXPECT_TRUE(text.startsWith("#!/bin/sh\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n# The logon's password is not saved.")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nexec \"" FERRYMARK_EXE "\"  session='")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(" \"$@\"\n")) << text.toStdString();
    EXPECT_FALSE(text.contains(kPassword.toUtf8()));
    EXPECT_FALSE(ReadFile(saved).contains(kPassword.toUtf8()));
    EXPECT_TRUE(ReadFile(saved).contains("[TargetDB]"));

    QString err;
    EXPECT_EQ(RunScript(script, {QStringLiteral("oracle_password=") + kPassword}, err), 0) << err.toStdString() << ReadFile(folder + QStringLiteral("/orders.log")).toStdString();
    EXPECT_EQ(CountRows(QStringLiteral("BATCHORDERS")), kRows);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/orders.log")));
}

TEST_F(BatchFileDialog, MainWindowCreatesAndSchedulesAScript)
{
    UrlCatcher urls;
    TDBObjectFactory::Dest()->GetLogon().LogonOption().SavePassword = true;
    const QString session = OrdersSession(QStringLiteral("weekly.uld"), QStringLiteral("BATCHWEEKLY"));
    const QString script = dir.filePath(QStringLiteral("weekly.sh"));
    // A crontab of the test's own, with lines this program did not write.
    const QString table = dir.filePath(QStringLiteral("crontab.txt"));
    const QByteArray foreign = "MAILTO=\"ops@example.com\"\n*/5 * * * * /usr/local/bin/poll --quiet\n";
    {
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(foreign);
    }
    qputenv("FAKE_CRONTAB_FILE", table.toLocal8Bit());
    TSettingsStore::Current().WriteString(QStringLiteral("Software\\Ombrelle\\Ferrymark"), QStringLiteral("CrontabCommand"),
                                          qEnvironmentVariable("FERRYMARK_SOURCE_DIR") + QStringLiteral("/tests/workspace/fake-crontab"));

    TMainForm window;
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.LoggedOn(); }, 20000));
    QAction *create = window.Action(QStringLiteral("actCreateBatchFile"));
    ASSERT_TRUE(create->isVisible() && create->isEnabled());

    QString logField, taskScript;
    bool noteShown = true;
    driver.Expect<TLogonBatchFileCreateDlg>([&](TLogonBatchFileCreateDlg *dialog) {
        EXPECT_TRUE(dialog->edtSessionFile->FileName().isEmpty());
        noteShown = dialog->lblPasswordNote->isVisibleTo(dialog);
        // Nothing entered: the first missing name is named.
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        // The session typed; leaving the field names the log and the script after it.
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        dialog->edtSessionFile->Edit()->setFocus();
        Type(dialog->edtSessionFile->Edit(), session);
        QTest::keyClick(dialog->edtSessionFile->Edit(), Qt::Key_Tab);
        logField = dialog->edtLogFile->FileName();
        QTest::mouseClick(dialog->btnCreateAndSchedule, Qt::LeftButton);
    });
    driver.ExpectMessage();
    driver.Expect<TTaskEditDlg>([&](TTaskEditDlg *edit) {
        taskScript = edit->findChild<QLineEdit *>(QStringLiteral("edtScript"))->text();
        QTest::mouseClick(edit->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    driver.Expect<TScheduledTasksDlg>([](TScheduledTasksDlg *tasks) {
        EXPECT_EQ(tasks->Grid()->rowCount(), 1);
        tasks->accept();
    });
    create->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.Done(); }, 20000));

    EXPECT_EQ(driver.Messages, QStringList{QStringLiteral("Please enter sessoin file name.")});
    EXPECT_FALSE(noteShown) << "the password is saved with the session";
    EXPECT_EQ(logField, dir.filePath(QStringLiteral("weekly.log")));
    EXPECT_EQ(taskScript, script);
    EXPECT_TRUE(urls.Urls.isEmpty()) << "scheduling opens no editor";
    EXPECT_EQ(ReadFile(table), foreign + "# Ferrymark task: weekly\n0 2 * * * '" + script.toUtf8() + "'\n");

    // The saved password lets the script run with no arguments.
    const QByteArray text = ReadFile(script);
    EXPECT_FALSE(text.contains("$@")) << text.toStdString();
    EXPECT_FALSE(text.contains(kPassword.toUtf8()));
    QString err;
    EXPECT_EQ(RunScript(script, {}, err), 0) << err.toStdString() << ReadFile(dir.filePath(QStringLiteral("weekly.log"))).toStdString();
    EXPECT_EQ(CountRows(QStringLiteral("BATCHWEEKLY")), kRows);

    window.Logoff();
    EXPECT_FALSE(create->isEnabled()) << "only while logged on";
}

TEST_F(BatchFileDialog, TaskKeyNamesATaskFile)
{
    TLogonBatchOptions options;
    options.KeyName = QStringLiteral("TASK");
    TLogonBatchFileCreateDlg dialog(options);
    EXPECT_EQ(dialog.lblSessionFile->text(), QStringLiteral("&Task File"));
    EXPECT_EQ(options.KeyName, QStringLiteral("task"));
    EXPECT_FALSE(dialog.findChild<QWidget *>(QStringLiteral("pnlSource"))->isVisibleTo(&dialog)) << "no logon, no panel";
}

