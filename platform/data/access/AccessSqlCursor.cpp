#include "platform/data/access/AccessSqlCursor.h"

#include "platform/AppConfig.h"
#include "platform/Error.h"
#include "platform/StopSignals.h"
#include "platform/data/FieldKind.h"
#include "platform/data/access/AccessSqlFunctions.h"
#include "platform/data/access/AccessTableCursor.h"
#include "platform/data/access/MdbFile.h"
#include "platform/data/access/MdbValues.h"

#include <QFile>
#include <atomic>
#include <chrono>
#include <cmath>
#include <sqlite3.h>

namespace {

std::atomic<bool> stopRequested{false};

std::function<void()> &BusyHook()
{
    static std::function<void()> hook;
    return hook;
}

//! Called by SQLite every few thousand steps of a statement: a Stop or a stop signal ends even a
//! statement that would run for hours before its first row.
int CheckStop(void *)
{
    // A statement started from inside the hook (a timer of another window) does not call it again.
    static bool inHook = false;
    if (const std::function<void()> &hook = BusyHook(); hook && !inHook) {
        using TClock = std::chrono::steady_clock;
        static TClock::time_point last;
        if (const TClock::time_point now = TClock::now(); now - last >= std::chrono::milliseconds(100)) {
            last = now;
            inHook = true;
            hook();
            inHook = false;
        }
    }
    return stopRequested.load() || TStopSignals::Received() != 0 ? 1 : 0;
}

//! The machine's memory in bytes (0 when it cannot be read).
qint64 MachineMemory()
{
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : info.readAll().split('\n'))
        if (line.startsWith("MemTotal:"))
            return line.mid(9).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

//! The configured ceiling, or a quarter of the machine's memory (at least 256 MB).
qint64 CeilingBytes()
{
    const qint64 configured = TAppConfig::Instance().QueryMemoryLimitMB;
    if (configured > 0)
        return configured * 1024 * 1024;
    return std::max<qint64>(MachineMemory() / 4, qint64(256) * 1024 * 1024);
}

//! Pages SQLite keeps in memory for the loaded tables and sorts; the rest goes to its
//! temporary file.
constexpr int kCacheKiB = 32 * 1024;

//! One table as a virtual table: the columns the statement needs, in table order.
struct TVtabSpec {
    QString Table;
    std::vector<int> Columns;
    std::vector<QString> Names;
    std::vector<TFieldType> Types;
    qint64 Rows = 0;
};

QString Quote(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

//! Ten-thousandths below this survive the trip through a double and back.
constexpr qint64 kExactInDouble = 1000000000000000LL;

void ResultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

int SignificantDigits(const QString &digits)
{
    int n = 0;
    bool leading = true;
    for (const QChar c : digits) {
        if (!c.isDigit() || (leading && c == QLatin1Char('0')))
            continue;
        leading = false;
        ++n;
    }
    return n;
}

//! Exact ten-thousandths of a decimal text ("-12.5" gives -125000); false when it is none.
bool TenThousandths(const QString &text, qint64 &out)
{
    const QString t = text.trimmed();
    const bool negative = t.startsWith(QLatin1Char('-'));
    const QString body = negative || t.startsWith(QLatin1Char('+')) ? t.mid(1) : t;
    const QString whole = body.section(QLatin1Char('.'), 0, 0);
    QString fraction = body.section(QLatin1Char('.'), 1);
    if (fraction.size() > 4 || (whole.isEmpty() && fraction.isEmpty()))
        return false;
    fraction = fraction.leftJustified(4, QLatin1Char('0'));
    bool ok1 = true, ok2 = true;
    const qint64 w = whole.isEmpty() ? 0 : whole.toLongLong(&ok1);
    const qint64 f = fraction.toLongLong(&ok2);
    if (!ok1 || !ok2)
        return false;
    // The lowest amount has no positive counterpart; build it from the negative side.
    out = negative ? -w * 10000 - f : w * 10000 + f;
    return true;
}

void ResultValue(sqlite3_context *ctx, const TValue &v)
{
    switch (v.Kind()) {
    case TValueKind::Null:
        sqlite3_result_null(ctx);
        break;
    case TValueKind::Integer:
        sqlite3_result_int64(ctx, v.RawInt());
        break;
    case TValueKind::Boolean:
        // Access's True is -1.
        sqlite3_result_int(ctx, v.RawInt() ? -1 : 0);
        break;
    case TValueKind::Float:
        sqlite3_result_double(ctx, v.RawFloat());
        break;
    case TValueKind::Single:
        // A Single travels as its shortest decimal, so that a query gives what the table holds.
        sqlite3_result_double(ctx, v.AsFloat());
        break;
    case TValueKind::Currency:
        // The nearest double brings back the exact amount while it has at most 15 digits;
        // longer amounts travel as their exact text.
        if (std::llabs(v.RawInt()) < kExactInDouble)
            sqlite3_result_double(ctx, double(v.RawInt()) / 10000.0);
        else
            ResultText(ctx, CurrencyToText(v.RawInt()));
        break;
    case TValueKind::Decimal:
        if (SignificantDigits(v.RawText()) <= 15)
            sqlite3_result_double(ctx, v.RawText().toDouble());
        else
            ResultText(ctx, v.RawText());
        break;
    case TValueKind::DateTime:
        sqlite3_result_double(ctx, StampToAccessDays(v.RawStamp()));
        break;
    case TValueKind::Text:
    case TValueKind::Guid:
        ResultText(ctx, v.RawText());
        break;
    case TValueKind::Bytes:
        sqlite3_result_blob(ctx, v.RawBytes().constData(), int(v.RawBytes().size()), SQLITE_TRANSIENT);
        break;
    }
}

} // namespace

struct TAccessSqlCursor::TContext {
    const TMdbFile *File = nullptr;
    bool UseUnicode = true;
    std::vector<TVtabSpec> Specs;
};

namespace {

struct TVtab : sqlite3_vtab {
    TAccessSqlCursor::TContext *Context = nullptr;
    const TVtabSpec *Spec = nullptr;
};

struct TVtabCursor : sqlite3_vtab_cursor {
    std::unique_ptr<TAccessTableCursor> Reader;
    TFields Fields;
    bool Eof = true;
    sqlite3_int64 Row = 0;
};

int SetError(sqlite3_vtab *vtab, const QString &message)
{
    sqlite3_free(vtab->zErrMsg);
    vtab->zErrMsg = sqlite3_mprintf("%s", message.toUtf8().constData());
    return SQLITE_ERROR;
}

int Connect(sqlite3 *db, void *aux, int argc, const char *const *argv, sqlite3_vtab **out, char **error)
{
    auto *context = static_cast<TAccessSqlCursor::TContext *>(aux);
    const int index = argc > 3 ? QByteArray(argv[3]).toInt() : -1;
    if (index < 0 || index >= int(context->Specs.size())) {
        *error = sqlite3_mprintf("no such Access table");
        return SQLITE_ERROR;
    }
    const TVtabSpec &spec = context->Specs[size_t(index)];
    QStringList columns;
    for (size_t i = 0; i < spec.Names.size(); ++i)
        columns << Quote(spec.Names[i]) + QLatin1Char(' ') + SqliteDeclaredType(spec.Types[i]);
    const int rc = sqlite3_declare_vtab(db, (QStringLiteral("CREATE TABLE x(") + columns.join(QStringLiteral(", ")) + QLatin1Char(')')).toUtf8().constData());
    if (rc != SQLITE_OK) {
        // Access keeps column names distinct and plain; columns SQLite cannot take come from a
        // table definition that is damaged.
        *error = sqlite3_mprintf("the columns of table %s cannot be read (%s); the file is damaged", spec.Table.toUtf8().constData(), sqlite3_errmsg(db));
        return rc;
    }
    auto *vtab = new TVtab();
    vtab->Context = context;
    vtab->Spec = &spec;
    *out = vtab;
    return SQLITE_OK;
}

int Disconnect(sqlite3_vtab *vtab)
{
    sqlite3_free(vtab->zErrMsg);
    delete static_cast<TVtab *>(vtab);
    return SQLITE_OK;
}

int BestIndex(sqlite3_vtab *vtab, sqlite3_index_info *info)
{
    // Every read is a full scan; SQLite applies the conditions itself.
    const qint64 rows = std::max<qint64>(1, static_cast<TVtab *>(vtab)->Spec->Rows);
    info->estimatedCost = double(rows);
    info->estimatedRows = rows;
    return SQLITE_OK;
}

int Open(sqlite3_vtab *, sqlite3_vtab_cursor **out)
{
    *out = new TVtabCursor();
    return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor *cursor)
{
    delete static_cast<TVtabCursor *>(cursor);
    return SQLITE_OK;
}

int Next(sqlite3_vtab_cursor *base)
{
    auto *cursor = static_cast<TVtabCursor *>(base);
    try {
        cursor->Eof = !cursor->Reader->Fetch(cursor->Fields);
        ++cursor->Row;
    } catch (const std::bad_alloc &) {
        NoteMemoryRanOut();
        return SQLITE_NOMEM;
    } catch (const std::exception &e) {
        return SetError(base->pVtab, ErrorMessage(e));
    }
    return SQLITE_OK;
}

int Filter(sqlite3_vtab_cursor *base, int, const char *, int, sqlite3_value **)
{
    auto *cursor = static_cast<TVtabCursor *>(base);
    auto *vtab = static_cast<TVtab *>(base->pVtab);
    try {
        cursor->Reader = std::make_unique<TAccessTableCursor>(std::make_unique<TMdbFile>(*vtab->Context->File, 0), vtab->Spec->Table,
                                                              vtab->Spec->Columns, TAccessTableCursor::RowFilter(), -1,
                                                              vtab->Context->UseUnicode);
        cursor->Fields.Clear();
        cursor->Reader->DescribeFields(cursor->Fields);
        cursor->Row = 0;
    } catch (const std::bad_alloc &) {
        NoteMemoryRanOut();
        return SQLITE_NOMEM;
    } catch (const std::exception &e) {
        return SetError(base->pVtab, ErrorMessage(e));
    }
    return Next(base);
}

int Eof(sqlite3_vtab_cursor *cursor)
{
    return static_cast<TVtabCursor *>(cursor)->Eof ? 1 : 0;
}

int Column(sqlite3_vtab_cursor *base, sqlite3_context *ctx, int i)
{
    try {
        ResultValue(ctx, static_cast<TVtabCursor *>(base)->Fields[i].Value());
    } catch (const std::bad_alloc &) {
        NoteMemoryRanOut();
        return SQLITE_NOMEM;
    }
    return SQLITE_OK;
}

int Rowid(sqlite3_vtab_cursor *cursor, sqlite3_int64 *row)
{
    *row = static_cast<TVtabCursor *>(cursor)->Row;
    return SQLITE_OK;
}

sqlite3_module MakeModule()
{
    sqlite3_module m{};
    m.iVersion = 1;
    m.xCreate = Connect;
    m.xConnect = Connect;
    m.xBestIndex = BestIndex;
    m.xDisconnect = Disconnect;
    m.xDestroy = Disconnect;
    m.xOpen = Open;
    m.xClose = Close;
    m.xFilter = Filter;
    m.xNext = Next;
    m.xEof = Eof;
    m.xColumn = Column;
    m.xRowid = Rowid;
    return m;
}

const sqlite3_module kModule = MakeModule();

} // namespace

TAccessSqlCursor::TAccessSqlCursor(const TMdbFile &file, bool useUnicode, TAccessSqlTranslation translation, QString statement)
    : context_(std::make_unique<TContext>()), translation_(std::move(translation)), accessSql_(std::move(statement))
{
    context_->File = &file;
    context_->UseUnicode = useUnicode;
    for (const TAccessSqlTranslation::TTableUse &use : translation_.Tables) {
        const TMdbFile::TTableRef ref = file.FindTable(use.Name);
        if (!ref.Entry)
            throw Error(QStringLiteral("Table %1 not found in %2").arg(use.Name, file.Path()));
        const TMdbTable table(ref.Entry, false);
        TVtabSpec spec;
        spec.Table = use.Name;
        spec.Rows = table.Def()->num_rows;
        spec.Columns = use.Columns;
        // A table none of whose columns is named still gives its rows (count(*), joins).
        if (spec.Columns.empty() && table.ColumnCount() > 0)
            spec.Columns.push_back(0);
        std::sort(spec.Columns.begin(), spec.Columns.end());
        for (const int c : spec.Columns) {
            spec.Names.push_back(table.ColumnName(unsigned(c)));
            spec.Types.push_back(AccessFieldType(*table.Column(unsigned(c)), useUnicode));
        }
        context_->Specs.push_back(std::move(spec));
    }

    // All statements together stay below the ceiling; one text value may take at most a quarter
    // of it (SQLite refuses a longer one before it is made).
    const qint64 ceiling = CeilingBytes();
    sqlite3_hard_heap_limit64(ceiling);
    stopRequested = false;
    TakeMemoryRanOut();
    // An empty name opens a private database in a temporary file that SQLite deletes on close.
    if (sqlite3_open_v2("", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString message = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        throw Error(QStringLiteral("Cannot start the query engine: %1").arg(message));
    }
    try {
        sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, int(std::min<qint64>(ceiling / 4, 1000000000)));
        sqlite3_progress_handler(db_, 10000, CheckStop, nullptr);
        Exec(QStringLiteral("PRAGMA cache_size = -%1; PRAGMA temp_store = FILE; PRAGMA journal_mode = OFF; "
                            "PRAGMA synchronous = OFF; PRAGMA locking_mode = EXCLUSIVE")
                 .arg(kCacheKiB));
        RegisterAccessSqlFunctions(db_);
        sqlite3_create_module_v2(db_, "access_table", &kModule, context_.get(), nullptr);
        // A statement that reads one table once scans it in place; otherwise each table is
        // copied once, so that SQLite can index it for joins and read it many times.
        const bool stream = translation_.TableReads <= 1;
        if (!stream)
            Exec(QStringLiteral("BEGIN"));
        for (size_t i = 0; i < context_->Specs.size(); ++i) {
            const TVtabSpec &spec = context_->Specs[i];
            if (stream) {
                Exec(QStringLiteral("CREATE VIRTUAL TABLE temp.%1 USING access_table(%2)").arg(Quote(spec.Table)).arg(i));
                continue;
            }
            const QString source = Quote(QStringLiteral("source$%1").arg(i));
            Exec(QStringLiteral("CREATE VIRTUAL TABLE temp.%1 USING access_table(%2)").arg(source).arg(i));
            QStringList columns;
            for (size_t c = 0; c < spec.Names.size(); ++c)
                columns << Quote(spec.Names[c]) + QLatin1Char(' ') + SqliteDeclaredType(spec.Types[c]);
            Exec(QStringLiteral("CREATE TABLE main.%1 (%2)").arg(Quote(spec.Table), columns.join(QStringLiteral(", "))));
            Exec(QStringLiteral("INSERT INTO main.%1 SELECT * FROM temp.%2").arg(Quote(spec.Table), source));
        }
        if (!stream) {
            Exec(QStringLiteral("COMMIT"));
            // Row counts let the planner put the small table on the indexed side of a join.
            Exec(QStringLiteral("ANALYZE main"));
        }
        if (translation_.Pivot.Crosstab && translation_.Sql.isEmpty())
            ReadPivotValues();
        const QByteArray sql = translation_.Sql.toUtf8();
        if (const int rc = sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &statement_, nullptr); rc != SQLITE_OK)
            Fail(rc);
        const int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW)
            pending_ = true;
        else if (rc == SQLITE_DONE)
            done_ = true;
        else
            Fail(rc);
    } catch (...) {
        sqlite3_finalize(statement_);
        sqlite3_close(db_);
        throw;
    }
}

