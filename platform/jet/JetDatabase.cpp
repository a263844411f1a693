/*
 * Builds a new Jet 4 (.mdb) or ACE 12 (.accdb) database file. The constructor reserves pages 0 and
 * 1, then creates the catalog and the system tables as TJetTableWriter objects that share one data
 * page writer with owner 0. CreateTable, AddLink and AddQuery then collect the user's content, and
 * the database records the complex columns found along the way. Close must come last: it finishes
 * the tables, adds the complex-column and saved-query rows, and writes every catalog row. It then
 * writes the map of all pages on page 1, and only after that the header on page 0.
 */
#include "platform/jet/JetDatabase.h"

#include "platform/AccessDate.h"
#include "platform/BoolText.h"
#include "platform/Error.h"
#include "platform/jet/JetDataPageWriter.h"
#include "platform/jet/JetEncryption.h"
#include "platform/jet/JetHeader.h"
#include "platform/jet/JetPageFile.h"
#include "platform/jet/JetProperties.h"
#include "platform/jet/JetTableWriter.h"
#include "platform/jet/JetUsageMap.h"
#include "platform/jet/JetValueCodec.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimeZone>

#include <array>

using namespace jet;

namespace {

//! Header version bytes of the Access versions that brought calculated and Date/Time Extended columns.
constexpr uint8_t AccessVersion2010 = 0x03;
constexpr uint8_t AccessVersion2019 = 0x06;

// Catalog ids of the containers every database has; tables are children of "Tables".
constexpr int64_t RootId = 0x0F000000;
constexpr int64_t TablesId = 0x0F000001;
constexpr int64_t DatabasesId = 0x0F000002;
constexpr int64_t RelationshipsId = 0x0F000003;
constexpr int64_t DatabaseObjectId = 0x10000000;
//! Ids of the containers of forms, reports and the like start at the lowest 32-bit value.
constexpr int64_t FirstDocumentContainerId = INT32_MIN;

// Catalog object types.
constexpr int64_t TypeTable = 1;
constexpr int64_t TypeDatabase = 2;
constexpr int64_t TypeContainer = 3;
constexpr int64_t TypeOdbcLink = 4;
constexpr int64_t TypeQuery = 5;
constexpr int64_t TypeFileLink = 6;

// Rows of a saved query in MSysQueries, by Attribute (each query starts with 0 and ends with 255).
constexpr int64_t QueryStart = 0;
constexpr int64_t QueryKind = 1;
constexpr int64_t QueryOptions = 3;
constexpr int64_t QuerySource = 5;
constexpr int64_t QueryColumn = 6;
constexpr int64_t QueryWhere = 8;
constexpr int64_t QueryEnd = 255;
constexpr int64_t SelectQueryKind = 1;
constexpr int64_t AllColumnsOption = 1;

//! Flags that mark a catalog object as the engine's own.
constexpr int64_t SystemObjectFlags = INT32_MIN;

//! The version of the file format the catalog announces (Access 2002-2003 and later).
const QString AccessVersion = QStringLiteral("09.50");

// Every column built this way has Unicode compression off; callers set any other attribute on the
// returned copy.
TJetColumn Column(const QString &name, TJetColumnType type, int size = 0)
{
    TJetColumn c;
    c.Name = name;
    c.Type = type;
    c.Size = size;
    c.UnicodeCompression = false;
    return c;
}

// The 17 columns of MSysObjects. WriteCatalog fills them by position (0 Id, 1 ParentId, 2 Name, 3
// Type, 4–5 dates, 7 Flags, 8 Database, 9 Connect, 10 ForeignName, 14 LvProp), so their order must
// not change.
TJetTableDef CatalogDefinition()
{
    using T = TJetColumnType;
    return {QStringLiteral("MSysObjects"),
            {Column("Id", T::LongInteger), Column("ParentId", T::LongInteger), Column("Name", T::Text, 255),
             Column("Type", T::Integer), Column("DateCreate", T::DateTime), Column("DateUpdate", T::DateTime),
             Column("Owner", T::Binary, 255), Column("Flags", T::LongInteger), Column("Database", T::Memo),
             Column("Connect", T::Memo), Column("ForeignName", T::Text, 255), Column("RmtInfoShort", T::Binary, 255),
             Column("RmtInfoLong", T::OleObject), Column("Lv", T::OleObject), Column("LvProp", T::OleObject),
             Column("LvModule", T::OleObject), Column("LvExtra", T::OleObject)},
            {}};
}

// The system tables of both formats. Close finds MSysComplexColumns at the index equal to the
// number of these tables, because CreateSystemTables appends it right after them.
std::vector<TJetTableDef> SystemTableDefinitions()
{
    using T = TJetColumnType;
    // FInheritable is the only column of these tables marked NotNull.
    TJetColumn inheritable = Column("FInheritable", T::Boolean);
    inheritable.NotNull = true;
    return {
        {QStringLiteral("MSysACEs"),
         {Column("ObjectId", T::LongInteger), Column("SID", T::Binary, 255), Column("ACM", T::LongInteger), inheritable},
         {}},
        {QStringLiteral("MSysQueries"),
         {Column("ObjectId", T::LongInteger), Column("Attribute", T::Byte), Column("Order", T::Binary, 255),
          Column("Name1", T::Text, 255), Column("Name2", T::Text, 255), Column("Expression", T::Memo),
          Column("Flag", T::Integer), Column("LvExtra", T::LongInteger)},
         {}},
        {QStringLiteral("MSysRelationships"),
         {Column("szRelationship", T::Text, 255), Column("grbit", T::LongInteger), Column("ccolumn", T::LongInteger),
          Column("icolumn", T::LongInteger), Column("szObject", T::Text, 255), Column("szColumn", T::Text, 255),
          Column("szReferencedObject", T::Text, 255), Column("szReferencedColumn", T::Text, 255)},
         {}},
    };
}

//! Catalog flags of the tables that describe the kinds of complex columns, and of the hidden
//! tables that hold their values (as Access sets them).
constexpr int64_t ComplexTypeFlags = int32_t(0x80030000u);
constexpr int64_t ComplexFlatFlags = int32_t(0x800A0000u);

//! Access 2007 and later list their attachment and multi-valued columns here; every .accdb has
//! the table, empty when no such column exists. ComplexID numbers the rows.
TJetTableDef ComplexColumnsDefinition()
{
    using T = TJetColumnType;
    TJetColumn id = Column("ComplexID", T::LongInteger);
    id.AutoNumber = true;
    // Index columns are positions in this list: 3 is ConceptualTableID, 2 is FlatTableID and 4 is
    // ComplexID.
    return {QStringLiteral("MSysComplexColumns"),
            {Column("ColumnName", T::Text, 255), Column("ComplexTypeObjectID", T::LongInteger), Column("FlatTableID", T::LongInteger),
             Column("ConceptualTableID", T::LongInteger), id},
            {{QStringLiteral("IdxConceptualTableID"), {{3, true}}, false, false},
             {QStringLiteral("IdxFlatTableID"), {{2, true}}, false, false},
             {QStringLiteral("IdxID"), {{4, true}}, true, true}}};
}

//! The tables every .accdb has that describe the kinds of complex columns: one per type of the
//! values of multi-valued columns, and one for attachments.
std::vector<TJetTableDef> ComplexTypeDefinitions()
{
    using T = TJetColumnType;
    // Each value table has a single column named "Value" with precision 18. ComplexTypeName picks
    // one of them by comparing this column's type with a multi-valued column's ValueType.
    auto value = [](const char *name, T type, int size = 0) {
        TJetColumn c = Column("Value", type, size);
        c.Precision = 18;
        return TJetTableDef{QStringLiteral("MSysComplexType_") + QLatin1String(name), {c}, {}};
    };
    return {value("UnsignedByte", T::Byte),
            value("Short", T::Integer),
            value("Long", T::LongInteger),
            value("IEEESingle", T::Single),
            value("IEEEDouble", T::Double),
            value("GUID", T::ReplicationId),
            value("Decimal", T::Decimal),
            value("Text", T::Text, 255),
            {QStringLiteral("MSysComplexType_Attachment"),
             {Column("FileURL", T::Memo), Column("FileName", T::Text, 255), Column("FileType", T::Text, 255),
              Column("FileData", T::OleObject), Column("FileTimeStamp", T::DateTime), Column("FileFlags", T::LongInteger)},
             {}}};
}

//! The name of the table describing a complex column's kind: for a multi-valued column the one
//! whose "Value" has the column's value type; a version history has its own, whose Memo column
//! has the versioned column's name (made by ComplexHistoryDefinition).
QString ComplexTypeName(const TJetColumn &column)
{
    // A version history's table is named after the column's ComplexId (ComplexId 3 gives
    // "MSysComplexType_History3"), so each such column gets a table of its own, which CreateTable
    // makes.
    if (column.ComplexKind == TJetComplexKind::VersionHistory)
        return QStringLiteral("MSysComplexType_History%1").arg(column.ComplexId);
    const std::vector<TJetTableDef> types = ComplexTypeDefinitions();
    // The attachment table is the last entry that ComplexTypeDefinitions returns.
    if (column.ComplexKind == TJetComplexKind::Attachment)
        return types.back().Name;
    // Only single-column tables can match, and the match is on type alone, so a Text or Decimal
    // value of any size or precision maps to the same table.
    for (const TJetTableDef &type : types)
        if (type.Columns.size() == 1 && type.Columns.front().Type == column.ValueType)
            return type.Name;
    throw Error(QStringLiteral("Column \"%1\": a multi-valued column can not hold %2 values.")
                    .arg(column.Name, JetColumnTypeName(column.ValueType)));
}

//! Catalog flags of a system table: those of the tables describing complex kinds and of the
//! hidden tables (named "f_…"; no other system table is) differ from the engine's own.
int64_t SystemTableFlags(const QString &name)
{
    // Complex-type tables are tested first, then the hidden "f_" tables; any other name gets the
    // engine's own flags.
    if (name.startsWith(QLatin1String("MSysComplexType_")))
        return ComplexTypeFlags;
    return name.startsWith(QLatin1String("f_")) ? ComplexFlatFlags : SystemObjectFlags;
}

// A Memo column named after column.Versions, then ModifiedDate. The table name carries ComplexId,
// so this is only called after CreateTable has assigned the id.
TJetTableDef ComplexHistoryDefinition(const TJetColumn &column)
{
    return {ComplexTypeName(column), {Column(column.Versions, TJetColumnType::Memo), Column("ModifiedDate", TJetColumnType::DateTime)}, {}};
}

//! The hidden table of a complex column, laid out as Access lays it out: "f_" + 32 hex digits +
//! "_" + the column's name; the link to the user row ("_" + column), the kind's columns (an
//! attachment's in the order of their names; a multi-valued column's value of the column's own
//! type and size; a version history's text and date), and
//! each value's own number, an AutoNumber with the primary key (table + "_" + column).
TJetTableDef ComplexFlatDefinition(const QString &table, const TJetColumn &column)
{
    using T = TJetColumnType;
    // The MD5 of the table name, a newline and the column name gives the 32 hex digits, so the
    // same table and column always give the same hidden table name.
    const QByteArray hash = QCryptographicHash::hash((table + QLatin1Char('\n') + column.Name).toUtf8(), QCryptographicHash::Md5);
    const QString name = QStringLiteral("f_") + QString::fromLatin1(hash.toHex().toUpper()) + QLatin1Char('_') + column.Name;
    // Names are cut to 64 characters. Column 0, the link back to the user row, is named just after
    // this.
    TJetTableDef flat{name.left(64), {Column("", T::LongInteger)}, {}};
    flat.Columns[0].Name = (QLatin1Char('_') + column.Name).left(64);
    std::vector<TJetColumn> kind;
    if (column.ComplexKind == TJetComplexKind::MultiValue) {
        // Only a Text value keeps the column's ValueSize; other types pass size 0.
        TJetColumn value = Column("Value", column.ValueType, column.ValueType == T::Text ? column.ValueSize : 0);
        value.Precision = column.Precision;
        value.Scale = column.Scale;
        kind.push_back(value);
    } else if (column.ComplexKind == TJetComplexKind::Attachment) {
        kind = ComplexTypeDefinitions().back().Columns;
        // Sorted case-insensitively: FileData, FileFlags, FileName, FileTimeStamp, FileType,
        // FileURL.
        std::sort(kind.begin(), kind.end(), [](const TJetColumn &a, const TJetColumn &b) { return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0; });
    } else {
        kind = ComplexHistoryDefinition(column).Columns;
    }
    flat.Columns.insert(flat.Columns.end(), kind.begin(), kind.end());
    TJetColumn id = Column("", T::LongInteger);
    id.Name = (table + QLatin1Char('_') + column.Name).left(64);
    id.AutoNumber = true;
    id.NotNull = true;
    flat.Columns.push_back(id);
    // The loop checks only the kind's columns, which lie between the link column and the id,
    // against those two names. Of the kind's columns, only a version history's Memo takes its name
    // from the user (column.Versions), hence the message.
    for (size_t i = 1; i + 1 < flat.Columns.size(); ++i)
        if (flat.Columns[i].Name.compare(flat.Columns[0].Name, Qt::CaseInsensitive) == 0 ||
            flat.Columns[i].Name.compare(id.Name, Qt::CaseInsensitive) == 0)
            throw Error(QStringLiteral("Column \"%1\" of table \"%2\": a version history can not keep a column named \"%3\".")
                            .arg(column.Name, table, flat.Columns[i].Name));
    // The id is always the last column, so its index is the primary key.
    const int idAt = int(flat.Columns.size()) - 1;
    flat.Indexes.push_back({flat.Columns[0].Name, {{0, true}}, false, false});
    flat.Indexes.push_back({QStringLiteral("MSysComplexPKIndex"), {{idAt, true}}, true, true});
    return flat;
}

QByteArray ToBytes(const std::vector<uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

} // namespace

// Only the "accdb" suffix, in any letter case, selects ACE 12. For example, "a.ACCDB" gives Ace12,
// while "a.mdb", "a.txt" or a name with no suffix gives Jet4.
TJetFormat TJetDatabase::FormatForPath(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("accdb"), Qt::CaseInsensitive) == 0 ? TJetFormat::Ace12
                                                                                               : TJetFormat::Jet4;
}

