#pragma once

#include <QChar>
#include <QString>

//! The process-wide settings of "config.ini" in the "Ferrymark" application data folder,
//! read once at start; every key is optional.
struct TAppConfig {
    //! [DBImport] DefaultFieldType: destination type of string columns when not empty.
    QString DefaultFieldType;
    //! [DBImport] DecimalSeparator: first character; the locale's separator by default.
    QChar DecimalSeparator;
    //! [DBRead] ReadBuffer, or [Unload] ReadBuffer when the first reads exactly 50.
    int ReadBuffer = 50;
    //! [DBImport] MaxNameLength: the longest table, column, index and constraint name the
    //! destination accepts, in bytes (Oracle: 30 before 12.2, 128 from 12.2 on); 30 to 128.
    int MaxNameLength = 30;
    //! [DBRead] QueryMemoryLimitMB: the most memory the Access query engine may take, in MB;
    //! 0 or less: a quarter of the machine's memory.
    int QueryMemoryLimitMB = 0;
    //! [DBImport] LoggedRowErrors: row errors of one item that the log and the output list one
    //! by one; after them one line says that more follow only in the bad-row file. 0: no limit.
    int LoggedRowErrors = 100;
    //! [DBRead] LinkedFolders: where the files that Access tables link to are now, for links
    //! stored with a folder they were moved from: "old folder>new folder" pairs separated by "|".
    QString LinkedFolders;
    //! [DBExport] NotCreateEmptyExportFile: skip items whose source has no rows.
    bool NotCreateEmptyExportFile = false;

    //! [Security] PassPhrase: the phrase stored passwords are scrambled with. Files written by
    //! earlier versions need the built-in default.
    QString PassPhrase = DefaultPassPhrase();

    static QString DefaultPassPhrase() { return QStringLiteral("Fm#7q"); }

    //! Rows fetched per round trip as readers use it: out of 1..65535 counts as 50.
    int ReadBufferRows() const { return ReadBuffer < 1 || ReadBuffer > 65535 ? 50 : ReadBuffer; }

    //! Reads the file when it exists; otherwise the defaults.
    void Load(const QString &fileName);

    static TAppConfig &Instance();
    //! The path of "config.ini".
    static QString DefaultFileName();
};
