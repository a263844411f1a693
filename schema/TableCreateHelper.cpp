#include "schema/TableCreateHelper.h"

#include "platform/Log.h"

void TTableCreateHelper::MapFieldTypes(const TNameValueList &fieldTypeNames, const QString &destKind)
{
    TLogger &log = TLog::GetLogger();
    FieldTypeMap.SetDBType(destKind);
    log.Debug(QStringLiteral("Source DB Type: Query"));
    log.Debug(fieldTypeNames.Text());
    FieldTypes.Clear();
    for (int i = 0; i < fieldTypeNames.Count(); ++i)
        FieldTypes.SetValue(fieldTypeNames.Name(i), FieldTypeMap.GetFieldDBType(fieldTypeNames.ValueAt(i)));
    log.Debug(QStringLiteral("Dest DB Type: ") + destKind);
    log.Debug(FieldTypes.Text());
}