TJetDatabase::TJetDatabase(const QString &path, TJetFormat format) : TJetDatabase(path, format, TOptions()) {}

TJetDatabase::TJetDatabase(const QString &path, TJetFormat format, const TOptions &options)
    : path_(path), format_(format), options_(options)
{
    if (!options_.Password.isEmpty()) {
        // An .accdb keeps its password only by being encrypted with it.
        if (format_ == TJetFormat::Ace12) {
            // The key must not be 0, so the loop draws again until it is nonzero.
            uint32_t encodingKey = 0;
            while (encodingKey == 0)
                encodingKey = QRandomGenerator::system()->generate();
            encryption_ = TJetEncryption::NewAgile(options_.Password, encodingKey);
        } else if (options_.Password.size() > MaxPasswordLength) {
            throw Error(QStringLiteral("A database password can have at most %1 characters.").arg(MaxPasswordLength));
        }
    }
    // With no creation time given, the local date and time are used, cut to whole seconds and
    // labelled UTC without conversion.
    if (!options_.Created.isValid()) {
        const QDateTime now = QDateTime::currentDateTime();
        options_.Created = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()),
                                     Qt::UTC);
    }
    // The day-number form is kept for the header that Close builds.
    created_ = AccessDayNumber(options_.Created);

    file_ = std::make_unique<TJetPageFile>(path);
    // Encryption is set before the first page is allocated or written.
    file_->SetEncryption(encryption_);
    file_->Allocate(); // page 0: the header, written last
    file_->Allocate(); // page 1: the map of all pages
    // Created before any table writer, since each of them takes it.
    maps_ = std::make_unique<TJetDataPageWriter>(*file_, 0);
    // Readers find the catalog's definition on page 2.
    catalog_ = std::make_unique<TJetTableWriter>(*file_, *maps_, CatalogDefinition(), true);
    // System tables are created here, before any user table. Close relies on this order to find
    // MSysComplexColumns by index.
    CreateSystemTables();
}

