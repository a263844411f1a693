#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

//! The shared Access samples folder, or empty when it is not there.
QString SamplesDir();
//! Every .mdb and .accdb file of the samples folder.
QStringList SampleFiles();
//! The password of a protected sample: "password" for the "password-*" and "encrypted-*" files,
//! as the samples folder's README says; empty for the others.
QString SamplePassword(const QString &file);
//! Standard output of a program run to its end (C locale); fails the test when it cannot run.
QByteArray RunTool(const QString &program, const QStringList &arguments, int *exitCode = nullptr);

class TConnection;
class TQuery;

//! Every row of a statement's result as its values' texts joined with "|" (NULL written as
//! "NULL"); keep, when given, is the query that runs it and stays open on the result.
QStringList QueryRows(TConnection &connection, const QString &sql, TQuery *keep = nullptr);

//! Readable QString values in test failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
