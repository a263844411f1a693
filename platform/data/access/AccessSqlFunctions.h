#pragma once

#include "platform/data/Value.h"

#include <QString>

struct sqlite3;

// Dates travel through SQLite as Access keeps them: days since 1899-12-30 with the time as the
// fraction (a negative day keeps a positive time), so that date arithmetic and comparisons work
// on the numbers as they do in Access.

//! Days of a time stamp in that form (to the second).
double StampToAccessDays(const TTimeStamp &stamp);
//! Reads a date as Access does in #…# literals and text compared with dates: yyyy-mm-dd or
//! m/d/yyyy, optionally followed by a time h:nn[:ss] [AM|PM]; or a time alone.
bool ParseAccessDateText(const QString &text, double &days);
//! Access LIKE: "*" or "%" any run, "?" or "_" one character, "#" one digit, [abc], [a-z] and
//! [!a-z] one character of (not of) a set; case ignored.
bool AccessLike(const QString &value, const QString &pattern);

//! Adds the functions, aggregates and the text collation ("acc_text") the translated SQL uses.
void RegisterAccessSqlFunctions(sqlite3 *db);
