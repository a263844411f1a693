#pragma once

#include <QString>

//! Creates a new, empty Access database where the Access logon finds no file: Jet 4 for
//! ".mdb" (and any other extension), ACE 12 for ".accdb".
class TAccessCreator {
public:
    //! user is accepted for the logon's sake; a database file keeps no user names (those live in
    //! a workgroup file), so it is not written anywhere.
    TAccessCreator(QString file, QString user, QString password);

    //! Writes the database. Errors: a missing folder ("Directory "..." not exists."), and any
    //! failure to write the file or a password the format cannot keep, followed by
    //! "  Access file: " and the file name.
    void Execute() const;

private:
    QString file_;
    QString user_;
    QString password_;
};
