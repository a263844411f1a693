#include "platform/data/access/MdbFile.h"

#include "platform/Error.h"
#include "platform/data/access/MdbIsolation.h"

#include <QFileInfo>

TMdbFile::TMdbFile(const QString &path) : path_(path)
{
    const QFileInfo info(path);
    size_ = info.size();
    if (path.isEmpty())
        throw Error(QStringLiteral("No Access database file was given"));
    if (!info.exists())
        throw Error(QStringLiteral("Access database file not found: %1").arg(path));
    if (!info.isFile() || !info.isReadable())
        throw Error(QStringLiteral("Access database file cannot be read: %1").arg(path));
    // What a damaged catalogue would do to this process is first seen in a child of it.
    TMdbIsolation::Probe(path);
    const TMdbIsolation::TCapture quiet;
    mdb_ = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb_)
        throw Error(QStringLiteral("Cannot open %1: it is not an Access database (.mdb or .accdb) or it is damaged").arg(path));
    // A file cut short still opens; its catalogue is where that shows.
    if (!mdb_read_catalog(mdb_, MDB_ANY) || mdb_->num_catalog == 0) {
        mdb_close(mdb_);
        mdb_ = nullptr;
        throw Error(QStringLiteral("Cannot read the catalogue of %1: the Access database is damaged or truncated").arg(path));
    }
}

TMdbFile::TMdbFile(const TMdbFile &other, int) : path_(other.path_), size_(other.size_)
{
    mdb_ = mdb_clone_handle(other.mdb_);
    if (!mdb_)
        throw Error(QStringLiteral("Cannot open a second reader on %1").arg(path_));
}

TMdbFile::~TMdbFile()
{
    if (mdb_)
        mdb_close(mdb_);
}

QString TMdbFile::VersionName() const
{
    switch (mdb_->f->jet_version) {
    case MDB_VER_JET3:
        return QStringLiteral("JET3");
    case MDB_VER_JET4:
        return QStringLiteral("JET4");
    case MDB_VER_ACCDB_2007:
        return QStringLiteral("ACE12");
    case MDB_VER_ACCDB_2010:
        return QStringLiteral("ACE14");
    case MDB_VER_ACCDB_2013:
        return QStringLiteral("ACE15");
    case MDB_VER_ACCDB_2016:
        return QStringLiteral("ACE16");
    case MDB_VER_ACCDB_2019:
        return QStringLiteral("ACE17");
    default:
        return QStringLiteral("unknown");
    }
}

MdbCatalogEntry *TMdbFile::FindObject(const QString &name, int objectType) const
{
    const QByteArray wanted = name.toUtf8();
    for (unsigned i = 0; i < mdb_->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb_->catalog, i));
        if (entry->object_type == objectType && g_utf8_collate(entry->object_name, wanted.constData()) == 0)
            return entry;
    }
    // Access compares names without regard to case.
    const QString folded = name.toCaseFolded();
    for (unsigned i = 0; i < mdb_->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb_->catalog, i));
        if (entry->object_type == objectType && QString::fromUtf8(entry->object_name).toCaseFolded() == folded)
            return entry;
    }
    return nullptr;
}

TMdbTable::TMdbTable(MdbCatalogEntry *entry, bool withIndexes)
{
    const TMdbIsolation::TCapture quiet;
    table_ = mdb_read_table(entry);
    if (!table_)
        throw Error(QStringLiteral("Cannot read the definition of table %1: the Access database is damaged or truncated").arg(QString::fromUtf8(entry->object_name)));
    if (!mdb_read_columns(table_)) {
        mdb_free_tabledef(table_);
        table_ = nullptr;
        throw Error(QStringLiteral("Cannot read the columns of table %1: the Access database is damaged or truncated").arg(QString::fromUtf8(entry->object_name)));
    }
    if (withIndexes) {
        mdb_read_indices(table_);
        if (table_->num_idxs > 0 && (!table_->indices || table_->indices->len < table_->num_idxs)) {
            mdb_free_tabledef(table_);
            table_ = nullptr;
            throw Error(QStringLiteral("Cannot read the indexes of table %1: the Access database is damaged or truncated")
                            .arg(QString::fromUtf8(entry->object_name)));
        }
    }
}

TMdbTable::~TMdbTable()
{
    if (table_)
        mdb_free_tabledef(table_);
}
