#pragma once

#include "platform/data/Value.h"

#include <QString>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

// Dates travel through SQLite as Access keeps them, as day numbers (platform/AccessDate.h), so
// that date arithmetic and comparisons work on the numbers as they do in Access.

//! The day number of a time stamp (to the millisecond).
double StampToAccessDays(const TTimeStamp &stamp);
//! Reads a date as Access does in #…# literals and text compared with dates: yyyy-mm-dd,
//! m/d/yyyy (d/m/yyyy when the first number cannot be a month), d-mmm-yyyy or mmm d, yyyy,
//! optionally followed by a time h:nn[:ss] [AM|PM]; or a time alone.
bool ParseAccessDateText(const QString &text, double &days);
//! Access LIKE: "*" or "%" any run, "?" or "_" one character, "#" one digit, [abc], [a-z] and
//! [!a-z] one character of (not of) a set; case ignored.
bool AccessLike(const QString &value, const QString &pattern);

//! An Access function of SQL text: how many arguments it takes, what it gives, and the SQLite
//! function ("acc_" and its name) that computes it.
struct TAccessSqlFunction {
    //! Lower case, without the "$" Access allows after text functions.
    const char *Name;
    int MinArgs;
    int MaxArgs;
    //! Result type: 'T' text, 'I' integer, 'F' float, 'D' date, 'B' boolean, 'C' currency,
    //! '1' the type of the first argument, '2' of the second, 'V' of the values it picks from.
    char Result;
    //! Null for a function the translator writes as SQL (IIf, Nz, Switch, ...).
    void (*Fn)(sqlite3_context *, int, sqlite3_value **);
    bool Deterministic;
};

//! Notes that memory ran out inside a function or table of the query engine on this thread (the
//! engine's ceiling was not reached, the machine gave no more); TakeMemoryRanOut reads the note
//! and clears it, for the cursor's message.
void NoteMemoryRanOut();
bool TakeMemoryRanOut();

//! The Access function of that name (lower case), or null.
const TAccessSqlFunction *FindAccessSqlFunction(const QString &name);

//! Adds the functions, aggregates and the text collation ("acc_text") the translated SQL uses.
void RegisterAccessSqlFunctions(sqlite3 *db);
