// A session made in each wizard as a user clicks and types, saved through the save dialog, is
// the file the session layer writes for the same choices, and the built program runs it
// unchanged with session= and logfile=.

#include "WizardSupport.h"

#include "app/ConvertApp.h"
#include "session/ConvertMiscOptions.h"
#include "session/ConvertRowsSelectOptions.h"
#include "session/ConvertSession.h"
#include "session/ConvertTypeOptions.h"
#include "session/DestBatchDBOptions.h"
#include "session/DestSetContainOptions.h"
#include "session/DestSetOptions.h"
#include "session/DestTableOptions.h"
#include "session/ItemMapDestColumnOptions.h"
#include "session/ItemMapOptions.h"
#include "engine/ConvertSessionExecutor.h"
#include "engine/Outputer.h"
#include "session/QuerySourceOptions.h"
#include "session/SessionManager.h"
#include "session/SessionObjectFactory.h"
#include "session/SessionSaver.h"
#include "session/SourceItemsOptions.h"
#include "session/SourceSetChoiceOptions.h"
#include "session/SourceSetOptions.h"
#include "session/TableDestOptions.h"
#include "session/TableSourceOptions.h"
#include "ui/wizard/ConvertDlg.h"
#include "ui/wizard/ConvertWizard.h"
#include "ui/wizard/pages/SaveSessionDlg.h"
#include "ui/widgets/FileNameEdit.h"
#include "ui/widgets/SqlEditor.h"
#include "ui/wizard/WizardParts.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString KeyedOrdersColumns = QStringLiteral("\"Id\" NUMBER(10) primary key, \"Customer\" VARCHAR2(40), \"Ordered\" DATE, \"Amount\" NUMBER(12,2)");

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

//! Types a text into a list that takes typed text, as a user does (all of the old text replaced).
void TypeInto(QWidget *comboBox, const QString &text)
{
    auto *list = qobject_cast<QComboBox *>(comboBox);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isEditable());
    list->lineEdit()->selectAll();
    QTest::keyClicks(list->lineEdit(), text);
    Settle();
}

//! The row of the field map or table list whose name column holds the text.
int RowOf(QTableWidget *grid, int column, const QString &text)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, column) && grid->item(r, column)->text() == text)
            return r;
    ADD_FAILURE() << "no row " << text.toStdString();
    return -1;
}

//! Chooses the columns of a session's current source as the field map stores them, each into
//! the destination field of the same name with the format.
void MapColumns(TConvertSession &session, const QList<std::pair<QString, QString>> &columns)
{
    TSourceOptions &source = *session.SourceSetOptions->SourceOptions;
    TDestOptions &dest = *session.DestSetOptions->DestOptions;
    source.Refresh();
    dest.Refresh();
    source.ClearColumnSelection();
    dest.ClearFields();
    source.MapColumns = true;
    for (const auto &[name, format] : columns) {
        source.AddColumn(source.IndexOfColumn(name), name);
        dest.AddField({name, format, QStringLiteral("NULL"), false});
    }
}

//! The destination table of a session as the destination page leaves it: the schema the
//! page starts at, the table, the load type, and the encoding the page shows chosen.
TTableDestOptions &ChooseDest(TConvertSession &session, const QString &table, const QString &loadType)
{
    auto &dest = dynamic_cast<TTableDestOptions &>(*session.DestSetOptions->DestOptions);
    dest.SetSchema(QStringLiteral("FERRYTEST"));
    dest.SetTable(table);
    dest.SetLoadType(loadType);
    dest.TableOptions->SqlToSqlEncoding = QStringLiteral("ANSI");
    return dest;
}

//! The source tables a set session reads.
void ChooseItems(TConvertSession &session, const QStringList &tables)
{
    auto &set = dynamic_cast<TNItemSourceSetOptions &>(*session.SourceSetOptions);
    dynamic_cast<TSchemaChoiceOptions &>(*set.Choice).ItemsOptions->Items = tables;
    set.SelectItem(0);
}

