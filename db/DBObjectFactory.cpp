#include "db/DBObjectFactory.h"

#include "db/DBDictionary.h"
#include "db/DBHelper.h"
#include "db/DBKind.h"
#include "db/DBLogon.h"
#include "db/DBLogonOption.h"
#include "db/SqlExecutor.h"
#include "db/TableCreator.h"
#include "platform/RttiUtil.h"
#include "platform/data/Connection.h"

std::unique_ptr<TConnection> TDBObjectFactory::CreateConnection(const QString &kind)
{
    auto connection = std::make_unique<TConnection>();
    connection->LoginPrompt = false;
    connection->ProviderName = ProviderNameOfKind(NormalizeDBKind(kind));
    return connection;
}

std::unique_ptr<TDBHelper> TDBObjectFactory::CreateDBHelper(const QString &kind)
{
    return TRttiUtil::CreateAs<TDBHelper>(TRttiUtil::QualifiedName(NormalizeDBKind(kind), QStringLiteral("DBHelper")));
}

std::unique_ptr<TDBLogonOption> TDBObjectFactory::CreateLogonOption(const QString &kind)
{
    return TRttiUtil::CreateAs<TDBLogonOption>(TRttiUtil::QualifiedName(NormalizeDBKind(kind), QStringLiteral("DBLogonOption")));
}

std::unique_ptr<TDBLogon> TDBObjectFactory::CreateLogon(const QString &kind)
{
    return std::make_unique<TDBLogon>(kind);
}

std::unique_ptr<TTableCreator> TDBObjectFactory::CreateTableCreator(const QString &kind)
{
    return TRttiUtil::CreateAs<TTableCreator>(TRttiUtil::QualifiedName(NormalizeDBKind(kind), QStringLiteral("TableCreator")));
}

std::unique_ptr<TDBDictionary> TDBObjectFactory::CreateDictionary(TConnection &connection)
{
    auto dictionary = TRttiUtil::CreateAs<TDBDictionary>(
        TRttiUtil::QualifiedName(NormalizeDBKind(connection.ProviderName), QStringLiteral("DBDictionary")));
    dictionary->SetConnection(&connection);
    return dictionary;
}

std::unique_ptr<TUniSqlExecutor> TDBObjectFactory::CreateSqlExecutor(TConnection &connection)
{
    auto executor = std::make_unique<TUniSqlExecutor>();
    executor->SetConnection(&connection);
    return executor;
}

TSqlExecutor &TDBObjectFactory::GetSqlExecutor() const
{
    return *SqlExecutor;
}

TDBObjectFactory::TDBObjectFactory(const QString &kind) : DBType(kind)
{
    Logon = CreateLogon(kind);
    Dictionary = CreateDictionary(GetConnection());
    SqlExecutor = CreateSqlExecutor(GetConnection());
}

TDBObjectFactory::~TDBObjectFactory()
{
    SqlExecutor.reset();
    Dictionary.reset();
    Logon.reset();
}

TConnection &TDBObjectFactory::GetConnection() const
{
    return Logon->Connection();
}

namespace {

TDBObjectFactory *gSource = nullptr;
TDBObjectFactory *gDest = nullptr;

} // namespace

TDBObjectFactory *TDBObjectFactory::Source()
{
    return gSource;
}

TDBObjectFactory *TDBObjectFactory::Dest()
{
    return gDest;
}

void TDBObjectFactory::SetProcessFactories(TDBObjectFactory *source, TDBObjectFactory *dest)
{
    gSource = source;
    gDest = dest;
}

TRunCatalogueScope::TRunCatalogueScope()
{
    if (gSource)
        source_.emplace(gSource->GetDictionary());
    if (gDest)
        dest_.emplace(gDest->GetDictionary());
}

TRunCatalogueScope::~TRunCatalogueScope() = default;
