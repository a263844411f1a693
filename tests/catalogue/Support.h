#pragma once

#include "db/DBDictionary.h"
#include "platform/data/Connection.h"

#include <QString>
#include <QStringList>
#include <memory>

//! Registers the kinds' classes once per test program.
void RegisterKindClasses();
//! The shared Access samples (.mdb and .accdb), read in place; empty when the folder is missing.
QStringList SampleFiles();
//! A folder under the build tree for generated files, emptied on first use.
QString WorkDir();

//! An opened connection and the kind's dictionary on it.
struct TOpenDatabase {
    TConnection Connection;
    std::unique_ptr<TDBDictionary> Dictionary;
};
//! An Access file opened for reading.
std::unique_ptr<TOpenDatabase> OpenAccess(const QString &file);
//! The Oracle-dialect test server as FERRYTEST; fails the test when it cannot be reached.
std::unique_ptr<TOpenDatabase> OpenOracle();
//! Runs a statement on the connection.
void RunStatement(TConnection &connection, const QString &sql);