TAccessSqlCursor::~TAccessSqlCursor()
{
    sqlite3_finalize(statement_);
    sqlite3_close(db_);
}

void TAccessSqlCursor::ReadPivotValues()
{
    sqlite3_stmt *values = nullptr;
    const QByteArray sql = translation_.Pivot.ValuesSql.toUtf8();
    if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &values, nullptr) != SQLITE_OK)
        Fail(QString::fromUtf8(sqlite3_errmsg(db_)));
    QStringList literals, names;
    int rc;
    while ((rc = sqlite3_step(values)) == SQLITE_ROW) {
        const auto text = [&](int i) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(values, i)), sqlite3_column_bytes(values, i));
        };
        switch (sqlite3_column_type(values, 0)) {
        case SQLITE_NULL:
            literals << QStringLiteral("NULL");
            break;
        case SQLITE_INTEGER:
            literals << QString::number(sqlite3_column_int64(values, 0));
            break;
        case SQLITE_FLOAT:
            literals << QString::number(sqlite3_column_double(values, 0), 'g', 17);
            break;
        case SQLITE_BLOB:
            literals << QStringLiteral("X'%1'").arg(QString::fromLatin1(
                QByteArray(static_cast<const char *>(sqlite3_column_blob(values, 0)), sqlite3_column_bytes(values, 0)).toHex()));
            break;
        default:
            literals << QLatin1Char('\'') + text(0).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
        }
        // Access heads the column of rows without a value "<>".
        names << (sqlite3_column_type(values, 1) == SQLITE_NULL ? QStringLiteral("<>") : text(1));
    }
    const QString error = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_finalize(values);
    if (rc != SQLITE_DONE)
        Fail(error);
    SetPivotValues(translation_, literals, names);
}