//! One kind: the user's choices made in the wizard (from its first page to its summary page),
//! the same choices made on a session of the session layer, and what the destination then holds.
struct TSavedSessionCase {
    const char *Name;
    QString ConvertType;
    QString FileName;
    //! Destination tables dropped before the run and, with columns, created again.
    QList<std::pair<QString, QString>> Tables;
    std::function<void(TConvertWizard &)> Drive;
    std::function<void(TConvertSession &)> Build;
    //! What the page shows anew after a run, stored with the pages when the session is saved.
    std::function<void(TConvertSession &)> AfterRun;
    //! Destination queries, each with the Access queries whose rows it returns, in order.
    QList<std::pair<QString, QStringList>> Rows;
};

class SavedSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = MakeOrdersFile(QStringLiteral("saved"), 12, true);
        LogOn(file);
        folder = FreshFolder(QStringLiteral("saved-sessions"));
    }
    void TearDown() override { TConvertApp::GetInstance()->SessionManager->ChooseFile = nullptr; }

    //! The built program run on a session file, logging on by its arguments; the exit code and
    //! the log.
    std::pair<int, QString> RunProgram(const QString &session)
    {
        const QString log = folder + QStringLiteral("/run.log");
        QFile::remove(log);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("HOME"), folder + QStringLiteral("/home"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(FERRYMARK_EXE),
                      {QStringLiteral("session=") + session, QStringLiteral("logfile=") + log, QStringLiteral("access_database=") + file,
                       QStringLiteral("oracle_database=ORATEST"), QStringLiteral("oracle_username=FERRYTEST"),
                       QStringLiteral("oracle_password=ferrytest")});
        const bool finished = process.waitForFinished(120000);
        EXPECT_TRUE(finished) << process.readAllStandardError().toStdString();
        return {finished ? process.exitCode() : -1, QString::fromUtf8(Bytes(log))};
    }

    QString file;
    QString folder;
    TMessageCatcher messages;
};

