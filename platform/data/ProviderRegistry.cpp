#include "platform/Error.h"
#include "platform/data/Provider.h"
#include "platform/data/access/AccessSession.h"
#include "platform/data/odbc/OdbcSession.h"

std::unique_ptr<TProviderSession> CreateProviderSession(const QString &providerName)
{
    const QString name = providerName.trimmed();
    if (name.compare(QLatin1String("Access"), Qt::CaseInsensitive) == 0)
        return std::make_unique<TAccessSession>();
    if (name.compare(QLatin1String("Oracle"), Qt::CaseInsensitive) == 0)
        return std::make_unique<TOdbcSession>();
    throw Error(QStringLiteral("Unknown data provider: \"%1\" (this build has \"Access\" and \"Oracle\")").arg(providerName));
}
