#include "app/DBConvertApp.h"

#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/TextUtil.h"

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
    // The convert object factories bound to both connections come here once their classes exist.
    TDBObjectFactory::SetProcessFactories(GetSourceDBObjectFactory(), GetDestDBObjectFactory());
}

void TDBConvertApp::FreeObjects()
{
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

void TDBConvertApp::GetDBInfo(const TDBObjectFactory *factory, QString &text) const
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
