#pragma once

#include <QString>
#include <cstdint>

//! The field types a query reports for its result columns and that parameters are bound as.
enum class TFieldType : std::uint8_t {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftGuid,
    ftTimeStamp,
    ftFMTBcd,
    ftFixedWideChar,
    ftWideMemo,
    ftTimeStampOffset,
    ftOraBlob,
    ftOraClob,
    ftShortint,
    ftSingle,
    ftCursor,
};

//! The enumeration name of a field type ("ftString").
QString FieldTypeName(TFieldType type);
//! The field type of an enumeration name; ftUnknown when the name is not one.
TFieldType FieldTypeFromName(const QString &name);

//! Text kinds whose values may be longer than a row (memo and CLOB kinds).
bool IsTextLobFieldType(TFieldType type);
//! Binary kinds whose values may be longer than a row (blob kinds).
bool IsBinaryLobFieldType(TFieldType type);
//! Fixed or variable binary values that are read whole with the row.
bool IsBytesFieldType(TFieldType type);
//! Whole-number kinds.
bool IsIntegerFieldType(TFieldType type);
//! Decimal and floating kinds (not whole numbers).
bool IsFractionFieldType(TFieldType type);
//! Date, time and timestamp kinds.
bool IsDateTimeFieldType(TFieldType type);
//! Kinds whose text is held as UTF-16 on the server side (wide strings and wide memos).
bool IsWideFieldType(TFieldType type);
