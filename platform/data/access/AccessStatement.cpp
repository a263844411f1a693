#include "platform/data/access/AccessStatement.h"

#include "platform/Error.h"
#include "platform/data/MemoryCursor.h"
#include "platform/data/SqlText.h"
#include "platform/data/access/AccessFilter.h"
#include "platform/data/access/AccessSession.h"
#include "platform/data/access/AccessTableCursor.h"
#include "platform/data/access/MdbFile.h"

#include <QRegularExpression>
#include <mdbsql.h>

namespace {

//! What libmdbsql made of a statement: the table, the columns in result order, the condition
//! and the row limit.
struct TParsedSelect {
    QString Table;
    std::vector<int> Columns;
    std::shared_ptr<TAccessFilter> Filter;
    qint64 Limit = -1;
};

QString Describe(const QString &sql)
{
    return QStringLiteral("The Access query engine cannot run this statement (it runs SELECT on one table with a "
                          "column list, WHERE comparisons with constants, TOP n and count(*)): %1")
        .arg(sql);
}

// Owns a parser object working on a handle of its own; the parse result is released with it.
class TMdbSqlParse {
public:
    explicit TMdbSqlParse(TMdbFile &handle) : sql_(mdb_sql_init())
    {
        sql_->mdb = handle.Handle();
    }
    ~TMdbSqlParse()
    {
        mdb_sql_reset(sql_); // also releases the bound row buffers
        // The handle belongs to the caller; exit would close it.
        sql_->mdb = nullptr;
        mdb_sql_exit(sql_); // frees the parser object too

    }
    MdbSQL *operator->() const { return sql_; }
    MdbSQL *Get() const { return sql_; }

private:
    MdbSQL *sql_;
};

TParsedSelect ParseSelect(TMdbFile &handle, const TMdbFile &catalog, const QString &text, const QString &original)
{
    TMdbSqlParse parse(handle);
    const QByteArray utf8 = text.toUtf8();
    MdbSQL *result = mdb_sql_run_query(parse.Get(), utf8.constData());
    if (!result || mdb_sql_has_error(parse.Get()) || !parse->cur_table) {
        // A name that is a saved query rather than a table says more than a parse error.
        static const QRegularExpression from(QStringLiteral(R"(\bfrom\s+(\[([^\]]+)\]|(\w+))\s*$)"),
                                             QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = from.match(text);
        const QString name = m.hasMatch() ? (m.captured(2).isEmpty() ? m.captured(3) : m.captured(2)) : QString();
        // The parser has narrowed its handle's catalogue to tables, so ask the session's.
        if (!name.isEmpty() && !catalog.FindObject(name, MDB_TABLE) && catalog.FindObject(name, MDB_QUERY))
            throw Error(QStringLiteral("%1 is a saved query; the Access query engine reads tables only: %2").arg(name, original));
        if (!name.isEmpty() && !catalog.FindObject(name, MDB_TABLE) && !catalog.FindObject(name, MDB_QUERY))
            throw Error(QStringLiteral("No table %1 in %2: %3").arg(name, catalog.Path(), original));
        throw Error(Describe(original));
    }
    if (parse->sel_count)
        throw Error(Describe(original));
    MdbTableDef *table = parse->cur_table;
    TParsedSelect parsed;
    parsed.Table = QString::fromUtf8(table->name);
    for (unsigned i = 0; i < parse->num_columns; ++i) {
        auto *column = static_cast<MdbSQLColumn *>(g_ptr_array_index(parse->columns, i));
        int found = -1;
        for (unsigned c = 0; c < table->num_cols; ++c) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
            if (g_ascii_strcasecmp(col->name, column->name) == 0) {
                found = int(c);
                break;
            }
        }
        if (found < 0)
            throw Error(Describe(original) + QStringLiteral(" (no column %1)").arg(QString::fromUtf8(column->name)));
        parsed.Columns.push_back(found);
    }
    if (table->sarg_tree)
        parsed.Filter = std::make_shared<TAccessFilter>(*table, *table->sarg_tree);
    parsed.Limit = parse->limit >= 0 ? parse->limit : -1;
    return parsed;
}

//! Counts rows for "select count(*) …" by reading the statement's rows.
class TCountCursor : public TMemoryCursor {
public:
    explicit TCountCursor(qint64 count) : TMemoryCursor({{QStringLiteral("count"), TFieldType::ftInteger}})
    {
        AppendRow();
        Add(count);
    }
};

} // namespace

void TAccessStatement::Prepare()
{
    // Parsing happens on Open; there is nothing to keep between runs.
}

std::unique_ptr<TProviderCursor> TAccessStatement::Open(const TParams &params, int /*fetchRows*/)
{
    QString text = sql_.trimmed();
    while (text.endsWith(QLatin1Char(';')))
        text = text.chopped(1).trimmed();
    if (FirstSqlWord(text) != QLatin1String("select"))
        throw Error(QStringLiteral("The Access provider is read-only and runs only SELECT statements: %1").arg(sql_));
    if (params.Count() > 0)
        throw Error(QStringLiteral("The Access query engine does not take parameters: %1").arg(sql_));

    static const QRegularExpression count(
        QStringLiteral(R"(^\s*select\s+count\s*\(\s*(\*|1)\s*\)(\s+as\s+(\w+|\[[^\]]*\]))?\s+from\s+(.*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch countMatch = count.match(text);
    const bool counting = countMatch.hasMatch();
    if (counting)
        text = QStringLiteral("select * from ") + countMatch.captured(4);

    TMdbFile &file = session_.File();
    auto handle = std::make_unique<TMdbFile>(file, 0);
    TParsedSelect parsed = ParseSelect(*handle, file, text, sql_);
    if (parsed.Columns.empty())
        throw Error(Describe(sql_));
    TAccessTableCursor::RowFilter filter;
    if (parsed.Filter) {
        std::shared_ptr<TAccessFilter> shared = parsed.Filter;
        filter = [shared](const std::vector<TValue> &row) { return shared->Accepts(row); };
    }
    auto cursor = std::make_unique<TAccessTableCursor>(std::move(handle), parsed.Table, parsed.Columns, filter,
                                                       parsed.Limit, session_.UseUnicode());
    if (!counting)
        return cursor;
    const qint64 rows = cursor->RecordCount();
    return std::make_unique<TCountCursor>(rows);
}

qint64 TAccessStatement::Execute(const TParams &params, int /*rows*/, int /*offset*/)
{
    // Only SELECT can run here; Open checks the statement and the query layer opens it.
    Open(params, 1);
    return 0;
}