// Errors from Close are swallowed here because a destructor must not throw; call Close directly to
// see them.
TJetDatabase::~TJetDatabase()
{
    if (!closed_) {
        try {
            Close();
        } catch (...) {
        }
    }
}

void TJetDatabase::CreateSystemTables()
{
    std::vector<TJetTableDef> definitions = SystemTableDefinitions();
    // For ACE 12, MSysComplexColumns comes right after the common tables and is followed by the
    // type tables, which puts it at index SystemTableDefinitions().size().
    if (format_ == TJetFormat::Ace12) {
        definitions.push_back(ComplexColumnsDefinition());
        for (TJetTableDef &type : ComplexTypeDefinitions())
            definitions.push_back(std::move(type));
    }
    for (TJetTableDef &definition : definitions)
        systemTables_.push_back(std::make_unique<TJetTableWriter>(*file_, *maps_, std::move(definition), true));
}

TJetTableWriter &TJetDatabase::CreateTable(const TJetTableDef &definition)
{
    if (closed_)
        throw Error(QStringLiteral("The database \"%1\" is already closed.").arg(path_));
    // Names are compared case-insensitively with the catalog, the system tables and every earlier
    // user table.
    auto sameName = [&](const std::unique_ptr<TJetTableWriter> &t) {
        return t->Definition().Name.compare(definition.Name, Qt::CaseInsensitive) == 0;
    };
    if (sameName(catalog_) || std::any_of(systemTables_.begin(), systemTables_.end(), sameName) ||
        std::any_of(tables_.begin(), tables_.end(), sameName))
        throw Error(QStringLiteral("Table \"%1\" already exists.").arg(definition.Name));
    TJetTableDef table = definition;
    // Complex ids continue across tables from 1. For example, with two complex columns in earlier
    // tables, this table's first one gets 3.
    int32_t nextComplexId = int32_t(complexColumns_.size() + 1);
    // Calculated columns came with Access 2010, Date/Time Extended with Access 2019: an .accdb
    // holding them is written as a file of that version, an .mdb cannot hold them.
    uint8_t version = version_;
    for (const TJetColumn &column : table.Columns) {
        const bool calculated = !column.Expression.isEmpty();
        const bool extended = column.Type == TJetColumnType::DateTimeExtended;
        if (!calculated && !extended)
            continue;
        if (format_ != TJetFormat::Ace12)
            throw Error(QStringLiteral("Column \"%1\" of table \"%2\": %3 columns need an .accdb file.")
                            .arg(column.Name, table.Name,
                                 calculated ? QStringLiteral("calculated") : QStringLiteral("Date/Time Extended")));
        // The version only rises, as the highest feature any table needs. A calculated column
        // alone gives 0x03, and any Date/Time Extended column gives 0x06.
        version = std::max<uint8_t>(version, extended ? AccessVersion2019 : AccessVersion2010);
    }
    for (TJetColumn &column : table.Columns) {
        if (column.Type != TJetColumnType::Complex)
            continue;
        if (format_ != TJetFormat::Ace12)
            throw Error(QStringLiteral("Column \"%1\" of table \"%2\": attachment, multi-valued and version-history columns "
                                       "need an .accdb file.")
                            .arg(column.Name, table.Name));
        // The versioned Memo column must be in the same table; its name is matched
        // case-insensitively.
        if (column.ComplexKind == TJetComplexKind::VersionHistory &&
            std::none_of(table.Columns.begin(), table.Columns.end(), [&](const TJetColumn &c) {
                return c.Type == TJetColumnType::Memo && c.Name.compare(column.Versions, Qt::CaseInsensitive) == 0;
            }))
            throw Error(QStringLiteral("Column \"%1\" of table \"%2\": the version history needs a Memo column \"%3\" in the table.")
                            .arg(column.Name, table.Name, column.Versions));
        column.ComplexId = nextComplexId++;
    }
    // Both are made before anything is written, so a column they refuse leaves no trace.
    std::vector<QString> typeNames;
    std::vector<TJetTableDef> flats;
    for (const TJetColumn &column : table.Columns)
        if (column.Type == TJetColumnType::Complex) {
            typeNames.push_back(ComplexTypeName(column));
            flats.push_back(ComplexFlatDefinition(table.Name, column));
        }
    // The writer is created only after every check and definition has succeeded. version_ is
    // raised only here, so a refused table changes neither the file nor the version.
    tables_.push_back(std::make_unique<TJetTableWriter>(*file_, *maps_, table, false, options_.IndexRunBytes));
    version_ = version;
    TJetTableWriter &writer = *tables_.back();

    // k counts complex columns only, and indexes typeNames and flats in the order they were built
    // above.
    for (size_t i = 0, k = 0; i < table.Columns.size(); ++i) {
        const TJetColumn &column = table.Columns[i];
        if (column.Type != TJetColumnType::Complex)
            continue;
        TJetTableWriter *typeTable = nullptr;
        // The type table is found by exact name. A version history's table is never among them, so
        // it is created below, one per history column.
        for (const auto &t : systemTables_)
            if (t->Definition().Name == typeNames[k])
                typeTable = t.get();
        if (!typeTable) {
            systemTables_.push_back(std::make_unique<TJetTableWriter>(*file_, *maps_, ComplexHistoryDefinition(column), true));
            typeTable = systemTables_.back().get();
        }
        // Each complex column gets its own hidden table, and SetComplexTable tells the user
        // table's writer which column index it serves.
        systemTables_.push_back(std::make_unique<TJetTableWriter>(*file_, *maps_, flats[k], true, options_.IndexRunBytes));
        writer.SetComplexTable(i, *systemTables_.back());
        // Kept for Close, which writes it to MSysComplexColumns: the column's name and id, and the
        // definition pages of its type table, the user table and the hidden table.
        complexColumns_.push_back({column.Name, column.ComplexId, typeTable->DefinitionPage(), writer.DefinitionPage(),
                                   systemTables_.back()->DefinitionPage()});
        ++k;
    }
    return writer;
}

