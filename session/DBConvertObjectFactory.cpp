#include "session/DBConvertObjectFactory.h"

#include "engine/DBReader.h"
#include "engine/DBWriter.h"
#include "parsing/DateFormatParser.h"
#include "platform/Error.h"
#include "platform/RttiUtil.h"
#include "platform/data/Connection.h"

namespace {

TDBConvertObjectFactory *&SourceFactory()
{
    static TDBConvertObjectFactory *factory = nullptr;
    return factory;
}

TDBConvertObjectFactory *&DestFactory()
{
    static TDBConvertObjectFactory *factory = nullptr;
    return factory;
}

} // namespace

QString TDBConvertObjectFactory::GetDBType() const
{
    if (!Connection)
        throw Error(QStringLiteral("TDBConvertObjectFactory: no connection."));
    const QString provider = Connection->ProviderName;
    static const char *const kinds[][2] = {
        {"postgres", "Postgres"}, {"sql server", "MsSql"}, {"mysql", "Mysql"}, {"sqlite", "Sqlite"}, {"dbf", "DBF"}};
    for (const auto &kind : kinds)
        if (provider.contains(QLatin1String(kind[0]), Qt::CaseInsensitive))
            return QString::fromLatin1(kind[1]);
    return provider;
}

std::unique_ptr<TUniDBReader> TDBConvertObjectFactory::NewReader() const
{
    auto reader = std::make_unique<TUniDBReader>();
    reader->SetConnection(Connection);
    reader->SetFetchRows(TDBReadSettings::ReadBufferRows());
    return reader;
}

std::unique_ptr<TUniDBWriter> TDBConvertObjectFactory::NewWriter() const
{
    const QString kind = GetDBType();
    auto writer = TRttiUtil::CreateAs<TUniDBWriter>(QStringLiteral("U") + kind + QStringLiteral("Writer.T") + kind + QStringLiteral("Writer"));
    writer->SetConnection(Connection);
    return writer;
}

std::unique_ptr<TDateFormatParser> TDBConvertObjectFactory::NewDateFormatParser(const QString &kind)
{
    return TRttiUtil::CreateAs<TDateFormatParser>(QStringLiteral("U") + kind + QStringLiteral("DateFormatParser.T") + kind + QStringLiteral("DateFormatParser"));
}

TDBConvertObjectFactory *TDBConvertObjectFactory::Source()
{
    return SourceFactory();
}

TDBConvertObjectFactory *TDBConvertObjectFactory::Dest()
{
    return DestFactory();
}

void TDBConvertObjectFactory::SetProcessFactories(TDBConvertObjectFactory *source, TDBConvertObjectFactory *dest)
{
    SourceFactory() = source;
    DestFactory() = dest;
}
