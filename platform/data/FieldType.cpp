#include "platform/data/FieldType.h"

#include <array>

namespace {

struct FieldTypeEntry {
    TFieldType Type;
    const char *Name;
};

constexpr std::array<FieldTypeEntry, 33> kFieldTypes{{
    {TFieldType::ftUnknown, "ftUnknown"},
    {TFieldType::ftString, "ftString"},
    {TFieldType::ftSmallint, "ftSmallint"},
    {TFieldType::ftInteger, "ftInteger"},
    {TFieldType::ftWord, "ftWord"},
    {TFieldType::ftBoolean, "ftBoolean"},
    {TFieldType::ftFloat, "ftFloat"},
    {TFieldType::ftCurrency, "ftCurrency"},
    {TFieldType::ftBCD, "ftBCD"},
    {TFieldType::ftDate, "ftDate"},
    {TFieldType::ftTime, "ftTime"},
    {TFieldType::ftDateTime, "ftDateTime"},
    {TFieldType::ftBytes, "ftBytes"},
    {TFieldType::ftVarBytes, "ftVarBytes"},
    {TFieldType::ftAutoInc, "ftAutoInc"},
    {TFieldType::ftBlob, "ftBlob"},
    {TFieldType::ftMemo, "ftMemo"},
    {TFieldType::ftGraphic, "ftGraphic"},
    {TFieldType::ftFmtMemo, "ftFmtMemo"},
    {TFieldType::ftFixedChar, "ftFixedChar"},
    {TFieldType::ftWideString, "ftWideString"},
    {TFieldType::ftLargeint, "ftLargeint"},
    {TFieldType::ftGuid, "ftGuid"},
    {TFieldType::ftTimeStamp, "ftTimeStamp"},
    {TFieldType::ftFMTBcd, "ftFMTBcd"},
    {TFieldType::ftFixedWideChar, "ftFixedWideChar"},
    {TFieldType::ftWideMemo, "ftWideMemo"},
    {TFieldType::ftTimeStampOffset, "ftTimeStampOffset"},
    {TFieldType::ftOraBlob, "ftOraBlob"},
    {TFieldType::ftOraClob, "ftOraClob"},
    {TFieldType::ftShortint, "ftShortint"},
    {TFieldType::ftSingle, "ftSingle"},
    {TFieldType::ftCursor, "ftCursor"},
}};

} // namespace

QString FieldTypeName(TFieldType type)
{
    for (const FieldTypeEntry &entry : kFieldTypes)
        if (entry.Type == type)
            return QString::fromLatin1(entry.Name);
    return QStringLiteral("ftUnknown");
}

TFieldType FieldTypeFromName(const QString &name)
{
    for (const FieldTypeEntry &entry : kFieldTypes)
        if (name.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0)
            return entry.Type;
    return TFieldType::ftUnknown;
}

bool IsTextLobFieldType(TFieldType type)
{
    return type == TFieldType::ftMemo || type == TFieldType::ftFmtMemo || type == TFieldType::ftWideMemo
        || type == TFieldType::ftOraClob;
}

bool IsBinaryLobFieldType(TFieldType type)
{
    return type == TFieldType::ftBlob || type == TFieldType::ftGraphic || type == TFieldType::ftOraBlob;
}

bool IsBytesFieldType(TFieldType type)
{
    return type == TFieldType::ftBytes || type == TFieldType::ftVarBytes;
}

bool IsIntegerFieldType(TFieldType type)
{
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
    case TFieldType::ftShortint:
        return true;
    default:
        return false;
    }
}

bool IsFractionFieldType(TFieldType type)
{
    switch (type) {
    case TFieldType::ftFloat:
    case TFieldType::ftSingle:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        return true;
    default:
        return false;
    }
}

bool IsDateTimeFieldType(TFieldType type)
{
    switch (type) {
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
    case TFieldType::ftTimeStampOffset:
        return true;
    default:
        return false;
    }
}

bool IsWideFieldType(TFieldType type)
{
    return type == TFieldType::ftWideString || type == TFieldType::ftWideMemo || type == TFieldType::ftFixedWideChar;
}
