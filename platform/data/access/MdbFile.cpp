#include "platform/data/access/MdbFile.h"

#include "platform/Error.h"
#include "platform/data/access/AccessLinks.h"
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

TMdbFile::TMdbFile(const QString &path, const QString &password) : path_(path), links_(std::make_shared<TAccessLinks>())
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

TMdbFile::TMdbFile(const TMdbFile &other, int) : path_(other.path_), size_(other.size_), cipher_(other.cipher_), links_(other.links_)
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

TMdbFile::TTableRef TMdbFile::FindTable(const QString &name) const
{
    TTableRef ref;
    ref.File = this;
    ref.Entry = FindObject(name, MDB_TABLE);
    if (ref.Entry)
        return ref;
    const TAccessLinks::TLink *link = links_->Find(*this, name);
    if (!link)
        return ref;
    std::shared_ptr<TMdbFile> owner = links_->Open(*this, *link);
    ref = owner->FindTable(link->ForeignName);
    if (!ref.Entry)
        throw Error(QStringLiteral("Table %1 is a link to %2 in %3, which has no such table").arg(link->Name, link->ForeignName, owner->Path()));
    if (!ref.Owner)
        ref.Owner = owner;
    return ref;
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
    try {
        ReadDefinition(entry, withIndexes);
    } catch (...) {
        mdb_free_tabledef(table_);
        table_ = nullptr;
        throw;
    }
}

namespace {

//! Where the parts of a table definition lie in each version of the format: the header's
//! counts, then per physical index a few bytes of row counts, the column descriptors, the
//! column names, the physical indexes (an optional 4-byte lead, ten key slots of a column
//! number and an order byte, the usage map and first page, the flags), the logical indexes
//! (an optional 4-byte lead, their number, the physical index they use, the relationship they
//! belong to, their kind) and the logical indexes' names.
struct TDefinitionLayout {
    size_t ColumnCount, LogicalCount, RealCount, HeaderEnd, RealHead, ColumnSize, ColumnNumber, NameLength;
    size_t RealSize, RealLead, RealFlags, LogicalSize, LogicalLead;
};

constexpr TDefinitionLayout kJet3Layout{25, 27, 31, 43, 8, 18, 1, 1, 39, 0, 38, 20, 0};
constexpr TDefinitionLayout kJet4Layout{45, 47, 51, 63, 12, 25, 5, 2, 52, 4, 46, 28, 4};

constexpr unsigned kKeySlots = 10;
constexpr quint16 kNoKeyColumn = 0xFFFF;
constexpr unsigned char kAscending = 0x01;
constexpr unsigned char kUniqueIndex = 0x01;
constexpr unsigned char kPrimaryKeyEntry = 1;
constexpr unsigned char kForeignKeyEntry = 2;

} // namespace

