#include "schema/FieldTypeClass.h"

using enum TFieldType;

bool IsDateTimeType(TFieldType type)
{
    return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp || type == ftTimeStampOffset;
}

bool IsBinaryLobType(TFieldType type)
{
    return type == ftVarBytes || type == ftBlob || type == ftGraphic || type == ftOraBlob;
}

bool IsTextLobType(TFieldType type)
{
    return type == ftMemo || type == ftFmtMemo || type == ftOraClob || type == ftWideMemo;
}

bool IsLobType(TFieldType type)
{
    return IsBinaryLobType(type) || IsTextLobType(type);
}

bool IsNumericType(TFieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
    case ftShortint:
        return true;
    default:
        return false;
    }
}

bool IsVarcharType(const QString &dbType)
{
    return dbType.contains(QLatin1String("varchar")) && dbType.contains(QLatin1Char('(')) && dbType.contains(QLatin1Char(')'));
}
