#include "platform/data/access/MdbFile.h"

#include "platform/Error.h"
#include "platform/data/access/DecryptingStream.h"
#include "platform/data/access/MdbIsolation.h"
#include "platform/jet/JetEncryption.h"

#include "platform/data/access/MdbValues.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>

namespace {

//! libmdb turns each half of a character beyond the Basic Multilingual Plane into "?"; names
//! holding "?" are read again from the stored UTF-16.
bool MayHaveLostCharacters(const char *name)
{
    return std::strchr(name, '?') != nullptr;
}

void SetName(char *target, const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    if (utf8.size() > MDB_MAX_OBJ_NAME)
        return;
    std::memcpy(target, utf8.constData(), size_t(utf8.size()));
    target[utf8.size()] = 0;
}

quint16 Le16(const unsigned char *p)
{
    return quint16(p[0] | (p[1] << 8));
}

quint32 Le32At(const unsigned char *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

//! The size of a calculated column's result: its declared length less the 23 bytes around a
//! text result; the storage size of a fixed-size type.
int CalculatedResultSize(const MdbColumn &column)
{
    switch (column.col_type) {
    case MDB_BOOL:
    case MDB_BYTE:
        return 1;
    case MDB_INT:
        return 2;
    case MDB_LONGINT:
    case MDB_FLOAT:
        return 4;
    case MDB_MONEY:
    case MDB_DOUBLE:
    case MDB_DATETIME:
        return 8;
    case MDB_REPID:
        return 16;
    case MDB_NUMERIC:
        return 17;
    case MDB_TEXT:
        return std::max(column.col_size - 23, 0);
    default:
        return column.col_size;
    }
}

} // namespace

TMdbFile::TMdbFile(const QString &path, const QString &password) : path_(path)
{
    const QFileInfo info(path);
    size_ = info.size();
    if (path.isEmpty())
        throw Error(QStringLiteral("No Access database file was given"));
    if (!info.exists())
        throw Error(QStringLiteral("Access database file not found: %1").arg(path));
    if (!info.isFile() || !info.isReadable())
        throw Error(QStringLiteral("Access database file cannot be read: %1").arg(path));
    cipher_ = CheckPassword(path, password);
    // What a damaged catalogue would do to this process is first seen in a child of it.
    TMdbIsolation::Probe(path, cipher_);
    {
        const TMdbIsolation::TCapture quiet;
        mdb_ = cipher_ ? TDecryptingStream::Open(QFile::encodeName(path).constData(), cipher_)
                       : mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
        if (!mdb_)
            throw Error(QStringLiteral("Cannot open %1: it is not an Access database (.mdb or .accdb) or it is damaged").arg(path));
        // A file cut short still opens; its catalogue is where that shows.
        if (!mdb_read_catalog(mdb_, MDB_ANY) || mdb_->num_catalog == 0) {
            mdb_close(mdb_);
            mdb_ = nullptr;
            throw Error(QStringLiteral("Cannot read the catalogue of %1: the Access database is damaged or truncated").arg(path));
        }
    }
    // Outside the capture above: reading the catalogue's table captures libmdb's output itself.
    if (!IsJet3())
        RepairTableNames();
}

void TMdbFile::RepairTableNames()
{
    bool needed = false;
    for (unsigned i = 0; i < mdb_->num_catalog && !needed; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb_->catalog, i));
        needed = entry->object_type == MDB_TABLE && MayHaveLostCharacters(entry->object_name);
    }
    if (!needed)
        return;
    // The catalogue's own rows hold every table's name as stored: its Id is the table's page.
    MdbCatalogEntry *catalog = FindObject(QStringLiteral("MSysObjects"), MDB_TABLE);
    if (!catalog)
        return;
    TMdbTable table(catalog, false);
    MdbTableDef *def = table.Def();
    int idColumn = -1, nameColumn = -1;
    for (unsigned i = 0; i < table.ColumnCount(); ++i) {
        if (table.ColumnName(i) == QLatin1String("Id"))
            idColumn = int(i);
        else if (table.ColumnName(i) == QLatin1String("Name"))
            nameColumn = int(i);
    }
    if (idColumn < 0 || nameColumn < 0)
        return;
    QHash<quint32, QString> names;
    std::vector<MdbField> fields(def->num_cols);
    const TMdbIsolation::TCapture quiet;
    mdb_rewind_table(def);
    while (mdb_read_next_dpg(def)) {
        const int rows = mdb_get_int16(mdb_->pg_buf, mdb_->fmt->row_count_offset);
        for (int row = 0; row < rows; ++row) {
            int start = 0;
            size_t length = 0;
            if (mdb_find_row(mdb_, row, &start, &length) == -1 || length == 0 || (start & 0x4000))
                continue;
            const int count = mdb_crack_row(def, start & 0x1fff, length, fields.data());
            TValue id, name;
            for (int f = 0; f < count; ++f) {
                if (fields[size_t(f)].colnum == idColumn)
                    DecodeMdbValue(mdb_, *table.Column(unsigned(idColumn)), fields[size_t(f)], id, size_);
                else if (fields[size_t(f)].colnum == nameColumn)
                    DecodeMdbValue(mdb_, *table.Column(unsigned(nameColumn)), fields[size_t(f)], name, size_);
            }
            if (!id.IsNull() && !name.IsNull())
                names.insert(quint32(id.AsLargeInt()) & 0x00FFFFFFu, name.AsString());
        }
    }
    for (unsigned i = 0; i < mdb_->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb_->catalog, i));
        if (entry->object_type == MDB_TABLE && MayHaveLostCharacters(entry->object_name) && names.contains(quint32(entry->table_pg)))
            SetName(entry->object_name, names.value(quint32(entry->table_pg)));
    }
}

