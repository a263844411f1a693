// Table To Table driven page by page as a user clicks and types; the page checks; Stop;
// a saved session opened again.

#include "WizardSupport.h"

#include "app/ConvertApp.h"
#include "session/ConvertSession.h"
#include "session/SessionManager.h"
#include "session/SessionSaver.h"
#include "ui/wizard/ConvertDlg.h"
#include "ui/wizard/ConvertWizard.h"
#include "ui/wizard/pages/SaveSessionDlg.h"
#include "ui/wizard/pages/SummaryDlg.h"
#include "ui/widgets/FileNameEdit.h"
#include "ui/widgets/RadioGroup.h"
#include "session/ConvertTypeOptions.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class TableToTableWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = MakeOrdersFile(QStringLiteral("t2t"), 25);
        LogOn(file);
        Recreate(QStringLiteral("WZORDERS"), OrdersColumns);
    }

    //! Source page: the table chosen; target page: filled by the automatic choices.
    std::unique_ptr<TConvertWizard> ToSummary()
    {
        auto wizard = NewWizard(QStringLiteral("TableToTable"));
        Choose(Find<QComboBox>(*wizard, QStringLiteral("cbbSourceTable")), QStringLiteral("WzOrders"));
        Click(*wizard, QStringLiteral("btnNext"));
        EXPECT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Target"));
        Click(*wizard, QStringLiteral("btnNext"));
        EXPECT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Summary"));
        return wizard;
    }

    QString file;
    TMessageCatcher messages;
};

TEST_F(TableToTableWizard, PagesStepsAndSampleAsTheUserSeesThem)
{
    auto wizard = NewWizard(QStringLiteral("TableToTable"));
    QWidget *source = Page(*wizard);
    EXPECT_EQ(source->windowTitle(), QStringLiteral("Source"));
    EXPECT_FALSE(Find<QPushButton>(*wizard, QStringLiteral("btnBack"))->isVisible());
    EXPECT_EQ(Find<QListWidget>(*wizard, QStringLiteral("wimg1"))->count(), 4);
    // Access has no schemas: the list and its label are hidden, and the check passes.
    EXPECT_FALSE(Find<QComboBox>(*wizard, QStringLiteral("cbbSourceSchema"))->isVisible());

    Choose(Find<QComboBox>(*wizard, QStringLiteral("cbbSourceTable")), QStringLiteral("WzOrders"));
    auto *sample = Find<QTableWidget>(*wizard, QStringLiteral("grdData"));
    EXPECT_EQ(sample->rowCount(), 10);
    EXPECT_EQ(sample->columnCount(), 5);
    EXPECT_EQ(sample->horizontalHeaderItem(2)->text(), QStringLiteral("Customer"));
    EXPECT_EQ(sample->item(0, 2)->text(), QStringLiteral("Customer 1"));

    Click(*wizard, QStringLiteral("btnNext"));
    // The destination table named like the source is chosen, its fields matched by name.
    EXPECT_EQ(Find<QComboBox>(*wizard, QStringLiteral("cbbDestTable"))->currentText(), QStringLiteral("WZORDERS"));
    auto *fields = Find<QTableWidget>(*wizard, QStringLiteral("grdFields"));
    ASSERT_EQ(fields->rowCount(), 4);
    EXPECT_EQ(qobject_cast<QComboBox *>(fields->cellWidget(1, 2))->currentText(), QStringLiteral("Customer"));
    EXPECT_FALSE(qobject_cast<QComboBox *>(fields->cellWidget(2, 3))->currentText().isEmpty()) << "a date format is suggested for Ordered";

    Choose(Find<QComboBox>(*wizard, QStringLiteral("cbbLoadType")), QStringLiteral("Upsert"));
    EXPECT_TRUE(Find<QComboBox>(*wizard, QStringLiteral("cbbUpdateKey"))->isVisible());
    Choose(Find<QComboBox>(*wizard, QStringLiteral("cbbLoadType")), QStringLiteral("Append"));
    EXPECT_FALSE(Find<QComboBox>(*wizard, QStringLiteral("cbbUpdateKey"))->isVisible());

    Click(*wizard, QStringLiteral("btnNext"));
    auto *summary = Find<QPlainTextEdit>(*wizard, QStringLiteral("memSummary"));
    EXPECT_TRUE(summary->toPlainText().startsWith(QStringLiteral("From : "))) << summary->toPlainText().toStdString();
    Choose(Find<QComboBox>(*wizard, QStringLiteral("cbbConvertRows")), QStringLiteral("Part"));
    EXPECT_TRUE(Find<QSpinBox>(*wizard, QStringLiteral("edtSkipRows"))->isVisible());
    Choose(Find<QComboBox>(*wizard, QStringLiteral("cbbConvertRows")), QStringLiteral("All"));
    EXPECT_FALSE(Find<QSpinBox>(*wizard, QStringLiteral("edtSkipRows"))->isVisible());
    // The preview shows the rows under the destination's names.
    auto *preview = Find<QTableWidget>(*wizard, QStringLiteral("grdPreview"));
    EXPECT_EQ(preview->horizontalHeaderItem(4)->text(), QStringLiteral("Amount"));

    Click(*wizard, QStringLiteral("btnBack"));
    EXPECT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Target"));
    EXPECT_TRUE(messages.Messages.isEmpty()) << messages.Messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TableToTableWizard, ThePagesReadAsOneWindowThatKeepsItsPlaceAndSize)
{
    auto wizard = NewWizard(QStringLiteral("TableToTable"));
    QWidget *source = Page(*wizard);
    const QRect area = source->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(source->frameGeometry())) << "the first page fits the screen";
    // The user makes the window larger and moves it.
    const QRect chosen(area.left() + 10, area.top() + 20, std::max(source->width(), area.width() - 40), std::max(source->height(), area.height() - 60));
    source->setGeometry(chosen);
    Choose(Find<QComboBox>(*wizard, QStringLiteral("cbbSourceTable")), QStringLiteral("WzOrders"));
    Click(*wizard, QStringLiteral("btnNext"));
    QWidget *target = Page(*wizard);
    ASSERT_NE(target, source);
    EXPECT_EQ(target->geometry(), chosen) << "the next page stands where the last one was";
    Click(*wizard, QStringLiteral("btnNext"));
    EXPECT_EQ(Page(*wizard)->geometry(), chosen);
    Click(*wizard, QStringLiteral("btnBack"));
    Click(*wizard, QStringLiteral("btnBack"));
    EXPECT_EQ(Page(*wizard), source);
    EXPECT_EQ(source->geometry(), chosen) << "Back keeps the size the user gave";
}

