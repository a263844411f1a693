#include "WorkspaceSupport.h"

#include <QTest>

#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "db/SqlExecutor.h"
#include "db/access/AccessDBLogonOption.h"
#include "db/oracle/OracleDBLogonOption.h"
#include "engine/EngineClassInit.h"
#include "platform/Error.h"
#include "platform/SettingsStore.h"
#include "platform/data/Connection.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetSampleTable.h"
#include "ui/main/MainForm.h"
#include "ui/main/logon/DBLogonForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

void WorkspaceTest::SetUp()
{
    RegisterEngineClasses();
    RegisterLogonForms();
    TSettingsStore::SetCurrent(std::make_unique<TFileSettingsStore>(dir.filePath(QStringLiteral("registry.ini"))));
    source = std::make_unique<TDBObjectFactory>(QStringLiteral("Access"));
    dest = std::make_unique<TDBObjectFactory>(QStringLiteral("Oracle"));
    TDBObjectFactory::SetProcessFactories(source.get(), dest.get());
}

void WorkspaceTest::TearDown()
{
    window.reset();
    TDBObjectFactory::SetProcessFactories(nullptr, nullptr);
    dest.reset();
    source.reset();
    EXPECT_TRUE(driver.Unexpected.isEmpty()) << driver.Unexpected.join(QStringLiteral(" | ")).toStdString();
    TSettingsStore::SetCurrent(nullptr);
}

QString WorkspaceTest::MakeAccessFile(const QString &name)
{
    const QString path = dir.filePath(name);
    TJetDatabase database(path, TJetDatabase::FormatForPath(path));
    jet::sample::WriteSampleTable(database, QStringLiteral("Order Details"), 25);
    jet::sample::WriteSampleTable(database, QStringLiteral("Customers"), 10);
    database.Close();
    return path;
}

void WorkspaceTest::ConnectBoth(const QString &accessFile)
{
    auto &access = static_cast<TAccessDBLogonOption &>(source->GetLogon().LogonOption());
    access.Database = accessFile;
    access.UseUnicode = QStringLiteral("True");
    source->GetLogon().Connect(QStringLiteral("Source"));
    auto &oracle = static_cast<TOracleDBLogonOption &>(dest->GetLogon().LogonOption());
    oracle.Protocol = QStringLiteral("OCI Connect");
    oracle.Database = QStringLiteral("ORATEST");
    oracle.Username = QStringLiteral("FERRYTEST");
    oracle.Password = QStringLiteral("ferrytest");
    oracle.UseUnicode = QStringLiteral("True");
    dest->GetLogon().Connect(QStringLiteral("Dest"));
}

TMainForm &WorkspaceTest::LoggedOnWindow(const QString &accessFile)
{
    ConnectBoth(accessFile.isEmpty() ? MakeAccessFile(QStringLiteral("shop.mdb")) : accessFile);
    window = std::make_unique<TMainForm>(source.get(), dest.get());
    window->show();
    WaitFor([this] { return window->LoggedOn(); });
    return *window;
}

QString WorkspaceTest::SamplesDir()
{
    const QByteArray source = qgetenv("FERRYMARK_SOURCE_DIR");
    const QString root = source.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(source);
    const QString dir = QDir(root + QStringLiteral("/../shared/access-samples")).absolutePath();
    return QDir(dir).exists() ? dir : QString();
}

QString WorkspaceTest::RunOnServer(const QString &sql)
{
    try {
        dest->GetSqlExecutor().Execute(sql);
    } catch (const Error &e) {
        return e.Message();
    }
    return {};
}

void WorkspaceTest::Pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool WorkspaceTest::WaitFor(const std::function<bool()> &condition, int ms)
{
    return QTest::qWaitFor(condition, ms);
}
