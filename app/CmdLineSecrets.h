#pragma once
// Passwords that never appear on a command line: a password given as oracle_password=… can be
// read by every user of the machine (ps) for as long as the run lasts.

#include <QStringList>

//! Adds "<side>_password=" to the arguments, for the Oracle and the Access side, when the command
//! line names none (neither "<side>_password=" nor "password="): from the file named by
//! "<side>_password_file=" (its first line), else from the environment variable
//! FERRYMARK_ORACLE_PASSWORD or FERRYMARK_ACCESS_PASSWORD. A password file that users other than
//! its owner can read or write is refused with an error that says so.
void AddSecretParams(QStringList &params);
