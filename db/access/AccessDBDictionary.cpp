#include "db/access/AccessDBDictionary.h"

#include "platform/Log.h"
#include "platform/data/MetaData.h"

void TAccessDBDictionary::GetConstraints(const QString &schema, const QString &table, TTableInfo &info)
{
    TLogger &log = TLog::GetLogger();
    log.Info(QStringLiteral("TAccessDBDictionary.GetConstraints: ") + schema + QLatin1Char('.') + table);
    for (const QString &field : info.FieldNames) {
        if (field.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) {
            info.PrimaryKeys.SetBool(field, true);
            log.Info(QStringLiteral("TAccessDBDictionary.GetConstraints: guess pk is id column."));
            return;
        }
    }
    std::unique_ptr<TMetaData> special = OpenMetaData(QStringLiteral("SpecialColumns"), schema, table);
    bool first = true;
    int lowest = 0;
    for (; !special->Eof(); special->Next()) {
        const int position = special->FieldByName(QStringLiteral("COLUMN_POSITION")).AsInteger();
        if (first || position < lowest) {
            info.PrimaryKeys.SetBool(special->FieldByName(QStringLiteral("COLUMN_NAME")).AsString(), true);
            lowest = position;
        }
        first = false;
    }
}
