// The task list over a crontab of the test's own: only its own lines change.
#include "WorkspaceSupport.h"

#include "db/DBObjectFactory.h"
#include "platform/CronTable.h"
#include "ui/main/MainForm.h"
#include "platform/Error.h"
#include "platform/SettingsStore.h"
#include "ui/main/dialogs/ScheduledTasksDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

namespace {

const QByteArray kForeign = "# m h  dom mon dow   command\n"
                            "MAILTO=\"ops@example.com\"\n"
                            "\n"
                            "*/5 * * * *   /usr/local/bin/poll --quiet   \n"
                            "0 3 * * * tar czf /backup/home-$(date +\\%F).tgz /home\t# nightly\n"
                            "@reboot /opt/start.sh";

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class ScheduledTasks : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        tableFile = dir.filePath(QStringLiteral("crontab.txt"));
        qputenv("FAKE_CRONTAB_FILE", tableFile.toLocal8Bit());
        TSettingsStore::Current().WriteString(QStringLiteral("Software\\Ombrelle\\Ferrymark"), QStringLiteral("CrontabCommand"),
                                              qEnvironmentVariable("FERRYMARK_SOURCE_DIR") + QStringLiteral("/tests/workspace/fake-crontab"));
    }
    void WriteTable(const QByteArray &text)
    {
        QFile file(tableFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString tableFile;
};

TEST_F(ScheduledTasks, AddingAndRemovingKeepsEveryForeignLine)
{
    WriteTable(kForeign);
    const QString script = dir.filePath(QStringLiteral("it's 100% nightly.sh"));
    driver.Expect<TTaskEditDlg>([&](TTaskEditDlg *edit) {
        EXPECT_EQ(edit->findChild<QLineEdit *>(QStringLiteral("edtScript"))->text(), script) << "the script is filled in";
        // Every label's mnemonic is a key, not a shown ampersand: Alt+B reaches the script box.
        for (QLabel *label : edit->findChildren<QLabel *>()) {
            if (label->text().contains(QLatin1Char('&'))) {
                EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString() << " shows its ampersand";
            }
        }
        edit->findChild<QLineEdit *>(QStringLiteral("edtTaskName"))->setFocus();
        QTest::keyClick(edit, Qt::Key_B, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), edit->findChild<QLineEdit *>(QStringLiteral("edtScript")));
        edit->findChild<QRadioButton *>(QStringLiteral("rbWeekly"))->setChecked(true);
        edit->findChild<QComboBox *>(QStringLiteral("cbbDay"))->setCurrentIndex(3);
        edit->findChild<QTimeEdit *>(QStringLiteral("edtTime"))->setTime(QTime(22, 15));
        QTest::mouseClick(edit->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    TScheduledTasksDlg tasks(script);
    driver.Expect<TScheduledTasksDlg>([](TScheduledTasksDlg *dialog) { dialog->accept(); });
    tasks.exec();

    const QByteArray after = ReadFile(tableFile);
    ASSERT_TRUE(after.startsWith(kForeign + "\n")) << after.toStdString();
    EXPECT_EQ(after.mid(kForeign.size() + 1), QByteArray("# Ferrymark task: it's 100% nightly\n15 22 * * 3 '") + dir.filePath(QStringLiteral("it'\\''s 100\\% nightly.sh")).toUtf8() + "'\n");
    ASSERT_EQ(tasks.Grid()->rowCount(), 1);
    EXPECT_EQ(tasks.Grid()->item(0, 1)->text(), QStringLiteral("Every Wednesday at 22:15"));
    EXPECT_EQ(tasks.Grid()->item(0, 2)->text(), script) << "the path reads back as it was";

    // Removing it asks first, then leaves the foreign lines as they were.
    driver.ExpectMessage(QMessageBox::Ok);
    EXPECT_TRUE(tasks.RemoveTask(0));
    EXPECT_EQ(ReadFile(tableFile), kForeign + "\n") << "only a missing last line end is added";
    EXPECT_EQ(tasks.Grid()->rowCount(), 0);
}

TEST_F(ScheduledTasks, TableRules)
{
    // A user without a crontab has an empty one.
    TCronTable table;
    table.Load();
    EXPECT_TRUE(table.Tasks().isEmpty());
    table.AddTask({QStringLiteral("daily"), TCronTable::DailySchedule(2, 30), QStringLiteral("/jobs/a.sh")});
    table.Save();
    EXPECT_EQ(ReadFile(tableFile), QByteArray("# Ferrymark task: daily\n30 2 * * * '/jobs/a.sh'\n"));

    for (const TCronTask &bad : {TCronTask{QStringLiteral("a\nb"), QStringLiteral("0 1 * * *"), QStringLiteral("/x.sh")},
                                 TCronTask{QStringLiteral("a"), QStringLiteral("0 1 * * *"), QStringLiteral("/x.sh\n* * * * * rm -rf ~")},
                                 TCronTask{QStringLiteral("a"), QStringLiteral("0 1 * *"), QStringLiteral("/x.sh")},
                                 TCronTask{QStringLiteral("a"), QStringLiteral("0 1 * * ;reboot"), QStringLiteral("/x.sh")}})
        EXPECT_THROW(table.AddTask(bad), Error) << bad.Name.toStdString() << " " << bad.Schedule.toStdString();

    // A crontab program that fails is reported, not taken for an empty table.
    TSettingsStore::Current().WriteString(QStringLiteral("Software\\Ombrelle\\Ferrymark"), QStringLiteral("CrontabCommand"),
                                          dir.filePath(QStringLiteral("no-such-program")));
    EXPECT_THROW(table.Load(), Error);
}