TEST_F(TableToTableWizard, RunsSavesAndTheSavedSessionReopensOnItsSummary)
{
    auto wizard = ToSummary();
    Click(*wizard, QStringLiteral("btnNext"));
    EXPECT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Convert"));
    EXPECT_TRUE(Find<QPushButton>(*wizard, QStringLiteral("btnClose"))->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(*wizard, QStringLiteral("btnStop"))->isEnabled());
    EXPECT_EQ(CountRows(QStringLiteral("WZORDERS")), 25);
    EXPECT_EQ(Normal(ReadRows(Oracle(), QStringLiteral("select \"Id\", \"Customer\", \"Ordered\", \"Amount\" from \"FERRYTEST\".\"WZORDERS\" order by \"Id\""))),
              Normal(ReadAccess(file, QStringLiteral("select [Id], [Customer], [Ordered], [Amount] from [WzOrders]"))));
    EXPECT_TRUE(Find<QPlainTextEdit>(*wizard, QStringLiteral("memOutput"))->toPlainText().contains(QStringLiteral("25 records")));

    const QString saved = FreshFolder(QStringLiteral("t2t-saved")) + QStringLiteral("/orders.uld");
    SaveThroughDialog(saved);
    Click(*wizard, QStringLiteral("btnSaveConfig"));
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_FALSE(QFile::exists(saved + QStringLiteral(".bak"))) << "a new file has nothing to back up";
    // The file names the kind and the table (SavedSessionTest compares whole files).
    QFile written(saved);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("ConvertType=TableToTable"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("WzOrders"))) << text.toStdString();

    // Closing a saved, unchanged session asks nothing.
    Click(*wizard, QStringLiteral("btnClose"));
    EXPECT_TRUE(wizard->IsClosed());
    EXPECT_TRUE(messages.Questions.isEmpty()) << messages.Questions.join(QLatin1Char('\n')).toStdString();

    auto reopened = TConvertWizard::Create(TConvertTypeOptions::CreateByConvertType(QStringLiteral("TableToTable")));
    reopened->OpenSessionFile(saved);
    Settle();
    EXPECT_EQ(Page(*reopened)->windowTitle(), QStringLiteral("Summary"));
    EXPECT_TRUE(Find<QPlainTextEdit>(*reopened, QStringLiteral("memSummary"))->toPlainText().contains(QStringLiteral("WzOrders")));
    Page(*reopened)->close();
    Settle();
    EXPECT_TRUE(reopened->IsClosed());
    EXPECT_TRUE(messages.Questions.isEmpty());

    // Changed, it asks; "No" closes without saving.
    auto changed = TConvertWizard::Create(TConvertTypeOptions::CreateByConvertType(QStringLiteral("TableToTable")));
    changed->OpenSessionFile(saved);
    Settle();
    Find<QSpinBox>(*changed, QStringLiteral("edtErrorsToAllow"))->setValue(7);
    messages.Answer = false;
    Page(*changed)->close();
    Settle();
    ASSERT_EQ(messages.Questions.size(), 1);
    EXPECT_TRUE(messages.Questions.first().startsWith(QStringLiteral("Save changed session now?\r\n")));
    EXPECT_TRUE(changed->IsClosed());
}

