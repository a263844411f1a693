#pragma once

#include <QString>
#include <QStringList>

//! Which of the program's Access engines can open a file. The engine is linked in, so the
//! answer depends on the file type alone; the logon form asks before it connects.
class TAccessEngineCheck {
public:
    //! The engines and the file types each one reads ("libmdb: .mdb .accdb").
    static QStringList EngineNames();
    //! True when an engine reads files with this file's extension (any case).
    static bool CanOpen(const QString &fileName);
    //! The notice for a file no engine reads: "Can not open file: " + file + ". No ODBC driver
    //! for " + extension + " file."
    static QString NoticeText(const QString &fileName);
};
