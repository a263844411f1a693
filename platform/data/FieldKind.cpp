#include "platform/data/FieldKind.h"

bool IsNumberFieldType(TFieldType type)
{
    return IsIntegerFieldType(type) || IsFractionFieldType(type);
}

bool IsTextFieldType(TFieldType type)
{
    switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString:
    case TFieldType::ftFixedWideChar:
        return true;
    default:
        return IsTextLobFieldType(type);
    }
}

bool IsBinaryFieldType(TFieldType type)
{
    return IsBytesFieldType(type) || IsBinaryLobFieldType(type);
}
