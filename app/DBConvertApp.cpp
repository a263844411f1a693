#include "app/DBConvertApp.h"

#include "platform/Error.h"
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

void TDBConvertApp::CreateObjects()
{
    InitSourceDBType();
    InitDestDBType();
    // The database object factories of both sides and the convert object factories bound
    // to their connections are created here, in that order, once their classes exist.
}

void TDBConvertApp::FreeObjects()
{
}

void TDBConvertApp::GetSystemInfo(QString &text) const
{
    TConvertApp::GetSystemInfo(text);
}

void TDBConvertApp::GetSourceDBInfo(QString &text) const
{
    text.clear();
}

void TDBConvertApp::GetDestDBInfo(QString &text) const
{
    text.clear();
}