std::shared_ptr<const TJetEncryption> TMdbFile::CheckPassword(const QString &path, const QString &password)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Access database file cannot be read: %1").arg(path));
    // The header page: 2048 bytes in Jet 3, 4096 after; the encryption header lies within both.
    const QByteArray header = file.read(4096);
    if (header.size() < 0x100)
        throw Error(QStringLiteral("Cannot open %1: it is not an Access database (.mdb or .accdb) or it is damaged").arg(path));
    return TJetEncryption::ForHeader(reinterpret_cast<const uint8_t *>(header.constData()), size_t(header.size()), password);
}

QString TMdbFile::EncryptionName() const
{
    return cipher_ ? cipher_->Name() : QString();
}

TMdbFile::TMdbFile(const TMdbFile &other, int) : path_(other.path_), size_(other.size_), cipher_(other.cipher_)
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

MdbCatalogEntry *TMdbFile::FindTableAt(quint32 page) const
{
    for (unsigned i = 0; i < mdb_->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb_->catalog, i));
        if (entry->object_type == MDB_TABLE && quint32(entry->table_pg) == page)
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
    ReadDefinition(entry);
    if (withIndexes) {
        mdb_read_indices(table_);
        // libmdb leaves out a key column it cannot match and says so on stderr only.
        static const QRegularExpression lost(QStringLiteral("can't find column with internal id \\d+ in index ([^\\n]*)"));
        const QString output = QString::fromUtf8(quiet.Output());
        for (auto it = lost.globalMatch(output); it.hasNext();) {
            const QString index = it.next().captured(1);
            if (!unreadableIndexes_.contains(index))
                unreadableIndexes_.append(index);
        }
        if (table_->num_idxs > 0 && (!table_->indices || table_->indices->len < table_->num_idxs)) {
            mdb_free_tabledef(table_);
            table_ = nullptr;
            throw Error(QStringLiteral("Cannot read the indexes of table %1: the Access database is damaged or truncated")
                            .arg(QString::fromUtf8(entry->object_name)));
        }
    }
}

void TMdbTable::ReadDefinition(MdbCatalogEntry *entry)
{
    MdbHandle *mdb = entry->mdb;
    if (mdb->f->jet_version == MDB_VER_JET3)
        return;
    calculated_.assign(ColumnCount(), false);
    complexIds_.assign(ColumnCount(), 0);
    // The table definition as stored: its first page, then the pages it continues on (each
    // after an 8-byte header). After 63 bytes of header and 12 bytes per physical index come
    // 25 bytes per column (its number at 5; a complex column's number in MSysComplexColumns at
    // 11), then the names: a 2-byte length and UTF-16.
    std::vector<unsigned char> definition;
    std::vector<unsigned char> page(size_t(mdb->fmt->pg_size));
    for (quint32 pg = quint32(entry->table_pg), pages = 0; pg != 0 && pages < 64; ++pages) {
        if (mdb_read_alt_pg(mdb, int(pg)) != mdb->fmt->pg_size)
            return;
        std::memcpy(page.data(), mdb->alt_pg_buf, page.size());
        definition.insert(definition.end(), page.begin() + (definition.empty() ? 0 : 8), page.end());
        pg = Le32At(page.data() + 4);
    }
    if (definition.size() < 63)
        return;
    const unsigned columns = Le16(definition.data() + 45);
    const quint32 realIndexes = Le32At(definition.data() + 51);
    size_t at = 63 + size_t(realIndexes) * 12;
    std::vector<unsigned> numbers;
    for (unsigned c = 0; c < columns && at + 25 <= definition.size(); ++c, at += 25) {
        numbers.push_back(Le16(definition.data() + at + 5));
        for (unsigned i = 0; i < ColumnCount(); ++i) {
            if (unsigned(Column(i)->col_num) != numbers.back())
                continue;
            // Extra flags 0xC0 mark a calculated column (Access 2010 and later). Its declared
            // length counts the wrapper around the result (all 39 bytes for a fixed-size
            // type): the column is described by its result's own size.
            if (definition[at + 16] & 0xC0) {
                calculated_[i] = true;
                Column(i)->col_size = CalculatedResultSize(*Column(i));
            }
            if (definition[at] == MDB_COMPLEX)
                complexIds_[i] = qint32(Le32At(definition.data() + at + 11));
        }
    }
    bool needed = false;
    for (unsigned i = 0; i < ColumnCount() && !needed; ++i)
        needed = MayHaveLostCharacters(Column(i)->name);
    if (!needed)
        return;
    for (unsigned c = 0; c < numbers.size() && at + 2 <= definition.size(); ++c) {
        const unsigned length = Le16(definition.data() + at);
        at += 2;
        if (at + length > definition.size())
            return;
        const QString name = DecodeMdbText(mdb, definition.data() + at, int(length));
        at += length;
        for (unsigned i = 0; i < ColumnCount(); ++i)
            if (unsigned(Column(i)->col_num) == numbers[c] && MayHaveLostCharacters(Column(i)->name))
                SetName(Column(i)->name, name);
    }
}

TMdbTable::~TMdbTable()
{
    if (table_)
        mdb_free_tabledef(table_);
}