// For example, index 0 gives INT32_MIN + 6, the first id after DataAccessPages … SysRel. Links
// continue after the queries, through QueryId(queries_.size() + l).
int64_t TJetDatabase::QueryId(size_t index)
{
    // After the six document containers.
    return FirstDocumentContainerId + 6 + int64_t(index);
}

void TJetDatabase::WriteQueries(TJetTableWriter &queries)
{
    // Columns: ObjectId, Attribute, Order, Name1, Name2, Expression, Flag, LvExtra.
    for (size_t q = 0; q < queries_.size(); ++q) {
        const TSelectQuery &query = queries_[q];
        const int64_t id = QueryId(q);
        // Each row fills ObjectId, Attribute, Name1, Expression and Flag; Order, Name2 and LvExtra
        // stay at default values.
        auto add = [&](int64_t attribute, TJetValue name1, TJetValue expression, TJetValue flag) {
            queries.AddRow({id, attribute, TJetValue(), std::move(name1), TJetValue(), std::move(expression), std::move(flag), TJetValue()});
        };
        add(QueryStart, {}, {}, int64_t(0));
        add(QueryKind, {}, {}, SelectQueryKind);
        // A query with no listed columns gets the all-columns option instead of QueryColumn rows.
        // Columns are written in the order given.
        if (query.Columns.isEmpty())
            add(QueryOptions, {}, {}, AllColumnsOption);
        add(QuerySource, query.Source, {}, {});
        for (const QString &column : query.Columns)
            add(QueryColumn, {}, column, int64_t(0));
        if (!query.Where.isEmpty())
            add(QueryWhere, {}, query.Where, {});
        add(QueryEnd, {}, {}, {});
    }
}

