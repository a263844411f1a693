// Renders every page of every wizard, filled as a user fills it, to build/screenshots/.

#include "WizardSupport.h"

#include "../workspace/ModalDriver.h"
#include "session/ConvertTypeOptions.h"
#include "session/SessionSaver.h"
#include "ui/main/dialogs/CreateTableDlg.h"
#include "ui/WindowMode.h"
#include "ui/main/MainForm.h"
#include "ui/wizard/ConvertDlg.h"
#include "ui/wizard/ConvertWizard.h"
#include "ui/wizard/pages/ItemMapDlg.h"
#include "ui/wizard/pages/SaveSessionDlg.h"
#include "ui/widgets/SqlEditor.h"
#include "ui/main/dialogs/StartTaskDlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString ShotFolder()
{
    const QString folder = qEnvironmentVariable("FERRYMARK_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    return folder;
}

void Shoot(QWidget *window, const QString &name)
{
    window->show();
    Settle();
    const QString file = ShotFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    ASSERT_TRUE(window->grab().save(file)) << file.toStdString();
}

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = MakeOrdersFile(QStringLiteral("shots"), 40, true);
        LogOn(file);
        Recreate(QStringLiteral("WZORDERS"), OrdersColumns);
        // The wizards as the main window runs them: with its create-table dialog and views.
        main = std::make_unique<TMainForm>();
        ConnectWizardCommands(*main);
    }
    void TearDown() override { main.reset(); }
    QString file;
    TMessageCatcher messages;
    std::unique_ptr<TMainForm> main;
    TModalDriver driver;
};

TEST_F(Screenshots, TableToTable)
{
    auto w = NewWizard(QStringLiteral("TableToTable"));
    Choose(Find<QComboBox>(*w, QStringLiteral("cbbSourceTable")), QStringLiteral("WzOrders"));
    Shoot(Page(*w), QStringLiteral("table-to-table-1-source"));
    Click(*w, QStringLiteral("btnNext"));
    Choose(Find<QComboBox>(*w, QStringLiteral("cbbLoadType")), QStringLiteral("Upsert"));
    Choose(Find<QComboBox>(*w, QStringLiteral("cbbUpdateKey")), QStringLiteral("Id"));
    Shoot(Page(*w), QStringLiteral("table-to-table-2-target"));
    // "Create New Table": the create-table dialog with the source's columns, cancelled.
    driver.Expect<TCreateTableDlg>([](TCreateTableDlg *dialog) {
        Shoot(dialog, QStringLiteral("table-to-table-2-new-table"));
        dialog->reject();
    });
    Click(*w, QStringLiteral("btnNewTable"));
    EXPECT_TRUE(driver.Done());
    Click(*w, QStringLiteral("btnNext"));
    Shoot(Page(*w), QStringLiteral("table-to-table-3-summary"));
    Click(*w, QStringLiteral("btnNext"));
    Shoot(Page(*w), QStringLiteral("table-to-table-4-convert"));
    // "View": the written rows as a tab of the main window.
    Click(*w, QStringLiteral("btnView"));
    main->resize(900, 520);
    // Its first show logs on with the open connections and offers the start dialog.
    driver.Expect<TStartTaskDlg>([](TStartTaskDlg *start) { start->reject(); });
    Shoot(main.get(), QStringLiteral("table-to-table-4-view"));
    main->hide();
    TSessionSaveRequest request;
    request.Caption = QStringLiteral("Save Session");
    request.Text = QStringLiteral("Save Session (From : WzOrders  To : WZORDERS)");
    request.FileName = QStringLiteral("orders.uld");
    TSaveSessionDlg save;
    save.SetRequest(request);
    Shoot(&save, QStringLiteral("table-to-table-5-save"));
    TStartTaskDlg start;
    Shoot(&start, QStringLiteral("start-dialog"));
}

TEST_F(Screenshots, QueryToTable)
{
    auto w = NewWizard(QStringLiteral("QueryToTable"));
    Find<TSqlEditor>(*w, QStringLiteral("edtSql"))->setPlainText(QStringLiteral("select [Id], [Customer], [Ordered], [Amount]\nfrom [WzOrders]\nwhere [Amount] > 10"));
    Click(*w, QStringLiteral("btnGetFields"));
    Shoot(Page(*w), QStringLiteral("query-to-table-1-source"));
    Click(*w, QStringLiteral("btnNext"));
    Choose(Find<QComboBox>(*w, QStringLiteral("cbbDestTable")), QStringLiteral("WZORDERS"));
    Shoot(Page(*w), QStringLiteral("query-to-table-2-target"));
    Click(*w, QStringLiteral("btnNext"));
    Shoot(Page(*w), QStringLiteral("query-to-table-3-summary"));
    Click(*w, QStringLiteral("btnNext"));
    Shoot(Page(*w), QStringLiteral("query-to-table-4-convert"));
}

TEST_F(Screenshots, SimilarTablesToOneTable)
{
    auto w = NewWizard(QStringLiteral("TableSetToTable"));
    Shoot(Page(*w), QStringLiteral("similar-tables-1-source"));
    Click(*w, QStringLiteral("btnNext"));
    Choose(Find<QComboBox>(*w, QStringLiteral("cbbDestTable")), QStringLiteral("WZORDERS"));
    Shoot(Page(*w), QStringLiteral("similar-tables-2-target"));
    Click(*w, QStringLiteral("btnNext"));
    Shoot(Page(*w), QStringLiteral("similar-tables-3-summary"));
    Click(*w, QStringLiteral("btnNext"));
    Shoot(Page(*w), QStringLiteral("similar-tables-4-convert"));
}

TEST_F(Screenshots, TablesToTables)
{
    for (const char *table : {"WZRETURNS", "WZNOTES", "WzReturns", "WzNotes"})
        RunSql(QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(QLatin1String(table)));
    auto w = NewWizard(QStringLiteral("TableSetToTableSet"));
    Shoot(Page(*w), QStringLiteral("tables-to-tables-1-source"));
    Click(*w, QStringLiteral("btnNext"));
    Shoot(Page(*w), QStringLiteral("tables-to-tables-2-target"));
    Click(*w, QStringLiteral("btnNext"));
    Shoot(Page(*w), QStringLiteral("tables-to-tables-3-map"));
    // "Map Fields" of the table that exists in the destination.
    auto *grid = Find<QTableWidget>(*w, QStringLiteral("grdTables"));
    int existing = -1;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 1)->text() == QLatin1String("WzOrders"))
            existing = r;
    ASSERT_GE(existing, 0);
    driver.Expect<TMapFieldsDlg>([](TMapFieldsDlg *dialog) {
        Shoot(dialog, QStringLiteral("tables-to-tables-3-map-fields"));
        dialog->reject();
    });
    QTest::mouseClick(qobject_cast<QAbstractButton *>(grid->cellWidget(existing, 3)), Qt::LeftButton);
    EXPECT_TRUE(driver.Done());
    Click(*w, QStringLiteral("btnNext"));
    Shoot(Page(*w), QStringLiteral("tables-to-tables-4-summary"));
    Click(*w, QStringLiteral("btnNext"));
    Shoot(Page(*w), QStringLiteral("tables-to-tables-5-convert"));
    Click(*w, QStringLiteral("btnBack"));
    Click(*w, QStringLiteral("btnBack"));
    Shoot(Page(*w), QStringLiteral("tables-to-tables-6-results"));
}

} // namespace