TEST_F(TableToTableWizard, StopEndsALongRunWithinASecondAndTheWindowStaysResponsive)
{
    const QString big = MakeOrdersFile(QStringLiteral("t2t-big"), 200000);
    LogOn(big);
    auto wizard = ToSummary();
    auto *convert = static_cast<TConvertDlg *>(wizard->ConvertDlg);
    int ticks = 0;
    int rowsWhenStopped = -1;
    QElapsedTimer sinceStop;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (ticks == 10 && convert->IsRunning()) {
            // A user closing the window during the run is refused; Stop is not.
            convert->close();
            EXPECT_FALSE(wizard->IsClosed());
            QTest::mouseClick(convert->btnStop, Qt::LeftButton);
            sinceStop.start();
        }
    });
    timer.start();
    Click(*wizard, QStringLiteral("btnNext"));
    timer.stop();
    const qint64 stopMs = sinceStop.isValid() ? sinceStop.elapsed() : -1;
    EXPECT_GE(ticks, 10) << "the timer fired while rows were flowing";
    ASSERT_GE(stopMs, 0) << "the run ended before Stop";
    EXPECT_LT(stopMs, 1000);
    EXPECT_EQ(convert->memOutput->toPlainText().count(QStringLiteral("Stopped")), 1) << convert->memOutput->toPlainText().toStdString();
    // The desktop adds a display name to every title; titles name the program themselves.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    rowsWhenStopped = CountRows(QStringLiteral("WZORDERS"));
    EXPECT_GT(rowsWhenStopped, 0);
    EXPECT_LT(rowsWhenStopped, 200000);
    // The rows written before Stop are kept, each with its source values.
    const auto copied = Normal(ReadRows(Oracle(), QStringLiteral("select \"Id\", \"Customer\" from \"FERRYTEST\".\"WZORDERS\" order by \"Id\"")));
    for (int i = 0; i < copied.size(); i += 997)
        EXPECT_EQ(copied.at(i).at(1), QStringLiteral("Customer %1").arg(copied.at(i).at(0)));
    LogOn(file);
}

//! One page check: what the user leaves wrong, the message, and the control that gets the focus.
struct TPageCheck {
    const char *Name;
    std::function<void(TConvertWizard &)> Arrange;
    QString Message;
    QString Focus;
};

TEST_F(TableToTableWizard, UpdateAndUpsertStartWithThePrimaryKeyAsTheirKey)
{
    Recreate(QStringLiteral("WZORDERS_PK"), QStringLiteral("\"Id\" NUMBER(10) primary key, \"Customer\" VARCHAR2(40) unique, \"Ordered\" DATE, "
                                                          "\"Amount\" NUMBER(12,2)"));
    struct TCase {
        const char *Table;
        const char *Mode;
        QString Key;
    };
    // A unique column that is no primary key is offered, not chosen; a table without a key
    // leaves the choice to the user.
    const std::vector<TCase> cases = {
        {"WZORDERS_PK", "Update", QStringLiteral("Id")},
        {"WZORDERS_PK", "Upsert", QStringLiteral("Id")},
        {"WZORDERS_PK", "Append", QString()},
        {"WZORDERS", "Update", QString()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.Table) + " " + c.Mode);
        auto wizard = NewWizard(QStringLiteral("TableToTable"));
        Choose(Find<QComboBox>(*wizard, QStringLiteral("cbbSourceTable")), QStringLiteral("WzOrders"));
        Click(*wizard, QStringLiteral("btnNext"));
        Choose(Find<QComboBox>(*wizard, QStringLiteral("cbbDestTable")), QString::fromLatin1(c.Table));
        Choose(Find<QComboBox>(*wizard, QStringLiteral("cbbLoadType")), QString::fromLatin1(c.Mode));
        auto *key = Find<QComboBox>(*wizard, QStringLiteral("cbbUpdateKey"));
        EXPECT_EQ(key->currentText(), c.Key);
        if (c.Key.isEmpty())
            continue;
        EXPECT_FALSE(key->isHidden());
        // The key chosen is the session's: the next page has it.
        messages.Messages.clear();
        Click(*wizard, QStringLiteral("btnNext"));
        EXPECT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Summary")) << messages.Messages.join(QLatin1Char('|')).toStdString();
    }
    RunSql(QStringLiteral("drop table if exists \"FERRYTEST\".\"WZORDERS_PK\""));
}