void TJetDatabase::WriteCatalog()
{
    using TValues = std::vector<TJetValue>;
    const QDateTime created = options_.Created;
    // The positions follow CatalogDefinition. Positions not set here keep default TJetValue
    // values, and both dates take the creation time.
    auto row = [&](int64_t id, int64_t parent, const QString &name, int64_t type, int64_t flags, TJetValue props) {
        TValues values(17);
        values[0] = id;
        values[1] = parent;
        values[2] = name;
        values[3] = type;
        values[4] = created;
        values[5] = created;
        values[7] = flags;
        values[14] = std::move(props);
        catalog_->AddRow(values);
    };

    // The containers come first, then MSysDb, whose LvProp carries the AccessVersion property.
    row(TablesId, RootId, QStringLiteral("Tables"), TypeContainer, SystemObjectFlags, {});
    row(DatabasesId, RootId, QStringLiteral("Databases"), TypeContainer, SystemObjectFlags, {});
    row(RelationshipsId, RootId, QStringLiteral("Relationships"), TypeContainer, SystemObjectFlags, {});
    TJetProperties databaseProperties;
    databaseProperties.AddText(QString(), QStringLiteral("AccessVersion"), AccessVersion);
    row(DatabaseObjectId, DatabasesId, QStringLiteral("MSysDb"), TypeDatabase, SystemObjectFlags,
        ToBytes(databaseProperties.Build()));
    // The catalog lists itself and each system table under Tables, with each table's id equal to
    // its definition page.
    row(catalog_->DefinitionPage(), TablesId, catalog_->Definition().Name, TypeTable, SystemObjectFlags, {});
    for (const auto &table : systemTables_)
        row(table->DefinitionPage(), TablesId, table->Definition().Name, TypeTable, SystemTableFlags(table->Definition().Name), {});
    // The six document containers take consecutive ids from INT32_MIN; QueryId skips exactly these
    // six.
    const char *documentContainers[] = {"DataAccessPages", "Forms", "Modules", "Reports", "Scripts", "SysRel"};
    int64_t containerId = FirstDocumentContainerId;
    for (const char *name : documentContainers)
        row(containerId++, RootId, QString::fromLatin1(name), TypeContainer, 0, {});

    for (const auto &table : tables_) {
        // Design properties that readers show: which columns are required and which accept "".
        TJetProperties properties;
        const TJetTableDef &definition = table->Definition();
        for (const TJetDesignProperty &p : definition.Properties) {
            // AllowZeroLength must read as a true/false or yes/no word and is stored as a boolean.
            // Any other design property is stored as text.
            if (p.Name.compare(QLatin1String("AllowZeroLength"), Qt::CaseInsensitive) == 0) {
                const std::optional<bool> allow = ReadBoolText(p.Value, TBoolWords::TrueFalseYesNo);
                if (!allow)
                    throw Error(QStringLiteral("AllowZeroLength of %1 must be yes or no, not \"%2\".").arg(p.Column, p.Value));
                properties.AddDesignBoolean(p.Column, QStringLiteral("AllowZeroLength"), *allow);
            } else
                properties.AddDesignText(p.Column, p.Name, p.Value);
        }
        for (const TJetColumn &c : definition.Columns) {
            properties.AddDesignBoolean(c.Name, QStringLiteral("Required"), c.NotNull);
            // Design properties are added first, so one that already set AllowZeroLength keeps its
            // value. Otherwise Text and Memo columns get true.
            if ((c.Type == TJetColumnType::Text || c.Type == TJetColumnType::Memo) && !properties.Has(c.Name, QStringLiteral("AllowZeroLength")))
                properties.AddDesignBoolean(c.Name, QStringLiteral("AllowZeroLength"), true);
            if (c.Type == TJetColumnType::Text)
                properties.AddDesignBoolean(c.Name, QStringLiteral("UnicodeCompression"), c.UnicodeCompression);
            if (!c.Expression.isEmpty()) {
                properties.AddText(c.Name, QStringLiteral("Expression"), c.Expression);
                // ResultType stores the column's type as a byte.
                properties.AddByte(c.Name, QStringLiteral("ResultType"), uint8_t(c.Type));
            }
        }
        row(table->DefinitionPage(), TablesId, table->Definition().Name, TypeTable, 0, ToBytes(properties.Build()));
    }
    // Links and queries have no definition page; Access numbers them on from the containers.
    for (size_t q = 0; q < queries_.size(); ++q)
        row(QueryId(q), TablesId, queries_[q].Name, TypeQuery, 0, {});
    for (size_t l = 0; l < links_.size(); ++l) {
        const TLink &link = links_[l];
        TValues values(17);
        // Links are numbered after the queries. With two queries, the first link gets INT32_MIN +
        // 8.
        values[0] = QueryId(queries_.size() + l);
        values[1] = TablesId;
        values[2] = link.Name;
        values[3] = link.Odbc ? TypeOdbcLink : TypeFileLink;
        values[4] = created;
        values[5] = created;
        values[7] = int64_t(0);
        // Empty Database or Connect texts leave those positions at their default values.
        if (!link.Database.isEmpty())
            values[8] = link.Database;
        if (!link.Connect.isEmpty())
            values[9] = link.Connect;
        // ForeignName falls back to the link's own name.
        values[10] = link.ForeignName.isEmpty() ? link.Name : link.ForeignName;
        catalog_->AddRow(values);
    }
}

