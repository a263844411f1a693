#include "platform/data/odbc/OdbcSession.h"

#include "platform/Error.h"

struct TOdbcSession::Handles {};

TOdbcSession::TOdbcSession() = default;
TOdbcSession::~TOdbcSession() = default;

void TOdbcSession::Connect(const TConnection &)
{
    throw Error(QStringLiteral("The Oracle provider is not available yet"));
}
void TOdbcSession::Disconnect() {}
void TOdbcSession::StartTransaction() {}
void TOdbcSession::Commit() {}
void TOdbcSession::Rollback() {}
QString TOdbcSession::ServerVersion() { return {}; }
std::unique_ptr<TProviderStatement> TOdbcSession::CreateStatement(const QString &)
{
    throw Error(QStringLiteral("The Oracle provider is not available yet"));
}
std::unique_ptr<TProviderCursor> TOdbcSession::OpenMetaData(const QString &, const QMap<QString, QString> &)
{
    throw Error(QStringLiteral("The Oracle provider is not available yet"));
}