TEST_F(TableToTableWizard, PageChecksShowTheirMessageAndFocusTheControl)
{
    Recreate(QStringLiteral("WZORDERS_KEYED"), OrdersColumns);
    const std::vector<TPageCheck> cases = {
        {"no source table", [](TConvertWizard &) {}, QStringLiteral("choice or input table name"), QStringLiteral("cbbSourceTable")},
        {"no destination table",
         [](TConvertWizard &w) {
             Choose(Find<QComboBox>(w, QStringLiteral("cbbSourceTable")), QStringLiteral("WzOrders"));
             Click(w, QStringLiteral("btnNext"));
             Find<QComboBox>(w, QStringLiteral("cbbDestTable"))->setCurrentIndex(-1);
         },
         QStringLiteral("select table name"), QStringLiteral("cbbDestTable")},
        {"upsert without key",
         [](TConvertWizard &w) {
             Choose(Find<QComboBox>(w, QStringLiteral("cbbSourceTable")), QStringLiteral("WzOrders"));
             Click(w, QStringLiteral("btnNext"));
             Choose(Find<QComboBox>(w, QStringLiteral("cbbLoadType")), QStringLiteral("Upsert"));
         },
         QStringLiteral("select update key"), QStringLiteral("cbbUpdateKey")},
        {"SQL file without name",
         [](TConvertWizard &w) {
             Choose(Find<QComboBox>(w, QStringLiteral("cbbSourceTable")), QStringLiteral("WzOrders"));
             Click(w, QStringLiteral("btnNext"));
             Find<TRadioGroup>(w, QStringLiteral("rgSaveTo"))->SetItemIndex(1);
         },
         QStringLiteral("enter SQL file name"), QStringLiteral("edtSqlFile")},
        {"no field included",
         [](TConvertWizard &w) {
             Choose(Find<QComboBox>(w, QStringLiteral("cbbSourceTable")), QStringLiteral("WzOrders"));
             Click(w, QStringLiteral("btnNext"));
             Click(w, QStringLiteral("btnSelectNone"));
         },
         QStringLiteral("please select table fields."), QStringLiteral("grdFields")},
        {"two rows on one field",
         [](TConvertWizard &w) {
             Choose(Find<QComboBox>(w, QStringLiteral("cbbSourceTable")), QStringLiteral("WzOrders"));
             Click(w, QStringLiteral("btnNext"));
             auto *grid = Find<QTableWidget>(w, QStringLiteral("grdFields"));
             Choose(grid->cellWidget(3, 2), QStringLiteral("Id"));
         },
         QStringLiteral("field #4 should not same as field #1 please change it."), QStringLiteral("grdFields")},
        {"field without destination",
         [](TConvertWizard &w) {
             Choose(Find<QComboBox>(w, QStringLiteral("cbbSourceTable")), QStringLiteral("WzOrders"));
             Click(w, QStringLiteral("btnNext"));
             auto *grid = Find<QTableWidget>(w, QStringLiteral("grdFields"));
             Choose(grid->cellWidget(1, 2), QString());
         },
         QStringLiteral("please config field #2 Customer"), QStringLiteral("grdFields")},
        {"update key not mapped",
         [](TConvertWizard &w) {
             Choose(Find<QComboBox>(w, QStringLiteral("cbbSourceTable")), QStringLiteral("WzOrders"));
             Click(w, QStringLiteral("btnNext"));
             Choose(Find<QComboBox>(w, QStringLiteral("cbbLoadType")), QStringLiteral("Update"));
             Choose(Find<QComboBox>(w, QStringLiteral("cbbUpdateKey")), QStringLiteral("Id"));
             auto *grid = Find<QTableWidget>(w, QStringLiteral("grdFields"));
             grid->item(0, 0)->setCheckState(Qt::Unchecked);
         },
         QStringLiteral("Please check Update Key: Id"), QStringLiteral("grdFields")},
    };
    for (const TPageCheck &check : cases) {
        SCOPED_TRACE(check.Name);
        messages.Messages.clear();
        auto wizard = NewWizard(QStringLiteral("TableToTable"));
        check.Arrange(*wizard);
        QWidget *before = Page(*wizard);
        Click(*wizard, QStringLiteral("btnNext"));
        EXPECT_EQ(Page(*wizard), before) << "the wizard stays on the page";
        EXPECT_EQ(messages.Messages.value(0), check.Message);
        QWidget *focus = QApplication::focusWidget();
        bool inside = false;
        for (QWidget *w = focus; w; w = w->parentWidget())
            inside = inside || w->objectName() == check.Focus;
        EXPECT_TRUE(inside) << (focus ? focus->objectName().toStdString() : std::string("no focus"));
        wizard->CloseWizard();
    }
}

