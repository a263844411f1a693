#include "app/DBConvertApp.h"

#include "app/DBConvertCmdLineProcessor.h"
#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/TextUtil.h"
#include "session/DBConvertObjectFactory.h"
#include "session/SessionObjectFactory.h"

#include <unistd.h>

TDBConvertApp *TDBConvertApp::GetInstance()
{
    TApp *app = nullptr;
    try {
        app = TApp::GetInstance();
    } catch (const Error &) {
    }
    auto *dbApp = dynamic_cast<TDBConvertApp *>(app);
    if (!dbApp)
        throw Error(QStringLiteral("TDBConvertApp not create."));
    return dbApp;
}

void TDBConvertApp::InitSourceDBType()
{
    SourceDBType = NormalizeDBType(QStringLiteral("Access"));
}

void TDBConvertApp::InitDestDBType()
{
    DestDBType = NormalizeDBType(QStringLiteral("Oracle"));
}

TDBConvertApp::TDBConvertApp() = default;

TDBConvertApp::~TDBConvertApp() = default;

TDBObjectFactory *TDBConvertApp::GetDestDBObjectFactory() const
{
    return IsSameDB() ? SourceDBObjectFactory.get() : DestDBObjectFactory.get();
}

void TDBConvertApp::CreateObjects()
{
    InitSourceDBType();
    InitDestDBType();
    if (!SourceDBType.isEmpty())
        SourceDBObjectFactory = std::make_unique<TDBObjectFactory>(SourceDBType);
    if (!IsSameDB() && !DestDBType.isEmpty())
        DestDBObjectFactory = std::make_unique<TDBObjectFactory>(DestDBType);
    TDBObjectFactory::SetProcessFactories(GetSourceDBObjectFactory(), GetDestDBObjectFactory());
    if (TDBObjectFactory *source = GetSourceDBObjectFactory())
        SourceConvertObjectFactory = std::make_unique<TDBConvertObjectFactory>(&source->GetConnection());
    if (TDBObjectFactory *dest = GetDestDBObjectFactory())
        DestConvertObjectFactory = std::make_unique<TDBConvertObjectFactory>(&dest->GetConnection());
    TDBConvertObjectFactory::SetProcessFactories(SourceConvertObjectFactory.get(), DestConvertObjectFactory.get());
}

void TDBConvertApp::FreeObjects()
{
    TDBConvertObjectFactory::SetProcessFactories(nullptr, nullptr);
    SourceConvertObjectFactory.reset();
    DestConvertObjectFactory.reset();
    TDBObjectFactory::SetProcessFactories(nullptr, nullptr);
    SourceDBObjectFactory.reset();
    DestDBObjectFactory.reset();
}

void TDBConvertApp::GetSystemInfo(QString &text) const
{
    TConvertApp::GetSystemInfo(text);
    const TDBObjectFactory *source = GetSourceDBObjectFactory();
    const TDBObjectFactory *dest = GetDestDBObjectFactory();
    if (source && source->GetConnection().Connected())
        text += QStringLiteral("\r\nSource DB Version: ") + source->GetConnection().ServerVersion();
    if (dest && dest->GetConnection().Connected())
        text += QStringLiteral("\r\nDest DB Version: ") + dest->GetConnection().ServerVersion();
}

void TDBConvertApp::GetDBInfo(const TDBObjectFactory *factory, QString &text)
{
    text.clear();
    if (factory && factory->GetConnection().Connected())
        text = QStringLiteral("DB Type: ") + factory->GetDBType() + QStringLiteral("\r\nVersion: ") + factory->GetConnection().ServerVersion();
}

void TDBConvertApp::GetSourceDBInfo(QString &text) const
{
    GetDBInfo(GetSourceDBObjectFactory(), text);
}

void TDBConvertApp::GetDestDBInfo(QString &text) const
{
    GetDBInfo(GetDestDBObjectFactory(), text);
}

bool TDBConvertApp::RunCommandLine()
{
    TDBConvertCmdLineProcessor processor(Arguments());
    processor.SetSourceDBObjectFactory(GetSourceDBObjectFactory());
    processor.SetDestDBObjectFactory(GetDestDBObjectFactory());
    processor.SetSessionObjectFactory(dynamic_cast<TConvertSessionObjectFactory *>(TSessionObjectFactory::Current()));
    // A person watching a terminal sees each item's rows; a job's log file stays the same.
    processor.ShowProgress = isatty(STDERR_FILENO) == 1;
    const bool result = processor.Execute();
    ExitCode = processor.ExitCode;
    return result;
}

TDBLogonOption *TDBConvertApp::GetSourceLogonOption() const
{
    return GetSourceDBObjectFactory() ? &GetSourceDBObjectFactory()->GetLogon().LogonOption() : nullptr;
}

TDBLogonOption *TDBConvertApp::GetDestLogonOption() const
{
    return GetDestDBObjectFactory() ? &GetDestDBObjectFactory()->GetLogon().LogonOption() : nullptr;
}