void TAccessSqlCursor::Exec(const QString &sql)
{
    char *message = nullptr;
    if (const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message); rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(db_));
        sqlite3_free(message);
        if (rc == SQLITE_INTERRUPT || rc == SQLITE_NOMEM || rc == SQLITE_TOOBIG)
            Fail(rc);
        Fail(text);
    }
}

void TAccessSqlCursor::Fail(const QString &what)
{
    throw Error(QStringLiteral("The Access query failed: %1 in: %2").arg(what, accessSql_));
}

void TAccessSqlCursor::Fail(int code)
{
    const int primary = code & 0xFF;
    if (primary == SQLITE_INTERRUPT) {
        const int signal = TStopSignals::Received();
        throw Error(QStringLiteral("The Access query was stopped%1 before it finished: %2")
                        .arg(signal ? QStringLiteral(" by signal ") + TStopSignals::Name(signal) : QString(), accessSql_));
    }
    if (primary == SQLITE_NOMEM && TakeMemoryRanOut())
        throw Error(QStringLiteral("Memory ran out while the Access query ran: the machine gave no more before the query engine reached its ceiling "
                                   "(%1 MB, the setting QueryMemoryLimitMB in [DBRead] of config.ini, which a lower value keeps within what the "
                                   "machine has): %2")
                        .arg(CeilingBytes() / (1024 * 1024))
                        .arg(accessSql_));
    if (primary == SQLITE_NOMEM || primary == SQLITE_TOOBIG)
        throw Error(QStringLiteral("The Access query needs more memory than the query engine may use (%1 MB, the setting QueryMemoryLimitMB in [DBRead] of "
                                   "config.ini): %2")
                        .arg(CeilingBytes() / (1024 * 1024))
                        .arg(accessSql_));
    Fail(QString::fromUtf8(sqlite3_errmsg(db_)));
}

