#include "WizardSupport.h"

#include "app/Ferrymark.h"
#include "session/ConvertTypeOptions.h"
#include "session/SessionManager.h"
#include "ui/widgets/FileNameEdit.h"
#include "ui/wizard/pages/SaveSessionDlg.h"
#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "engine/DBReader.h"
#include "platform/ProcessFlags.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetTableWriter.h"
#include "ui/wizard/ConvertWizard.h"
#include "ui/wizard/WizardMessages.h"
#include "ui/wizard/WizardParts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

void LogOn(const QString &accessFile)
{
    static bool started = false;
    if (!started) {
        started = true;
        TProcessFlags::IsGUI = true;
        InitializeModules();
        TFerrymark::GetInstance();
        InstallWizardWindows();
    }
    TConnection &source = TDBObjectFactory::Source()->GetConnection();
    if (source.Connected() && source.Database != accessFile)
        source.Disconnect();
    if (!source.Connected()) {
        source.Database = accessFile;
        source.Connect();
    }
    TConnection &dest = TDBObjectFactory::Dest()->GetConnection();
    if (!dest.Connected()) {
        dest.Server = QStringLiteral("ORATEST");
        dest.Username = QStringLiteral("FERRYTEST");
        dest.Password = QStringLiteral("ferrytest");
        try {
            dest.Connect();
        } catch (const std::exception &e) {
            ADD_FAILURE() << "cannot reach the test server (start it with scripts/oracle-testdb start): " << e.what();
        }
    }
}

TConnection &Oracle()
{
    return TDBObjectFactory::Dest()->GetConnection();
}

void RunSql(const QString &sql)
{
    TQuery q(&Oracle());
    q.SetSQL(sql);
    q.Execute();
}

void Recreate(const QString &table, const QString &columns)
{
    RunSql(QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(table));
    RunSql(QStringLiteral("create table \"FERRYTEST\".\"%1\" (%2)").arg(table, columns));
}

int CountRows(const QString &table)
{
    TQuery q(&Oracle());
    q.SetSQL(QStringLiteral("select count(*) from \"FERRYTEST\".\"%1\"").arg(table));
    q.Open();
    return q.Fields()[0].AsInteger();
}

namespace {

QString ValueText(const TField &field)
{
    if (field.IsNull())
        return {};
    if (IsDateTimeFieldType(field.DataType()))
        return IsoDateTimeText(field.Value(), field.DataType() == TFieldType::ftDate ? TFieldType::ftDateTime : field.DataType());
    return field.AsString();
}

} // namespace

QList<QStringList> ReadRows(TConnection &connection, const QString &sql)
{
    TQuery q(&connection);
    q.SetSQL(sql);
    q.Open();
    QList<QStringList> rows;
    for (; !q.Eof(); q.Next()) {
        QStringList row;
        for (int i = 0; i < q.FieldCount(); ++i)
            row << ValueText(q.Fields()[i]);
        rows << row;
    }
    return rows;
}

QString FreshFolder(const QString &name)
{
    const QString path = qEnvironmentVariable("FERRYMARK_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/wizard-tests/") + name;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

namespace {

void WriteOrders(TJetDatabase &db, const QString &name, int rows, int offset)
{
    TJetTableDef def;
    def.Name = name;
    TJetColumn id;
    id.Name = QStringLiteral("Id");
    id.Type = TJetColumnType::LongInteger;
    TJetColumn customer;
    customer.Name = QStringLiteral("Customer");
    customer.Type = TJetColumnType::Text;
    customer.Size = 40;
    TJetColumn ordered;
    ordered.Name = QStringLiteral("Ordered");
    ordered.Type = TJetColumnType::DateTime;
    TJetColumn amount;
    amount.Name = QStringLiteral("Amount");
    amount.Type = TJetColumnType::Double;
    def.Columns = {id, customer, ordered, amount};
    TJetTableWriter &writer = db.CreateTable(def);
    const QDateTime start(QDate(2024, 1, 31), QTime(8, 15, 0));
    for (int r = 1; r <= rows; ++r) {
        const int n = r + offset;
        writer.AddRow({int64_t(n), QStringLiteral("Customer %1").arg(n), start.addSecs(qint64(n) * 3671), double(n) * 1.25});
    }
    writer.Finish();
}

} // namespace

QString MakeOrdersFile(const QString &folder, int rows, bool more)
{
    const QString file = FreshFolder(folder) + QStringLiteral("/orders.mdb");
    TJetDatabase db(file, TJetFormat::Jet4);
    WriteOrders(db, QStringLiteral("WzOrders"), rows, 0);
    if (more) {
        WriteOrders(db, QStringLiteral("WzReturns"), 7, 1000);
        WriteOrders(db, QStringLiteral("WzNotes"), 3, 2000);
    }
    return file;
}

QList<QStringList> ReadAccess(const QString &file, const QString &sql)
{
    TConnection access;
    access.ProviderName = QStringLiteral("Access");
    access.Database = file;
    access.Connect();
    return ReadRows(access, sql);
}

TMessageCatcher::TMessageCatcher()
{
    TWizardMessages::OnMessage = [this](const QString &, const QString &text) { Messages << text; };
    TWizardMessages::OnQuestion = [this](const QString &text) {
        Questions << text;
        return Answer;
    };
}

TMessageCatcher::~TMessageCatcher()
{
    TWizardMessages::OnMessage = nullptr;
    TWizardMessages::OnQuestion = nullptr;
}

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

std::unique_ptr<TConvertWizard> NewWizard(const QString &convertType)
{
    auto wizard = TConvertWizard::Create(TConvertTypeOptions::CreateByConvertType(convertType));
    wizard->Start();
    Settle();
    return wizard;
}

void SaveThroughDialog(const QString &fileName)
{
    TConvertApp::GetInstance()->SessionManager->ChooseFile = [fileName](TSessionSaveRequest &request) {
        TSaveSessionDlg dialog;
        dialog.SetRequest(request);
        dialog.edtFileName->Edit()->setText(fileName);
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        if (dialog.result() != QDialog::Accepted)
            return false;
        request.FileName = dialog.FileName();
        return true;
    };
}

QWidget *Page(TConvertWizard &wizard)
{
    QWidget *page = wizard.CurrentDialog();
    if (!page)
        ADD_FAILURE() << "the wizard shows no dialog";
    return page;
}

void Choose(QWidget *comboBox, const QString &text)
{
    auto *list = qobject_cast<QComboBox *>(comboBox);
    ASSERT_NE(list, nullptr);
    const int index = list->findText(text, Qt::MatchFixedString);
    ASSERT_GE(index, 0) << text.toStdString();
    list->setCurrentIndex(index);
    emit list->activated(index);
    Settle();
}

void Click(TConvertWizard &wizard, const QString &name)
{
    auto *button = Find<QAbstractButton>(wizard, name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    ASSERT_TRUE(button->isEnabled()) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
}

QString Normal(const QString &text)
{
    bool number = false;
    const double value = text.toDouble(&number);
    if (number)
        return QString::number(value, 'g', 15);
    QDateTime when = QDateTime::fromString(text.left(19), Qt::ISODate);
    if (!when.isValid())
        when = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (when.isValid())
        return when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return text;
}

QList<QStringList> Normal(const QList<QStringList> &rows)
{
    QList<QStringList> out;
    for (const QStringList &row : rows) {
        QStringList values;
        for (const QString &value : row)
            values << Normal(value);
        out << values;
    }
    return out;
}
