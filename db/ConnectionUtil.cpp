#include "db/ConnectionUtil.h"

#include "platform/data/Connection.h"

QString GetConnectionDescription(const TConnection &connection)
{
    QString text;
    if (!connection.Username.isEmpty())
        text += connection.Username + QLatin1Char('@');
    if (!connection.Server.isEmpty())
        text += connection.Server + QLatin1Char(':');
    if (connection.Port > 0)
        text += QString::number(connection.Port) + QLatin1Char(':');
    text += connection.Database;
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

void ReopenAfterScript(TConnection &connection)
{
    if (connection.ProviderName.compare(QLatin1String("DBF"), Qt::CaseInsensitive) != 0)
        return;
    connection.Disconnect();
    connection.Connect();
}
