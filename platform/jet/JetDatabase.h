#pragma once

#include "platform/jet/JetTypes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TJetEncryption;
class TJetPageFile;
class TJetDataPageWriter;
class TJetTableWriter;

//! A new Access database being written: the header, the system tables a reader expects
//! (MSysObjects with its catalog rows, MSysACEs, MSysQueries, MSysRelationships, and for .accdb
//! MSysComplexColumns) and the tables the caller creates, with the hidden tables that hold the
//! values of their attachment, multi-valued and version-history columns. Nothing is readable until Close.
class TJetDatabase {
public:
    //! Options of a new database.
    struct TOptions {
        //! Database password: kept in the header of a Jet 4 file (at most 20 characters); an
        //! .accdb is encrypted with it (agile AES-256, at most 255 characters).
        QString Password;
        //! Creation time written to the header and the catalog; now when invalid.
        QDateTime Created;
        //! Memory each index may fill with keys before it sorts them into a temporary file.
        size_t IndexRunBytes = 16u << 20;
    };

    //! The format a file name asks for: ".accdb" (any case) is ACE 12, everything else Jet 4.
    static TJetFormat FormatForPath(const QString &path);

    //! Creates (or replaces) the file. An Error when it cannot be written or the options do not
    //! fit the format.
    TJetDatabase(const QString &path, TJetFormat format, const TOptions &options);
    //! A database without password, created now.
    TJetDatabase(const QString &path, TJetFormat format);
    //! Closes the database if Close was not called; errors are swallowed there.
    ~TJetDatabase();

    TJetDatabase(const TJetDatabase &) = delete;
    TJetDatabase &operator=(const TJetDatabase &) = delete;

    //! Starts a new user table; add its rows through the writer (owned by the database).
    //! An Error when the definition is not allowed (name, type, size, index).
    TJetTableWriter &CreateTable(const TJetTableDef &definition);

    //! A table of another database that this one lists as its own: a catalog row of kind 6 (a
    //! file; Connect empty for an Access file, else the kind of file, such as "Excel 12.0;HDR=YES")
    //! or, with Odbc, of kind 4 (Connect "ODBC;DSN=…"). No definition page: the rows stay there.
    struct TLink {
        QString Name;
        //! The table's name in the other database; the link's own name when empty.
        QString ForeignName;
        //! The other file's path as Access stores it (absolute, or relative to this file).
        QString Database;
        QString Connect;
        bool Odbc = false;
    };
    void AddLink(const TLink &link);

    //! A saved query that selects rows of one table or link: its catalog row (kind 5) and its
    //! MSysQueries rows (kind, options, source, result columns, condition).
    struct TSelectQuery {
        QString Name;
        QString Source;
        //! Result column expressions ("[Source].[Column]"); all columns ("*") when empty.
        QStringList Columns;
        //! The WHERE condition in Access SQL, none when empty.
        QString Where;
    };
    void AddQuery(const TSelectQuery &query);
    //! Completes every table and writes the catalog and the header.
    void Close();

    TJetFormat Format() const { return format_; }

private:
    void CreateSystemTables();
    void WriteCatalog();
    //! The MSysQueries rows of the saved queries.
    void WriteQueries(TJetTableWriter &queries);
    //! The catalog id of the index-th saved query or link.
    static int64_t QueryId(size_t index);

    QString path_;
    TJetFormat format_;
    //! The header's version byte: raised to the Access version that has every column kind the
    //! file's tables use (0 for the format's own).
    uint8_t version_ = 0;
    TOptions options_;
    double created_ = 0;
    std::unique_ptr<TJetPageFile> file_;
    std::shared_ptr<const TJetEncryption> encryption_;
    std::unique_ptr<TJetDataPageWriter> maps_;
    std::unique_ptr<TJetTableWriter> catalog_;
    std::vector<std::unique_ptr<TJetTableWriter>> systemTables_;
    std::vector<std::unique_ptr<TJetTableWriter>> tables_;
    //! A row of MSysComplexColumns: the column, its number, and the catalog ids (definition
    //! pages) of its kind's table, its own table and its hidden table.
    struct TComplexColumn {
        QString Column;
        int32_t Id = 0;
        uint32_t Type = 0;
        uint32_t Table = 0;
        uint32_t Flat = 0;
    };
    std::vector<TComplexColumn> complexColumns_;
    std::vector<TLink> links_;
    std::vector<TSelectQuery> queries_;
    bool closed_ = false;
};
