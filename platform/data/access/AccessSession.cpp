#include "platform/data/access/AccessSession.h"

#include "platform/AppConfig.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/data/Connection.h"
#include "platform/data/MemoryCursor.h"
#include "platform/data/access/AccessFileCatalog.h"
#include "platform/data/access/AccessLinks.h"
#include "platform/data/access/AccessStatement.h"
#include "platform/data/access/AccessTableCursor.h"
#include "platform/data/access/MdbFile.h"
#include "platform/data/access/MdbValues.h"

#include <QFileInfo>

#include <algorithm>

namespace {

using Column = TMemoryCursor::Column;

constexpr auto ftText = TFieldType::ftString;
constexpr auto ftNumber = TFieldType::ftInteger;

// The query kind sits in the high nibble of a saved query's MSysObjects flags; 0 is a query that
// only selects rows and 0x80 a union query (crosstab 0x10 … pass-through 0x70 lie between).
constexpr int kQueryKindMask = 0xf0;
constexpr int kUnionQuery = 0x80;

bool Matches(const QMap<QString, QString> &restrictions, const QString &key, const QString &value)
{
    const QString wanted = restrictions.value(key).trimmed();
    return wanted.isEmpty() || wanted.compare(value, Qt::CaseInsensitive) == 0;
}

bool TypeMatches(const QMap<QString, QString> &restrictions, const QString &type)
{
    const QString wanted = restrictions.value(QStringLiteral("TABLE_TYPE")).trimmed();
    if (wanted.isEmpty())
        return true;
    for (const QString &one : wanted.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (one.trimmed().compare(type, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TableType(const MdbCatalogEntry &entry)
{
    const QString name = QString::fromUtf8(entry.object_name);
    if (entry.object_type == MDB_QUERY)
        return QStringLiteral("VIEW");
    if (!mdb_is_user_table(const_cast<MdbCatalogEntry *>(&entry)) || name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
        return QStringLiteral("SYSTEM TABLE");
    return QStringLiteral("TABLE");
}

//! A table the restrictions name, as listed in the file (a link by its own name) and where its
//! definition is.
struct TListedTable {
    QString Name;
    TMdbFile::TTableRef Ref;
    MdbCatalogEntry *Entry() const { return Ref.Entry; }
};

//! Tables the restrictions name, or all user tables when no name is given: those of the file and
//! the links to tables of Access files that can be followed (a named link that cannot be
//! followed fails saying why).
std::vector<TListedTable> TablesOf(const TMdbFile &file, const QMap<QString, QString> &restrictions)
{
    std::vector<TListedTable> result;
    const QString name = restrictions.value(QStringLiteral("TABLE_NAME")).trimmed();
    MdbHandle *mdb = file.Handle();
    if (!name.isEmpty()) {
        TMdbFile::TTableRef ref = file.FindTable(name);
        if (ref.Entry) {
            const TAccessLinks::TLink *link = ref.Owner ? file.Links().Find(file, name) : nullptr;
            result.push_back({link ? link->Name : QString::fromUtf8(ref.Entry->object_name), std::move(ref)});
        }
        return result;
    }
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && TableType(*entry) == QLatin1String("TABLE"))
            result.push_back({QString::fromUtf8(entry->object_name), {nullptr, &file, entry}});
    }
    for (const TAccessLinks::TLink &link : file.Links().All(file)) {
        if (!link.ToAccessFile())
            continue;
        try {
            TMdbFile::TTableRef ref = file.FindTable(link.Name);
            if (ref.Entry)
                result.push_back({link.Name, std::move(ref)});
        } catch (const Error &e) {
            TLog::GetLogger().Debug(QStringLiteral("Linked table %1 left out of the list of every table: %2").arg(link.Name, e.Message()));
        }
    }
    return result;
}

std::unique_ptr<TProviderCursor> Tables(const TMdbFile &file, const QMap<QString, QString> &r)
{
    auto cursor = std::make_unique<TMemoryCursor>(std::vector<Column>{{QStringLiteral("TABLE_CATALOG"), ftText},
                                                                      {QStringLiteral("TABLE_SCHEMA"), ftText},
                                                                      {QStringLiteral("TABLE_NAME"), ftText},
                                                                      {QStringLiteral("TABLE_TYPE"), ftText}});
    MdbHandle *mdb = file.Handle();
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE && entry->object_type != MDB_QUERY)
            continue;
        const QString name = QString::fromUtf8(entry->object_name);
        // Saved queries count as views when they only select (union queries too): action
        // queries, crosstabs and the hidden "~sq_" record sources of forms and reports do not.
        const int queryKind = entry->flags & kQueryKindMask;
        if (entry->object_type == MDB_QUERY && ((queryKind != 0 && queryKind != kUnionQuery) || name.startsWith(QLatin1Char('~'))))
            continue;
        const QString type = TableType(*entry);
        if (!TypeMatches(r, type) || !Matches(r, QStringLiteral("TABLE_NAME"), name))
            continue;
        cursor->AppendRow();
        cursor->AddNull();
        cursor->AddNull();
        cursor->Add(name);
        cursor->Add(type);
    }
    // Tables linked from other databases are the file's tables to its users, whether or not
    // their rows can be read from here.
    for (const TAccessLinks::TLink &link : file.Links().All(file)) {
        if (!TypeMatches(r, QStringLiteral("TABLE")) || !Matches(r, QStringLiteral("TABLE_NAME"), link.Name))
            continue;
        cursor->AppendRow();
        cursor->AddNull();
        cursor->AddNull();
        cursor->Add(link.Name);
        cursor->Add(QStringLiteral("TABLE"));
    }
    return cursor;
}

//! The result columns of a saved query, described as a table's columns are.
void AddQueryColumns(TMemoryCursor &cursor, const TMdbFile &file, const QMap<QString, QString> &r, bool useUnicode)
{
    const QString name = r.value(QStringLiteral("TABLE_NAME")).trimmed();
    MdbCatalogEntry *entry = name.isEmpty() || file.FindObject(name, MDB_TABLE) || file.Links().Find(file, name) ? nullptr : file.FindObject(name, MDB_QUERY);
    if (!entry)
        return;
    const QString canonical = QString::fromUtf8(entry->object_name);
    TAccessFileCatalog catalog(file, useUnicode);
    const TAccessSqlTranslation translation = TranslateAccessSql(QStringLiteral("select * from [%1]").arg(canonical), catalog);
    qint64 position = 0;
    for (const TAccessSqlColumn &column : translation.Columns) {
        ++position;
        if (!Matches(r, QStringLiteral("COLUMN_NAME"), column.Name))
            continue;
        const TFieldType type = column.Type.Type;
        const bool numeric = type == TFieldType::ftFMTBcd || type == TFieldType::ftBCD || type == TFieldType::ftLargeint;
        cursor.AppendRow();
        cursor.AddNull();
        cursor.AddNull();
        cursor.Add(canonical);
        cursor.Add(column.Name);
        cursor.Add(position);
        cursor.Add(AccessTypeName(type));
        cursor.Add(qint64(column.Type.Size));
        if (numeric) {
            cursor.Add(qint64(type == TFieldType::ftLargeint ? 19 : column.Type.Precision));
            cursor.Add(qint64(type == TFieldType::ftLargeint ? 0 : column.Type.Scale));
        } else {
            cursor.AddNull();
            cursor.AddNull();
        }
        cursor.Add(qint64(1));
        for (int k = 0; k < 5; ++k)
            cursor.AddNull();
    }
}

//! A design property's text, or NULL when the object has none.
void AddProperty(TMemoryCursor &cursor, const char *value)
{
    if (value)
        cursor.Add(QString::fromUtf8(value));
    else
        cursor.AddNull();
}

std::unique_ptr<TProviderCursor> Columns(const TMdbFile &file, const QMap<QString, QString> &r, bool useUnicode)
{
    auto cursor = std::make_unique<TMemoryCursor>(std::vector<Column>{
        {QStringLiteral("TABLE_CATALOG"), ftText}, {QStringLiteral("TABLE_SCHEMA"), ftText},
        {QStringLiteral("TABLE_NAME"), ftText}, {QStringLiteral("COLUMN_NAME"), ftText},
        {QStringLiteral("POSITION"), ftNumber}, {QStringLiteral("DATA_TYPE"), ftText},
        {QStringLiteral("DATA_LENGTH"), ftNumber}, {QStringLiteral("DATA_PRECISION"), ftNumber},
        {QStringLiteral("DATA_SCALE"), ftNumber}, {QStringLiteral("NULLABLE"), ftNumber},
        {QStringLiteral("DEFAULT_VALUE"), ftText}, {QStringLiteral("ALLOW_ZERO_LENGTH"), ftNumber},
        {QStringLiteral("REMARKS"), ftText}, {QStringLiteral("VALIDATION_RULE"), ftText},
        {QStringLiteral("VALIDATION_TEXT"), ftText}});
    for (const TListedTable &listed : TablesOf(file, r)) {
        const TMdbTable table(listed.Entry(), false);
        for (unsigned i = 0; i < table.ColumnCount(); ++i) {
            const MdbColumn &column = *table.Column(i);
            const QString name = QString::fromUtf8(column.name);
            if (!Matches(r, QStringLiteral("COLUMN_NAME"), name))
                continue;
            const char *required = mdb_col_get_prop(&column, "Required");
            const char *defaultValue = mdb_col_get_prop(&column, "DefaultValue");
            const bool numeric = column.col_type == MDB_NUMERIC;
            cursor->AppendRow();
            cursor->AddNull();
            cursor->AddNull();
            cursor->Add(listed.Name);
            cursor->Add(name);
            cursor->Add(qint64(i + 1));
            cursor->Add(AccessTypeName(column));
            cursor->Add(qint64(AccessColumnLength(column, listed.Ref.File->IsJet3())));
            if (numeric)
                cursor->Add(qint64(NumericPrecision(column)));
            else
                cursor->AddNull();
            if (numeric)
                cursor->Add(qint64(NumericScale(column)));
            else
                cursor->AddNull();
            const bool notNull = (required && qstrcmp(required, "yes") == 0) || column.col_type == MDB_BOOL || column.is_long_auto;
            cursor->Add(qint64(notNull ? 0 : 1));
            AddProperty(*cursor, defaultValue);
            // A text column without the property takes no empty text: the engine's default.
            const char *zeroLength = mdb_col_get_prop(&column, "AllowZeroLength");
            if (column.col_type == MDB_TEXT || column.col_type == MDB_MEMO)
                cursor->Add(qint64(zeroLength && qstrcmp(zeroLength, "yes") == 0 ? 1 : 0));
            else
                cursor->AddNull();
            AddProperty(*cursor, mdb_col_get_prop(&column, "Description"));
            AddProperty(*cursor, mdb_col_get_prop(&column, "ValidationRule"));
            AddProperty(*cursor, mdb_col_get_prop(&column, "ValidationText"));
        }
    }
    AddQueryColumns(*cursor, file, r, useUnicode);
    return cursor;
}

//! The design properties of tables that the destination can carry: DESCRIPTION, and the
//! table's VALIDATION_RULE with its VALIDATION_TEXT (a rule over several columns).
std::unique_ptr<TProviderCursor> TableProperties(const TMdbFile &file, const QMap<QString, QString> &r)
{
    auto cursor = std::make_unique<TMemoryCursor>(std::vector<Column>{
        {QStringLiteral("TABLE_NAME"), ftText}, {QStringLiteral("DESCRIPTION"), ftText},
        {QStringLiteral("VALIDATION_RULE"), ftText}, {QStringLiteral("VALIDATION_TEXT"), ftText}});
    for (const TListedTable &listed : TablesOf(file, r)) {
        const TMdbTable table(listed.Entry(), false);
        cursor->AppendRow();
        cursor->Add(listed.Name);
        AddProperty(*cursor, mdb_table_get_prop(table.Def(), "Description"));
        AddProperty(*cursor, mdb_table_get_prop(table.Def(), "ValidationRule"));
        AddProperty(*cursor, mdb_table_get_prop(table.Def(), "ValidationText"));
    }
    return cursor;
}

//! Indexes whose definitions cannot be decoded are left out: an index short of a column is
//! another index (a unique one would refuse rows the source holds). The log says so for the table.
void WarnUnreadable(const TMdbTable &table, const QString &name)
{
    if (table.UnreadableIndexes().isEmpty())
        return;
    TLog::GetLogger().Log(TLogLevel::Warn,
                          QStringLiteral("Table %1: the definitions of its indexes %2 name columns the table does not have "
                                         "(columns deleted and added again); the destination gets none of those indexes, nor a "
                                         "primary key from them.")
                              .arg(name, table.UnreadableIndexes().join(QStringLiteral(", "))));
}

std::unique_ptr<TProviderCursor> Indexes(const TMdbFile &file, const QMap<QString, QString> &r, bool withColumns)
{
    std::vector<Column> columns{{QStringLiteral("TABLE_CATALOG"), ftText}, {QStringLiteral("TABLE_SCHEMA"), ftText},
                                {QStringLiteral("TABLE_NAME"), ftText},    {QStringLiteral("INDEX_CATALOG"), ftText},
                                {QStringLiteral("INDEX_SCHEMA"), ftText},  {QStringLiteral("INDEX_NAME"), ftText}};
    if (withColumns) {
        columns.push_back({QStringLiteral("COLUMN_NAME"), ftText});
        columns.push_back({QStringLiteral("COLUMN_POSITION"), ftNumber});
        columns.push_back({QStringLiteral("SORT_ORDER"), ftText});
    } else {
        columns.push_back({QStringLiteral("UNIQUE"), ftNumber});
        columns.push_back({QStringLiteral("PRIMARY_KEY"), ftNumber});
    }
    auto cursor = std::make_unique<TMemoryCursor>(std::move(columns));
    for (const TListedTable &listed : TablesOf(file, r)) {
        const TMdbTable table(listed.Entry(), true);
        WarnUnreadable(table, listed.Name);
        for (const TMdbIndexDef &index : table.Indexes()) {
            if (!Matches(r, QStringLiteral("INDEX_NAME"), index.Name))
                continue;
            auto addHead = [&] {
                cursor->AppendRow();
                cursor->AddNull();
                cursor->AddNull();
                cursor->Add(listed.Name);
                cursor->AddNull();
                cursor->AddNull();
                cursor->Add(index.Name);
            };
            if (!withColumns) {
                addHead();
                cursor->Add(qint64(index.Unique ? 1 : 0));
                cursor->Add(qint64(index.Primary ? 1 : 0));
                continue;
            }
            for (size_t k = 0; k < index.Keys.size(); ++k) {
                addHead();
                cursor->Add(table.ColumnName(index.Keys[k].first));
                cursor->Add(qint64(k + 1));
                cursor->Add(index.Keys[k].second ? QStringLiteral("DESC") : QStringLiteral("ASC"));
            }
        }
    }
    return cursor;
}

//! The columns that identify a row: those of the primary key, else of the first unique index.
std::unique_ptr<TProviderCursor> SpecialColumns(const TMdbFile &file, const QMap<QString, QString> &r)
{
    auto cursor = std::make_unique<TMemoryCursor>(std::vector<Column>{
        {QStringLiteral("TABLE_CATALOG"), ftText}, {QStringLiteral("TABLE_SCHEMA"), ftText},
        {QStringLiteral("TABLE_NAME"), ftText}, {QStringLiteral("COLUMN_NAME"), ftText},
        {QStringLiteral("COLUMN_POSITION"), ftNumber}});
    for (const TListedTable &listed : TablesOf(file, r)) {
        const TMdbTable table(listed.Entry(), true);
        WarnUnreadable(table, listed.Name);
        const TMdbIndexDef *chosen = nullptr;
        for (const TMdbIndexDef &index : table.Indexes())
            if (index.Primary && !chosen)
                chosen = &index;
        for (const TMdbIndexDef &index : table.Indexes())
            if (index.Unique && !chosen)
                chosen = &index;
        if (!chosen)
            continue;
        for (size_t k = 0; k < chosen->Keys.size(); ++k) {
            cursor->AppendRow();
            cursor->AddNull();
            cursor->AddNull();
            cursor->Add(listed.Name);
            cursor->Add(table.ColumnName(chosen->Keys[k].first));
            cursor->Add(qint64(k + 1));
        }
    }
    return cursor;
}

// Attributes of a relationship in MSysRelationships (grbit), as Access's object model numbers them.
constexpr qint64 kRelationUnique = 0x1;
constexpr qint64 kRelationNotEnforced = 0x2;
constexpr qint64 kRelationUpdateCascade = 0x100;
constexpr qint64 kRelationDeleteCascade = 0x1000;

//! The relationships of the file, one row per column pair in key order (MSysRelationships keeps
//! a row per pair, numbered by icolumn): the referencing table and column (FKTABLE_NAME,
//! FKCOLUMN_NAME), the referenced ones (PKTABLE_NAME, PKCOLUMN_NAME), KEY_SEQ from 1, the rules
//! ("CASCADE" or "NO ACTION"), ENFORCED (0 when Access does not check the rows) and ONE_TO_ONE.
//! TABLE_NAME restricts to relationships of which that table is either side.
std::unique_ptr<TProviderCursor> Relationships(const TMdbFile &file, const QMap<QString, QString> &r, bool useUnicode)
{
    auto cursor = std::make_unique<TMemoryCursor>(std::vector<Column>{
        {QStringLiteral("FK_NAME"), ftText}, {QStringLiteral("FKTABLE_NAME"), ftText}, {QStringLiteral("FKCOLUMN_NAME"), ftText},
        {QStringLiteral("PKTABLE_NAME"), ftText}, {QStringLiteral("PKCOLUMN_NAME"), ftText}, {QStringLiteral("KEY_SEQ"), ftNumber},
        {QStringLiteral("UPDATE_RULE"), ftText}, {QStringLiteral("DELETE_RULE"), ftText}, {QStringLiteral("ENFORCED"), ftNumber},
        {QStringLiteral("ONE_TO_ONE"), ftNumber}});
    if (!file.FindObject(QStringLiteral("MSysRelationships"), MDB_TABLE))
        return cursor;
    struct TRow {
        QString Name, Table, Column, Referenced, ReferencedColumn;
        qint64 Attributes = 0, Position = 0;
    };
    std::vector<TRow> rows;
    for (const auto &values : TAccessTableCursor::ReadAll(file, QStringLiteral("MSysRelationships"),
                                                          {QStringLiteral("szRelationship"), QStringLiteral("grbit"),
                                                           QStringLiteral("icolumn"), QStringLiteral("szObject"),
                                                           QStringLiteral("szColumn"), QStringLiteral("szReferencedObject"),
                                                           QStringLiteral("szReferencedColumn")},
                                                          useUnicode)) {
        TRow row;
        row.Name = values[0].AsString();
        row.Attributes = values[1].IsNull() ? 0 : values[1].AsLargeInt();
        row.Position = values[2].IsNull() ? 0 : values[2].AsLargeInt();
        row.Table = values[3].AsString();
        row.Column = values[4].AsString();
        row.Referenced = values[5].AsString();
        row.ReferencedColumn = values[6].AsString();
        const QString table = r.value(QStringLiteral("TABLE_NAME")).trimmed();
        if (!table.isEmpty() && table.compare(row.Table, Qt::CaseInsensitive) != 0 && table.compare(row.Referenced, Qt::CaseInsensitive) != 0)
            continue;
        if (!Matches(r, QStringLiteral("FKTABLE_NAME"), row.Table) || !Matches(r, QStringLiteral("PKTABLE_NAME"), row.Referenced))
            continue;
        rows.push_back(row);
    }
    // Rows of one relationship together, its columns in key order.
    std::stable_sort(rows.begin(), rows.end(), [](const TRow &a, const TRow &b) {
        const int byName = a.Name.compare(b.Name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.Position < b.Position;
    });
    for (const TRow &row : rows) {
        cursor->AppendRow();
        cursor->Add(row.Name);
        cursor->Add(row.Table);
        cursor->Add(row.Column);
        cursor->Add(row.Referenced);
        cursor->Add(row.ReferencedColumn);
        cursor->Add(row.Position + 1);
        cursor->Add((row.Attributes & kRelationUpdateCascade) ? QStringLiteral("CASCADE") : QStringLiteral("NO ACTION"));
        cursor->Add((row.Attributes & kRelationDeleteCascade) ? QStringLiteral("CASCADE") : QStringLiteral("NO ACTION"));
        cursor->Add(qint64((row.Attributes & kRelationNotEnforced) ? 0 : 1));
        cursor->Add(qint64((row.Attributes & kRelationUnique) ? 1 : 0));
    }
    return cursor;
}

} // namespace

TAccessSession::TAccessSession() = default;

TAccessSession::~TAccessSession() = default;

void TAccessSession::Connect(const TConnection &settings)
{
    QString path = settings.Database.trimmed();
    if (path.isEmpty())
        path = settings.Server.trimmed();
    file_ = std::make_unique<TMdbFile>(path, settings.Password);
    settings_ = &settings;
    // Folders linked files were moved from: the connection's own setting, else config.ini's.
    const QString folders = settings.SpecificOption(QStringLiteral("LinkedFolders")).trimmed();
    file_->Links().SetFolderMap(folders.isEmpty() ? TAppConfig::Instance().LinkedFolders : folders);
    const QString unicode = settings.SpecificOption(QStringLiteral("UseUnicode")).trimmed();
    useUnicode_ = unicode.isEmpty() || unicode.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || unicode == QLatin1String("1") || unicode == QLatin1String("-1");
}

void TAccessSession::Disconnect()
{
    file_.reset();
    settings_ = nullptr;
}

bool TAccessSession::ParameterValue(const QString &name, QString &value) const
{
    // Options are read when the query runs: a value given after connecting counts.
    if (!settings_)
        return false;
    const QString key = AccessParameterKey(name);
    for (const QString &line : settings_->SpecificOptions) {
        const qsizetype eq = line.indexOf(QLatin1Char('='), key.size());
        if (eq == key.size() && line.left(eq).compare(key, Qt::CaseInsensitive) == 0) {
            value = line.mid(eq + 1);
            return true;
        }
    }
    return false;
}

QString TAccessSession::ServerVersion()
{
    return file_ ? QStringLiteral("Access (%1)").arg(file_->VersionName()) : QString();
}

std::unique_ptr<TProviderStatement> TAccessSession::CreateStatement(const QString &sql)
{
    return std::make_unique<TAccessStatement>(*this, sql);
}

std::unique_ptr<TProviderCursor> TAccessSession::OpenMetaData(const QString &kind, const QMap<QString, QString> &restrictions)
{
    if (kind.compare(QLatin1String("Tables"), Qt::CaseInsensitive) == 0)
        return Tables(*file_, restrictions);
    if (kind.compare(QLatin1String("Columns"), Qt::CaseInsensitive) == 0)
        return Columns(*file_, restrictions, useUnicode_);
    if (kind.compare(QLatin1String("Indexes"), Qt::CaseInsensitive) == 0)
        return Indexes(*file_, restrictions, false);
    if (kind.compare(QLatin1String("IndexColumns"), Qt::CaseInsensitive) == 0)
        return Indexes(*file_, restrictions, true);
    if (kind.compare(QLatin1String("SpecialColumns"), Qt::CaseInsensitive) == 0)
        return SpecialColumns(*file_, restrictions);
    if (kind.compare(QLatin1String("ForeignKeys"), Qt::CaseInsensitive) == 0)
        return Relationships(*file_, restrictions, useUnicode_);
    if (kind.compare(QLatin1String("TableProperties"), Qt::CaseInsensitive) == 0)
        return TableProperties(*file_, restrictions);
    throw Error(QStringLiteral("Unknown metadata kind: %1").arg(kind));
}