// The verification level and the summary file are the session's: saved with it, shown again
// when it opens; "full" and no summary file write no key.
TEST_F(TableToTableWizard, TheVerifyLevelAndSummaryFileAreSavedWithTheSession)
{
    const QString folder = FreshFolder(QStringLiteral("t2t-verify"));
    const struct {
        const char *level;
        QString summary;
        const char *verifyKey;   // the line the file holds, "" for none
        bool summaryKey;
    } cases[] = {
        {"count", folder + QStringLiteral("/run.json"), "Verify=count", true},
        {"off", QString(), "Verify=off", false},
        {"full", QString(), "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        auto wizard = ToSummary();
        Choose(Find<QComboBox>(*wizard, QStringLiteral("cbbVerify")), QString::fromLatin1(c.level));
        Find<TFileNameEdit>(*wizard, QStringLiteral("edtSummaryFile"))->SetFileName(c.summary);
        const QString saved = folder + QStringLiteral("/%1.uld").arg(QLatin1String(c.level));
        QFile::remove(saved);
        QFile::remove(folder + QStringLiteral("/run.json"));
        SaveThroughDialog(saved);
        Click(*wizard, QStringLiteral("btnNext"));
        Click(*wizard, QStringLiteral("btnSaveConfig"));
        QFile file(saved);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_EQ(text.contains(QStringLiteral("Verify=")), *c.verifyKey != 0) << text.toStdString();
        if (*c.verifyKey) {
            EXPECT_TRUE(text.contains(QString::fromLatin1(c.verifyKey))) << text.toStdString();
        }
        EXPECT_EQ(text.contains(QStringLiteral("SummaryFile=") + c.summary), c.summaryKey) << text.toStdString();
        // The run wrote the summary file the session names.
        EXPECT_EQ(QFile::exists(folder + QStringLiteral("/run.json")), !c.summary.isEmpty());
        Click(*wizard, QStringLiteral("btnClose"));

        auto reopened = TConvertWizard::Create(TConvertTypeOptions::CreateByConvertType(QStringLiteral("TableToTable")));
        reopened->OpenSessionFile(saved);
        Settle();
        EXPECT_EQ(Find<QComboBox>(*reopened, QStringLiteral("cbbVerify"))->currentText(), QString::fromLatin1(c.level));
        EXPECT_EQ(Find<TFileNameEdit>(*reopened, QStringLiteral("edtSummaryFile"))->FileName(), c.summary);
        Page(*reopened)->close();
        Settle();
    }
}

TEST_F(TableToTableWizard, ALogFileIsCheckedByAppendingAndAnUnwritableOneIsCleared)
{
    auto wizard = ToSummary();
    const QString log = FreshFolder(QStringLiteral("t2t-log")) + QStringLiteral("/run.log");
    {
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier line\n");
    }
    auto *edit = Find<TFileNameEdit>(*wizard, QStringLiteral("edtLogFile"));
    EXPECT_TRUE(edit->Edit()->isReadOnly());
    edit->SetFileName(log);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("earlier line\n")) << "an existing log keeps its lines";
    EXPECT_EQ(edit->FileName(), log);

    edit->SetFileName(QStringLiteral("/proc/no-such-folder/run.log"));
    ASSERT_FALSE(messages.Messages.isEmpty());
    EXPECT_TRUE(messages.Messages.last().startsWith(QStringLiteral("Can not create log file \"/proc/no-such-folder/run.log\": ")));
    EXPECT_TRUE(messages.Messages.last().endsWith(QStringLiteral(", please select another file.")));
    EXPECT_TRUE(edit->FileName().isEmpty());
}

} // namespace
