#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TMdbFile;

//! The tables an Access file links to in other databases, as its catalogue (MSysObjects) lists
//! them: kind 6 a table of another file (the file in Database, the name there in ForeignName;
//! Connect empty or starting with ";" for an Access file, else the kind of file, such as
//! "Excel 12.0;…"), kind 4 a table of an ODBC source (Connect "ODBC;…"). Links to Access files are
//! followed: the other file is opened once and shared by every handle of this one.
class TAccessLinks {
public:
    struct TLink {
        QString Name;
        QString ForeignName;
        QString Database;
        QString Connect;
        int Kind = 0;
        //! A table of another Access file, which can be read.
        bool ToAccessFile() const;
        //! The database password of the other file: Access keeps it in the connect text
        //! (";PWD=…") of a link to a file that has one.
        QString Password() const;
    };

    //! depth: how many links led to the file these belong to.
    explicit TAccessLinks(int depth = 0) : depth_(depth) {}

    //! Folders linked files were moved from and where they are now: "old>new" pairs separated
    //! by "|" (">" and "|" cannot be part of a Windows path). A stored path under an old folder
    //! is looked for under the new one first.
    void SetFolderMap(const QString &map) { folderMap_ = map; }
    const QString &FolderMap() const { return folderMap_; }

    //! Every link of the file, read from its catalogue once.
    const std::vector<TLink> &All(const TMdbFile &file);
    //! The link of that name (without regard to case), or nullptr.
    const TLink *Find(const TMdbFile &file, const QString &name);
    //! The Access file a link reads, opened once. Fails with a message naming the link when it
    //! leads to an ODBC source or another kind of file, when its file cannot be found (naming
    //! every place looked at and the setting that maps a moved folder), or when links lead
    //! through too many files (a link back to itself).
    std::shared_ptr<TMdbFile> Open(const TMdbFile &file, const TLink &link);

    //! The places a linked file is looked for, in order: under each new folder of the map whose
    //! old folder holds the stored path, then the stored path itself; a relative path is taken
    //! from the folder of the linking file. Windows separators become "/".
    static QStringList Candidates(const QString &stored, const QString &linkingFile, const QString &folderMap);

    //! Linked files followed one behind another before the reader gives up.
    static constexpr int MaxDepth = 8;

private:
    int depth_ = 0;
    QString folderMap_;
    bool loaded_ = false;
    std::vector<TLink> links_;
    QHash<QString, std::shared_ptr<TMdbFile>> opened_;
};
