#include "session/TableDateFormatMatcher.h"

#include "schema/TableStruct.h"

TDateFormatParser *TTableDateFormatMatcher::GetParser()
{
    return TableStruct ? &TableStruct->DateParser() : nullptr;
}

bool TTableDateFormatMatcher::IsDateField(const QString &name) const
{
    if (!TableStruct || !TableStruct->FieldTypes.contains(name))
        return false;
    return IsDateTimeFieldType(TableStruct->FieldTypes.value(name));
}
