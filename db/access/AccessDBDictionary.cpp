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
    // The file lists the columns of its key in key order. Every column of that first key is
    // marked: a key of several columns cut down to its first column would refuse rows.
    std::unique_ptr<TMetaData> special = OpenMetaData(QStringLiteral("SpecialColumns"), schema, table);
    int last = 0;
    for (bool first = true; !special->Eof(); special->Next(), first = false) {
        const int position = special->FieldByName(QStringLiteral("COLUMN_POSITION")).AsInteger();
        if (!first && position <= last)
            break;
        info.PrimaryKeys.SetBool(special->FieldByName(QStringLiteral("COLUMN_NAME")).AsString(), true);
        last = position;
    }
}
