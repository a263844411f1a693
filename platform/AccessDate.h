#pragma once
// Access keeps a date and time as a day number: a double counting days from 1899-12-30, the time
// of day as its fraction. Before that day the whole part counts days back while the fraction
// still counts the time forward from midnight: -1.25 is 1899-12-29 06:00, not 1899-12-28 18:00.
// The reader, the SQL functions, the Jet writer and the date parser all go through here.

#include <QDate>
#include <QDateTime>

//! The day number of a date and a time of day given in milliseconds since midnight.
double AccessDayNumber(const QDate &date, qint64 msecsOfDay);
//! The day number of a date and time as it stands (its zone is not converted).
double AccessDayNumber(const QDateTime &value);

//! The date and the time of day (milliseconds since midnight) of a day number, to the nearest
//! millisecond; a time that rounds up to midnight moves to the following day. False for a number
//! that is not finite or lies outside the years Access holds (100 to 9999).
bool SplitAccessDayNumber(double days, QDate &date, int &msecsOfDay);
//! The same as a date and time (UTC, so that no zone moves it); invalid where the split fails.
QDateTime AccessDayNumberToDateTime(double days);
