#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>
#include <mdbtools.h>

class TAccessLinks;

//! One open handle on an Access file. Each reader takes its own clone, because libmdb keeps the
//! current page in the handle and two readers on one handle would overwrite each other's page.
class TJetEncryption;

class TMdbFile {
public:
    //! Checks the database password, opens the file (decrypting its pages as they are read when
    //! the password encrypts them) and reads its catalogue; fails with a message naming the file,
    //! or with Access's own message for a missing or wrong password before anything else is read.
    explicit TMdbFile(const QString &path, const QString &password = QString());
    //! A second handle on the same open file, with its own page buffers and catalogue.
    explicit TMdbFile(const TMdbFile &other, int /*clone*/);
    ~TMdbFile();
    TMdbFile(const TMdbFile &) = delete;
    TMdbFile &operator=(const TMdbFile &) = delete;

    MdbHandle *Handle() const { return mdb_; }
    const QString &Path() const { return path_; }
    //! Pages the file holds: no page number, chain or length read from the file may go past it.
    qint64 PageCount() const { return size_ / mdb_->fmt->pg_size; }
    qint64 Size() const { return size_; }
    //! "JET3", "JET4", "ACE12", … as the file header says.
    QString VersionName() const;
    bool IsJet3() const { return mdb_->f->jet_version == MDB_VER_JET3; }
    //! How the pages are encrypted ("agile AES-256", …); empty when they are not.
    QString EncryptionName() const;

    //! The catalogue entry of a table (or, with objectType MDB_QUERY, a saved query); nullptr
    //! when there is none. Names match without regard to case.
    MdbCatalogEntry *FindObject(const QString &name, int objectType) const;
    //! The catalogue entry of the table whose definition starts on that page (the table's
    //! catalogue id); nullptr when there is none.
    MdbCatalogEntry *FindTableAt(quint32 page) const;

    //! Where the rows of a table named here are: this file's own table, or the table of another
    //! Access file a link names (followed through that file's links too).
    struct TTableRef {
        //! The linked file, kept open while the reference is used; null for this file's tables.
        std::shared_ptr<TMdbFile> Owner;
        const TMdbFile *File = nullptr;
        //! Null when there is neither a table nor a link of that name.
        MdbCatalogEntry *Entry = nullptr;
    };
    //! Fails naming the link when it cannot be followed (see TAccessLinks::Open) or its file has
    //! no such table.
    TTableRef FindTable(const QString &name) const;
    //! The linked tables of the file, shared by every handle on it.
    TAccessLinks &Links() const { return *links_; }

private:
    //! Checks the password against the header; the cipher of the pages when it encrypts them.
    static std::shared_ptr<const TJetEncryption> CheckPassword(const QString &path, const QString &password);
    //! Table names with characters beyond the Basic Multilingual Plane, read from the catalogue's
    //! rows in place of libmdb's "?".
    void RepairTableNames();

    MdbHandle *mdb_ = nullptr;
    QString path_;
    qint64 size_ = 0;
    std::shared_ptr<const TJetEncryption> cipher_;
    std::shared_ptr<TAccessLinks> links_;
};

//! One index of a table as its definition stores it.
struct TMdbIndexDef {
    QString Name;
    bool Primary = false;
    bool Unique = false;
    //! A foreign key's own index on the referencing side of a relationship.
    bool ForeignKey = false;
    //! Key columns in key order: the column's position in the table's column list, and
    //! whether it sorts descending.
    std::vector<std::pair<unsigned, bool>> Keys;
};

//! A table definition read from the catalogue, with its columns (and indexes on request).
class TMdbTable {
public:
    TMdbTable(MdbCatalogEntry *entry, bool withIndexes);
    ~TMdbTable();
    TMdbTable(const TMdbTable &) = delete;
    TMdbTable &operator=(const TMdbTable &) = delete;

    MdbTableDef *Def() const { return table_; }
    unsigned ColumnCount() const { return table_->num_cols; }
    MdbColumn *Column(unsigned i) const { return static_cast<MdbColumn *>(g_ptr_array_index(table_->columns, i)); }
    QString ColumnName(unsigned i) const { return QString::fromUtf8(Column(i)->name); }
    //! A calculated column: its stored value is the last result behind a header.
    bool IsCalculated(unsigned i) const { return i < calculated_.size() && calculated_[i]; }
    //! The table's indexes in the order of the definition, read from the definition itself
    //! (libmdb pairs an index with its key columns by position and loses indexes created after
    //! a relationship, or sharing their keys with another). A relationship's entry on the
    //! referenced side, which is the key of this table again, is not listed.
    const std::vector<TMdbIndexDef> &Indexes() const { return indexes_; }
    //! Indexes whose definition cannot be decoded: a key column number no column of the table
    //! has (seen in files whose columns were deleted and added again), or key columns outside
    //! the definition.
    const QStringList &UnreadableIndexes() const { return unreadableIndexes_; }
    //! An attachment, multi-valued or version-history column's number in MSysComplexColumns; 0
    //! for other columns.
    qint32 ComplexId(unsigned i) const { return i < complexIds_.size() ? complexIds_[i] : 0; }

private:
    //! What libmdb does not tell from the table definition: which columns are calculated, the
    //! numbers of complex columns, column names with characters beyond the Basic Multilingual
    //! Plane (libmdb gives "?") and, on request, the indexes. Fails naming the table when the
    //! indexes are asked for and the definition does not hold them.
    void ReadDefinition(MdbCatalogEntry *entry, bool withIndexes);
    //! The logical and real index entries that follow the column names at at.
    void ReadIndexes(MdbHandle *mdb, const std::vector<unsigned char> &definition, size_t at, unsigned logical, unsigned real);
    std::vector<bool> calculated_;
    std::vector<TMdbIndexDef> indexes_;
    std::vector<qint32> complexIds_;
    QStringList unreadableIndexes_;

    MdbTableDef *table_ = nullptr;
};