void TAccessSqlCursor::RequestStop()
{
    stopRequested = true;
}

void TAccessSqlCursor::SetBusyHook(std::function<void()> hook)
{
    BusyHook() = std::move(hook);
}

void TAccessSqlCursor::DescribeFields(TFields &fields)
{
    for (size_t i = 0; i < translation_.Columns.size(); ++i) {
        TAccessSqlColumn &column = translation_.Columns[i];
        if (column.Type.Type == TFieldType::ftUnknown) {
            // An expression of no known type (NULL, a value of a parameterless function)
            // takes the type of its first value.
            const int type = pending_ ? sqlite3_column_type(statement_, int(i)) : SQLITE_NULL;
            column.Type.Type = type == SQLITE_INTEGER ? TFieldType::ftInteger
                : type == SQLITE_FLOAT                ? TFieldType::ftFloat
                : type == SQLITE_BLOB                 ? TFieldType::ftBlob
                                                      : TFieldType::ftWideString;
            column.Type.Size = column.Type.Type == TFieldType::ftWideString ? 255 : 0;
        }
        const TAccessSqlType &t = column.Type;
        fields.Add(std::make_unique<TField>(column.Name, t.Type, t.Size, t.Precision, t.Scale));
    }
}

namespace {

void ReadValue(sqlite3_stmt *statement, int i, const TAccessSqlType &type, TValue &value)
{
    const int storage = sqlite3_column_type(statement, i);
    if (storage == SQLITE_NULL) {
        value.SetNull();
        return;
    }
    auto text = [&] {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)), sqlite3_column_bytes(statement, i));
    };
    const bool numeric = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
    double number = 0;
    bool isNumber = numeric;
    if (numeric)
        number = sqlite3_column_double(statement, i);
    else if (storage == SQLITE_TEXT)
        number = text().trimmed().toDouble(&isNumber);
    switch (type.Type) {
    case TFieldType::ftBoolean:
        if (isNumber)
            return value.SetBoolean(number != 0);
        break;
    case TFieldType::ftInteger:
    case TFieldType::ftSmallint:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint:
    case TFieldType::ftAutoInc:
    case TFieldType::ftShortint:
        if (storage == SQLITE_INTEGER)
            return value.SetInteger(sqlite3_column_int64(statement, i));
        if (isNumber)
            return value.SetInteger(qint64(std::llround(number)));
        break;
    case TFieldType::ftSingle:
        if (isNumber)
            return value.SetSingle(float(number));
        break;
    case TFieldType::ftFloat:
        if (isNumber)
            return value.SetFloat(number);
        break;
    case TFieldType::ftCurrency: {
        // Amounts travel as the double nearest to them (ten-thousandths bring back the exact
        // one) or, when longer, as exact text.
        qint64 exact = 0;
        if (storage == SQLITE_TEXT && TenThousandths(text(), exact))
            return value.SetCurrency(exact);
        if (storage == SQLITE_INTEGER)
            return value.SetCurrency(sqlite3_column_int64(statement, i) * 10000);
        if (isNumber)
            return value.SetCurrency(qint64(std::llround(number * 10000.0)));
        break;
    }
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        if (storage == SQLITE_TEXT && isNumber)
            return value.SetDecimal(text().trimmed());
        if (storage == SQLITE_INTEGER)
            return value.SetDecimal(QString::number(sqlite3_column_int64(statement, i)) + (type.Scale > 0 ? QLatin1Char('.') + QString(type.Scale, QLatin1Char('0')) : QString()));
        if (isNumber)
            return value.SetDecimal(QString::number(number, 'f', type.Scale));
        break;
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp: {
        double days = number;
        if (numeric || (storage == SQLITE_TEXT && ParseAccessDateText(text(), days)))
            return value.SetDateTime(MdbDateToStamp(days));
        break;
    }
    case TFieldType::ftGuid:
        if (storage == SQLITE_TEXT)
            return value.SetGuid(text());
        break;
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic:
    case TFieldType::ftOraBlob:
        if (storage == SQLITE_BLOB)
            return value.SetBytes(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, i)), sqlite3_column_bytes(statement, i)));
        break;
    default:
        break;
    }
    // Text columns, and values an expression gave in another type than its column's.
    switch (storage) {
    case SQLITE_INTEGER:
        if (IsTextFieldType(type.Type))
            return value.SetText(QString::number(sqlite3_column_int64(statement, i)));
        return value.SetInteger(sqlite3_column_int64(statement, i));
    case SQLITE_FLOAT:
        if (IsTextFieldType(type.Type))
            return value.SetText(DoubleToText(number));
        return value.SetFloat(number);
    case SQLITE_BLOB:
        return value.SetBytes(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, i)), sqlite3_column_bytes(statement, i)));
    default:
        return value.SetText(text());
    }
}

} // namespace

bool TAccessSqlCursor::Fetch(TFields &fields)
{
    if (done_)
        return false;
    if (!pending_) {
        const int rc = sqlite3_step(statement_);
        if (rc == SQLITE_DONE) {
            done_ = true;
            return false;
        }
        if (rc != SQLITE_ROW)
            Fail(rc);
    }
    pending_ = false;
    for (int i = 0; i < fields.Count(); ++i)
        ReadValue(statement_, i, translation_.Columns[size_t(i)].Type, fields[i].MutableValue());
    return true;
}

qint64 TAccessSqlCursor::RecordCount()
{
    if (count_ >= 0)
        return count_;
    sqlite3_stmt *count = nullptr;
    const QByteArray sql = (QStringLiteral("SELECT count(*) FROM (") + translation_.Sql + QLatin1Char(')')).toUtf8();
    if (const int rc = sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &count, nullptr); rc != SQLITE_OK)
        Fail(rc);
    const int rc = sqlite3_step(count);
    if (rc == SQLITE_ROW)
        count_ = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    if (rc != SQLITE_ROW)
        Fail(rc);
    return count_;
}