void TJetDatabase::AddLink(const TLink &link)
{
    // File links need Database and ODBC links need Connect, besides a name.
    if (link.Name.isEmpty() || (!link.Odbc && link.Database.isEmpty()) || (link.Odbc && link.Connect.isEmpty()))
        throw Error(QStringLiteral("A linked table needs a name and its file (or, linked through ODBC, its connect text)."));
    links_.push_back(link);
}

void TJetDatabase::AddQuery(const TSelectQuery &query)
{
    if (query.Name.isEmpty() || query.Source.isEmpty())
        throw Error(QStringLiteral("A saved query needs a name and a table to read."));
    queries_.push_back(query);
}

void TJetDatabase::Close()
{
    if (closed_)
        return;
    // Set first, so a throw later in Close is not retried by the destructor, and CreateTable
    // refuses any further tables.
    closed_ = true;
    // User tables finish first. The complex-column and query rows go into their system tables
    // before those tables finish, and the catalog rows are added before the catalog finishes.
    for (auto &table : tables_)
        table->Finish();
    if (format_ == TJetFormat::Ace12) {
        // MSysComplexColumns sits right after the common system tables, as CreateSystemTables
        // placed it.
        TJetTableWriter &catalogue = *systemTables_[SystemTableDefinitions().size()];
        for (const TComplexColumn &c : complexColumns_)
            catalogue.AddRow({c.Column, int64_t(c.Type), int64_t(c.Flat), int64_t(c.Table), int64_t(c.Id)});
    }
    for (auto &table : systemTables_) {
        if (table->Definition().Name == QLatin1String("MSysQueries"))
            WriteQueries(*table);
        table->Finish();
    }
    WriteCatalog();
    catalog_->Finish();
    // Flushed only after every table and the catalog have finished.
    maps_->Flush();

    // Page 1 maps every page of the file.
    std::vector<uint32_t> all(file_->PageCount());
    for (uint32_t i = 0; i < all.size(); ++i)
        all[i] = i;
    const std::vector<uint8_t> map = BuildUsageMap(*file_, all);
    // Page 1 was reserved for this map in the constructor.
    WriteSingleRowPage(*file_, 1, 0, map.data(), int(map.size()));

    std::array<uint8_t, PageSize> header{};
    // Written last, after everything else: it needs version_ as raised by CreateTable, created_,
    // the password and the encryption.
    BuildHeaderPage(format_, options_.Password, created_, header.data(), version_, encryption_.get());
    file_->Write(0, header.data());
    file_->Close();
}
