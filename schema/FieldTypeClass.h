#pragma once

#include "platform/data/FieldType.h"

#include <QString>

//! ftDate, ftTime, ftDateTime, ftTimeStamp, ftTimeStampOffset.
bool IsDateTimeType(TFieldType type);
//! ftVarBytes, ftBlob, ftGraphic, ftOraBlob.
bool IsBinaryLobType(TFieldType type);
//! ftMemo, ftFmtMemo, ftOraClob, ftWideMemo.
bool IsTextLobType(TFieldType type);
//! A binary or a text large object.
bool IsLobType(TFieldType type);
//! The whole and decimal number kinds that a number column takes as they are.
bool IsNumericType(TFieldType type);
//! A database type text with a size that names a varchar kind ("varchar2(50)", "nvarchar(10)").
bool IsVarcharType(const QString &dbType);
