#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

//! The shared Access samples folder, or empty when it is not there.
QString SamplesDir();
//! Every .mdb and .accdb file of the samples folder.
QStringList SampleFiles();
//! Standard output of a program run to its end (C locale); fails the test when it cannot run.
QByteArray RunTool(const QString &program, const QStringList &arguments, int *exitCode = nullptr);

//! Readable QString values in test failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
