#pragma once

#include <QString>

//! The text before the first occurrence of separator; empty when it does not occur.
QString LeftOf(const QString &text, const QString &separator);
//! The text after the first occurrence of separator; empty when it does not occur.
QString RightOf(const QString &text, const QString &separator);
//! Short kind words ("Ora", "Mdb", …) to the kind names used for class lookup.
QString NormalizeDBType(const QString &word);
//! The name of a kind as the user reads it ("MsSql" → "SQL Server").
QString DBTypeDisplayName(const QString &kind);
//! "-1" / "0", the boolean text of name=value lists and the settings store.
QString BoolToText(bool value);
//! ReadBoolText (a number or "true"/"false"), with the default for a text that is neither.
bool TextToBool(const QString &text, bool defaultValue = false);
//! Decimal text to an integer, or the default when the text is not a whole number.
int TextToInt(const QString &text, int defaultValue);
//! The text without the blanks and control characters at either end.
QString TrimControls(const QString &text);

//! The text with the value of every password-like attribute ("PWD=…", "Password=…",
//! "SSHPassword=…", braced or not) replaced by "***", for any text that is shown or logged.
QString MaskPasswords(const QString &text);
//! The text with every password-like attribute removed (with its ";"), for texts that are
//! stored, such as the name a logon is remembered by.
QString WithoutPasswords(const QString &text);
//! The value of the first password-like attribute of the text, empty when there is none.
QString PasswordIn(const QString &text);
