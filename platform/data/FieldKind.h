#pragma once
// Which field types are numbers, dates, text and binary: the one rule every layer asks. The
// narrow kinds (whole and fractional numbers, dates, bytes, blobs, memos, wide text) are
// declared with the enumeration in FieldType.h; the broad ones here are made of them. A Yes/No
// (ftBoolean) is none of them: whoever computes with it as a number (Access SQL) says so itself.

#include "platform/data/FieldType.h"

//! Whole and fractional number kinds.
bool IsNumberFieldType(TFieldType type);
//! Every text kind: fixed, variable and wide strings and the memo and CLOB kinds.
bool IsTextFieldType(TFieldType type);
//! Every binary kind: bytes read with the row and blobs.
bool IsBinaryFieldType(TFieldType type);
