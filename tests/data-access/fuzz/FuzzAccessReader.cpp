// Any bytes as an Access file: opening it, listing its tables and reading every row of each
// must end with rows or an error, never with a crash, a hang or a sanitizer report.
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/MetaData.h"
#include "platform/data/Query.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString path = QDir::temp().filePath(QStringLiteral("ferrymark-fuzz-%1.mdb").arg(getpid()));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    try {
        TConnection access;
        access.ProviderName = QStringLiteral("Access");
        access.Database = path;
        access.Connect();
        QStringList tables;
        {
            TMetaData meta(&access);
            meta.MetaDataKind = QStringLiteral("Tables");
            meta.Open();
            for (; !meta.Eof(); meta.Next())
                tables << meta.FieldByName(QStringLiteral("TABLE_NAME")).AsString();
        }
        for (const QString &table : tables) {
            try {
                TQuery query(&access);
                query.SetSQL(QStringLiteral("select * from [") + table + QStringLiteral("]"));
                query.Open();
                for (int rows = 0; !query.Eof() && rows < 100000; ++rows) {
                    for (int i = 0; i < query.FieldCount(); ++i)
                        (void)query.Fields()[i].AsString();
                    query.Next();
                }
            } catch (const std::exception &) {
            }
        }
    } catch (const std::exception &) {
    }
    return 0;
}