void TMdbTable::ReadDefinition(MdbCatalogEntry *entry, bool withIndexes)
{
    MdbHandle *mdb = entry->mdb;
    const bool jet3 = mdb->f->jet_version == MDB_VER_JET3;
    if (jet3 && !withIndexes)
        return;
    const TDefinitionLayout &layout = jet3 ? kJet3Layout : kJet4Layout;
    if (!jet3) {
        calculated_.assign(ColumnCount(), false);
        complexIds_.assign(ColumnCount(), 0);
    }
    const QString table = QString::fromUtf8(entry->object_name);
    auto damaged = [&] {
        return Error(QStringLiteral("Cannot read the indexes of table %1: the Access database is damaged or truncated").arg(table));
    };
    // The table definition as stored: its first page, then the pages it continues on (each
    // after an 8-byte header). In Jet 4 and later a column descriptor holds its number at 5, a
    // calculated column's extra flags at 16 and a complex column's number in
    // MSysComplexColumns at 11; names are a 2-byte length and UTF-16 (Jet 3: one byte and the
    // code page).
    std::vector<unsigned char> definition;
    std::vector<unsigned char> page(size_t(mdb->fmt->pg_size));
    for (quint32 pg = quint32(entry->table_pg), pages = 0; pg != 0 && pages < 64; ++pages) {
        if (mdb_read_alt_pg(mdb, int(pg)) != mdb->fmt->pg_size) {
            if (withIndexes)
                throw damaged();
            return;
        }
        std::memcpy(page.data(), mdb->alt_pg_buf, page.size());
        definition.insert(definition.end(), page.begin() + (definition.empty() ? 0 : 8), page.end());
        pg = Le32At(page.data() + 4);
    }
    if (definition.size() < layout.HeaderEnd) {
        if (withIndexes)
            throw damaged();
        return;
    }
    const unsigned columns = Le16(definition.data() + layout.ColumnCount);
    const quint32 logicalIndexes = Le32At(definition.data() + layout.LogicalCount);
    const quint32 realIndexes = Le32At(definition.data() + layout.RealCount);
    if (realIndexes > 1000 || logicalIndexes > 1000) {
        if (withIndexes)
            throw damaged();
        return;
    }
    size_t at = layout.HeaderEnd + size_t(realIndexes) * layout.RealHead;
    std::vector<unsigned> numbers;
    for (unsigned c = 0; c < columns && at + layout.ColumnSize <= definition.size(); ++c, at += layout.ColumnSize) {
        numbers.push_back(Le16(definition.data() + at + layout.ColumnNumber));
        if (jet3)
            continue;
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
    bool repair = false;
    for (unsigned i = 0; i < ColumnCount() && !repair && !jet3; ++i)
        repair = MayHaveLostCharacters(Column(i)->name);
    if (!repair && !withIndexes)
        return;
    for (unsigned c = 0; c < numbers.size(); ++c) {
        if (at + layout.NameLength > definition.size())
            return;
        const unsigned length = layout.NameLength == 1 ? definition[at] : Le16(definition.data() + at);
        at += layout.NameLength;
        if (at + length > definition.size())
            return;
        if (repair) {
            const QString name = DecodeMdbText(mdb, definition.data() + at, int(length));
            for (unsigned i = 0; i < ColumnCount(); ++i)
                if (unsigned(Column(i)->col_num) == numbers[c] && MayHaveLostCharacters(Column(i)->name))
                    SetName(Column(i)->name, name);
        }
        at += length;
    }
    if (!withIndexes)
        return;
    if (numbers.size() < columns || at + realIndexes * layout.RealSize + logicalIndexes * layout.LogicalSize > definition.size())
        throw damaged();
    ReadIndexes(mdb, definition, at, logicalIndexes, realIndexes);
}

void TMdbTable::ReadIndexes(MdbHandle *mdb, const std::vector<unsigned char> &definition, size_t at, unsigned logical,
                            unsigned real)
{
    const bool jet3 = mdb->f->jet_version == MDB_VER_JET3;
    const TDefinitionLayout &layout = jet3 ? kJet3Layout : kJet4Layout;
    // The physical indexes: key columns by their column number, the order of each, the flags.
    struct TReal {
        std::vector<std::pair<unsigned, bool>> Keys;
        bool Unique = false;
        bool Readable = true;
    };
    std::vector<TReal> reals(real);
    for (unsigned r = 0; r < real; ++r) {
        const unsigned char *p = definition.data() + at + size_t(r) * layout.RealSize;
        TReal &index = reals[r];
        for (unsigned k = 0; k < kKeySlots; ++k) {
            const quint16 number = Le16(p + layout.RealLead + 3 * k);
            if (number == kNoKeyColumn)
                continue;
            int position = -1;
            for (unsigned i = 0; i < ColumnCount() && position < 0; ++i)
                if (unsigned(Column(i)->col_num) == number)
                    position = int(i);
            if (position < 0)
                index.Readable = false;
            else
                index.Keys.push_back({unsigned(position), p[layout.RealLead + 3 * k + 2] != kAscending});
        }
        index.Unique = (p[layout.RealFlags] & kUniqueIndex) != 0;
        if (index.Keys.empty())
            index.Readable = false;
    }
    at += size_t(real) * layout.RealSize;
    struct TLogical {
        quint32 Real = 0;
        unsigned char Kind = 0;
        QString Name;
    };
    std::vector<TLogical> entries(logical);
    for (unsigned l = 0; l < logical; ++l) {
        const unsigned char *p = definition.data() + at + size_t(l) * layout.LogicalSize + layout.LogicalLead;
        entries[l].Real = Le32At(p + 4);
        entries[l].Kind = p[19];
    }
    at += size_t(logical) * layout.LogicalSize;
    for (TLogical &entry : entries) {
        if (at + layout.NameLength > definition.size())
            break;
        const unsigned length = layout.NameLength == 1 ? definition[at] : Le16(definition.data() + at);
        at += layout.NameLength;
        if (at + length > definition.size())
            break;
        entry.Name = DecodeMdbText(mdb, definition.data() + at, int(length));
        at += length;
    }
    for (size_t l = 0; l < entries.size(); ++l) {
        const TLogical &entry = entries[l];
        if (entry.Kind == kForeignKeyEntry) {
            // A relationship's entry shares the physical index of the key it refers to (on the
            // referenced side) or of an earlier entry over the same columns: that index is
            // listed already. Otherwise it is the foreign key's own index.
            bool shared = false;
            for (size_t o = 0; o < entries.size() && !shared; ++o)
                shared = o != l && entries[o].Real == entry.Real && (entries[o].Kind != kForeignKeyEntry || o < l);
            if (shared)
                continue;
        }
        if (entry.Real >= real || !reals[entry.Real].Readable) {
            if (!unreadableIndexes_.contains(entry.Name))
                unreadableIndexes_.append(entry.Name);
            continue;
        }
        TMdbIndexDef index;
        index.Name = entry.Name;
        index.Primary = entry.Kind == kPrimaryKeyEntry;
        index.Unique = index.Primary || reals[entry.Real].Unique;
        index.ForeignKey = entry.Kind == kForeignKeyEntry;
        index.Keys = reals[entry.Real].Keys;
        indexes_.push_back(std::move(index));
    }
}

TMdbTable::~TMdbTable()
{
    if (table_)
        mdb_free_tabledef(table_);
}