TEST_F(SavedSession, EachKindSavesWhatTheSessionLayerWritesAndTheProgramRunsIt)
{
    const QString chosenLog = FreshFolder(QStringLiteral("saved-logs")) + QStringLiteral("/wizard.log");
    const std::vector<TSavedSessionCase> cases = {
        {"table to table: upsert on a key, one column left out, a typed format, errors and log chosen",
         QStringLiteral("TableToTable"),
         QStringLiteral("orders.uld"),
         {{QStringLiteral("WZ_SAVED_KEYED"), KeyedOrdersColumns}},
         [&](TConvertWizard &w) {
             Choose(Find<QComboBox>(w, QStringLiteral("cbbSourceTable")), QStringLiteral("WzOrders"));
             Click(w, QStringLiteral("btnNext"));
             Choose(Find<QComboBox>(w, QStringLiteral("cbbDestTable")), QStringLiteral("WZ_SAVED_KEYED"));
             Choose(Find<QComboBox>(w, QStringLiteral("cbbLoadType")), QStringLiteral("Upsert"));
             Choose(Find<QComboBox>(w, QStringLiteral("cbbUpdateKey")), QStringLiteral("Id"));
             auto *fields = Find<QTableWidget>(w, QStringLiteral("grdFields"));
             fields->item(RowOf(fields, 1, QStringLiteral("Amount")), 0)->setCheckState(Qt::Unchecked);
             TypeInto(fields->cellWidget(RowOf(fields, 1, QStringLiteral("Ordered")), 3), QStringLiteral("auto detect"));
             Click(w, QStringLiteral("btnNext"));
             Find<QSpinBox>(w, QStringLiteral("edtErrorsToAllow"))->setValue(3);
             Find<TFileNameEdit>(w, QStringLiteral("edtLogFile"))->SetFileName(chosenLog);
         },
         [&](TConvertSession &s) {
             dynamic_cast<TTableSourceOptions &>(*s.SourceSetOptions->SourceOptions).SetTable(QStringLiteral("WzOrders"));
             ChooseDest(s, QStringLiteral("WZ_SAVED_KEYED"), QStringLiteral("Upsert")).TableOptions->UpdateKey = QStringLiteral("Id");
             MapColumns(s, {{QStringLiteral("Id"), QString()}, {QStringLiteral("Customer"), QString()}, {QStringLiteral("Ordered"), QStringLiteral("auto detect")}});
             s.RowsSelectOptions->LoadRowsType = QStringLiteral("All");
             s.MiscOptions->ErrorsToAllow = 3;
             s.MiscOptions->LogFile = chosenLog;
         },
         {},
         {{QStringLiteral("select \"Id\", \"Customer\", \"Ordered\", \"Amount\" from \"FERRYTEST\".\"WZ_SAVED_KEYED\" order by \"Id\""), {QStringLiteral("select [Id], [Customer], [Ordered], null from [WzOrders] order by [Id]")}}}},
        {"query to table: a typed query, part of the rows",
         QStringLiteral("QueryToTable"),
         QStringLiteral("query.ulq"),
         {{QStringLiteral("WZ_SAVED_QUERY"), OrdersColumns}},
         [&](TConvertWizard &w) {
             QTest::keyClicks(Find<TSqlEditor>(w, QStringLiteral("edtSql")), QStringLiteral("select * from [WzOrders] where [Id] > 2"));
             Click(w, QStringLiteral("btnGetFields"));
             Click(w, QStringLiteral("btnNext"));
             Choose(Find<QComboBox>(w, QStringLiteral("cbbDestTable")), QStringLiteral("WZ_SAVED_QUERY"));
             Click(w, QStringLiteral("btnNext"));
             Choose(Find<QComboBox>(w, QStringLiteral("cbbConvertRows")), QStringLiteral("Part"));
             Find<QSpinBox>(w, QStringLiteral("edtConvertRows"))->setValue(5);
             Find<QSpinBox>(w, QStringLiteral("edtSkipRows"))->setValue(2);
             Find<TFileNameEdit>(w, QStringLiteral("edtLogFile"))->SetFileName(chosenLog);
         },
         [&](TConvertSession &s) {
             dynamic_cast<TQuerySourceOptions &>(*s.SourceSetOptions->SourceOptions).SetSql(QStringLiteral("select * from [WzOrders] where [Id] > 2"));
             ChooseDest(s, QStringLiteral("WZ_SAVED_QUERY"), QStringLiteral("Append"));
             MapColumns(s, {{QStringLiteral("Id"), QString()},
                            {QStringLiteral("Customer"), QString()},
                            {QStringLiteral("Ordered"), QStringLiteral("YYYY-MM-DD HH24:MI:SS")},
                            {QStringLiteral("Amount"), QString()}});
             s.RowsSelectOptions->LoadRowsType = QStringLiteral("Part");
             s.RowsSelectOptions->LoadRows = 5;
             s.RowsSelectOptions->SkipRows = 2;
             s.MiscOptions->LogFile = chosenLog;
         },
         {},
         {{QStringLiteral("select \"Id\", \"Customer\", \"Ordered\", \"Amount\" from \"FERRYTEST\".\"WZ_SAVED_QUERY\" order by \"Id\""), {QStringLiteral("select [Id], [Customer], [Ordered], [Amount] from [WzOrders] where [Id] between 5 and 9 order by [Id]")}}}},
        {"similar tables to one table: two of three tables, replace",
         QStringLiteral("TableSetToTable"),
         QStringLiteral("similar.uls"),
         {{QStringLiteral("WZ_SAVED_ALL"), OrdersColumns}},
         [&](TConvertWizard &w) {
             auto *tables = Find<QTableWidget>(w, QStringLiteral("grdTableList"));
             tables->item(RowOf(tables, 1, QStringLiteral("WzNotes")), 0)->setCheckState(Qt::Unchecked);
             Click(w, QStringLiteral("btnNext"));
             Choose(Find<QComboBox>(w, QStringLiteral("cbbDestTable")), QStringLiteral("WZ_SAVED_ALL"));
             Choose(Find<QComboBox>(w, QStringLiteral("cbbLoadType")), QStringLiteral("Replace"));
             Click(w, QStringLiteral("btnNext"));
             Find<TFileNameEdit>(w, QStringLiteral("edtLogFile"))->SetFileName(chosenLog);
         },
         [&](TConvertSession &s) {
             ChooseItems(s, {QStringLiteral("WzOrders"), QStringLiteral("WzReturns")});
             ChooseDest(s, QStringLiteral("WZ_SAVED_ALL"), QStringLiteral("Replace"));
             MapColumns(s, {{QStringLiteral("Id"), QString()},
                            {QStringLiteral("Customer"), QString()},
                            {QStringLiteral("Ordered"), QStringLiteral("YYYY-MM-DD HH24:MI:SS")},
                            {QStringLiteral("Amount"), QString()}});
             s.RowsSelectOptions->LoadRowsType = QStringLiteral("All");
             s.MiscOptions->LogFile = chosenLog;
         },
         {},
         {{QStringLiteral("select \"Id\", \"Customer\", \"Ordered\", \"Amount\" from \"FERRYTEST\".\"WZ_SAVED_ALL\" order by \"Id\""), {QStringLiteral("select [Id], [Customer], [Ordered], [Amount] from [WzOrders] order by [Id]"),
          QStringLiteral("select [Id], [Customer], [Ordered], [Amount] from [WzReturns] order by [Id]")}}}},
        {"tables to tables: one existing table, one created, replace",
         QStringLiteral("TableSetToTableSet"),
         QStringLiteral("all.ula"),
         {{QStringLiteral("WZORDERS"), OrdersColumns}, {QStringLiteral("WZRETURNS"), QString()}, {QStringLiteral("WzReturns"), QString()}},
         [&](TConvertWizard &w) {
             auto *tables = Find<QTableWidget>(w, QStringLiteral("grdTableList"));
             tables->item(RowOf(tables, 1, QStringLiteral("WzNotes")), 0)->setCheckState(Qt::Unchecked);
             Click(w, QStringLiteral("btnNext"));
             Click(w, QStringLiteral("btnNext"));
             Click(w, QStringLiteral("btnNext"));
             Find<TFileNameEdit>(w, QStringLiteral("edtLogFile"))->SetFileName(chosenLog);
         },
         [&](TConvertSession &s) {
             ChooseItems(s, {QStringLiteral("WzOrders"), QStringLiteral("WzReturns")});
             auto &container = dynamic_cast<TSchemaContainOptions &>(*dynamic_cast<TNItemDestSetOptions &>(*s.DestSetOptions).ContainOptions);
             container.BatchOptions->LoadType = QStringLiteral("Replace");
             auto &map = dynamic_cast<TNToNItemMapOptions &>(*s.ItemMapOptions);
             map.Items = {{true, QStringLiteral("WzOrders"), QStringLiteral("WZORDERS")}, {true, QStringLiteral("WzReturns"), QStringLiteral("To Be Created")}};
             // The existing table's map as the item map page matches it.
             dynamic_cast<TTableItemMapDestColumnOptions &>(*map.DestColumnOptions)
                 .FieldsMaps.SetValue(QStringLiteral("WzOrders"),
                                      QStringLiteral("-1;Id;Id;;0|-1;Customer;Customer;;0|-1;Ordered;Ordered;YYYY-MM-DD HH24:MI:SS;0|-1;Amount;Amount;;0"));
             s.RowsSelectOptions->LoadRowsType = QStringLiteral("All");
             s.MiscOptions->LogFile = chosenLog;
         },
         [](TConvertSession &s) {
             // The grid names the table made for "To Be Created": the last table the run wrote.
             dynamic_cast<TNToNItemMapOptions &>(*s.ItemMapOptions).Items[1].Dest =
                 dynamic_cast<TTableDestOptions &>(*s.DestSetOptions->DestOptions).GetTable();
         },
         {{QStringLiteral("select \"Id\", \"Customer\", \"Ordered\", \"Amount\" from \"FERRYTEST\".\"WZORDERS\" order by \"Id\""),
           {QStringLiteral("select [Id], [Customer], [Ordered], [Amount] from [WzOrders] order by [Id]")}},
          {QStringLiteral("select * from \"FERRYTEST\".\"WzReturns\" order by 1"),
           {QStringLiteral("select [Id], [Customer], [Ordered], [Amount] from [WzReturns] order by [Id]")}}}},
    };
    for (const TSavedSessionCase &c : cases) {
        SCOPED_TRACE(c.Name);
        messages.Messages.clear();
        const auto resetTables = [&] {
            for (const auto &[table, columns] : c.Tables)
                if (columns.isEmpty())
                    RunSql(QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(table));
                else
                    Recreate(table, columns);
        };
        resetTables();
        auto wizard = NewWizard(c.ConvertType);
        c.Drive(*wizard);
        ASSERT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Summary")) << messages.Messages.join(QLatin1Char('\n')).toStdString();
        Click(*wizard, QStringLiteral("btnNext"));
        ASSERT_EQ(Page(*wizard)->windowTitle(), QStringLiteral("Convert"));
        const QString output = Find<QPlainTextEdit>(*wizard, QStringLiteral("memOutput"))->toPlainText();
        const auto checkRows = [&](const QString &log) {
            for (const auto &[destSql, sourceSql] : c.Rows) {
                QList<QStringList> expected;
                for (const QString &sql : sourceSql)
                    expected += Normal(ReadAccess(file, sql));
                EXPECT_EQ(Normal(ReadRows(Oracle(), destSql)), expected) << destSql.toStdString() << "\n" << log.toStdString();
            }
        };
        checkRows(output);
        ASSERT_TRUE(QFile::exists(chosenLog));
        EXPECT_TRUE(Bytes(chosenLog).endsWith("\n")) << "the log's last line is a whole line";

        const QString saved = folder + QLatin1Char('/') + c.FileName;
        SaveThroughDialog(saved);
        Click(*wizard, QStringLiteral("btnSaveConfig"));
        ASSERT_TRUE(QFile::exists(saved)) << messages.Messages.join(QLatin1Char('\n')).toStdString();
        Click(*wizard, QStringLiteral("btnClose"));
        EXPECT_TRUE(wizard->IsClosed());

        // The same choices on a session of the session layer, run as the wizard ran its session
        // (a run leaves a set on its last table and names the tables it created), then saved
        // the way the save dialog saves a new file.
        resetTables();
        auto session = SessionFactory().NewSession(TConvertTypeOptions::CreateByConvertType(c.ConvertType));
        c.Build(*session);
        {
            auto executor = SessionFactory().NewSessionExecutor();
            auto outputer = SessionFactory().NewLogOutputer(folder + QStringLiteral("/reference.log"));
            executor->SetSession(session.get());
            executor->SetOutputer(outputer.get());
            EXPECT_TRUE(executor->Execute());
        }
        if (c.AfterRun)
            c.AfterRun(*session);
        QString reference = folder + QStringLiteral("/reference.") + QFileInfo(saved).suffix();
        QFile::remove(reference);
        QString problem;
        ASSERT_TRUE(CheckSessionFileName(reference, session->FileExt, problem)) << problem.toStdString();
        session->SaveToFile(reference);
        EXPECT_EQ(QString::fromUtf8(Bytes(saved)), QString::fromUtf8(Bytes(reference)));

        // The file as the wizard left it, run by the program with nothing but the logons added
        // on its command line.
        resetTables();
        const QByteArray before = Bytes(saved);
        const auto [exitCode, log] = RunProgram(saved);
        EXPECT_EQ(exitCode, 0) << log.toStdString();
        EXPECT_EQ(Bytes(saved), before) << "the run leaves the session file as it was";
        checkRows(log);
        EXPECT_TRUE(messages.Messages.isEmpty()) << messages.Messages.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
