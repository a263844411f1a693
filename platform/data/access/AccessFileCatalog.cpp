#include "platform/data/access/AccessFileCatalog.h"

#include "platform/Error.h"
#include "platform/data/access/AccessLinks.h"
#include "platform/data/access/AccessTableCursor.h"
#include "platform/data/access/MdbFile.h"
#include "platform/data/access/MdbValues.h"

#include <algorithm>
#include <map>

// Rows of MSysQueries, by Attribute:
//   1 query kind in Flag (1 select, 2 make-table, 3 append, 4 update, 5 delete, 6 crosstab,
//     7 data definition, 8 pass-through, 9 union)
//   2 parameter (Name1)           3 options in Flag: 1 all columns (*), 2 DISTINCT,
//                                   8 DISTINCTROW, 16 TOP Name1, 32 PERCENT
//   4 other database (Name1)      5 source: table or query Name1 with alias Name2; a union
//                                   part's SQL in Expression
//   6 result column Expression AS Name1; in a crosstab Flag 0 is the TRANSFORM value, 1 the
//     PIVOT expression (with its IN list), 2 a row heading
//   7 join of Name1 and Name2 on Expression, Flag 1 inner, 2 left, 3 right
//   8 WHERE   9 GROUP BY   10 HAVING   11 ORDER BY (Name1 "D": descending)
struct TAccessFileCatalog::TQueryRow {
    int Attribute = 0;
    QByteArray Order;
    QString Name1;
    QString Name2;
    QString Expression;
    qint64 Flag = 0;
    bool HasFlag = false;
};

namespace {

enum : int {
    kKind = 1,
    kParameter = 2,
    kOptions = 3,
    kRemote = 4,
    kSource = 5,
    kColumn = 6,
    kJoin = 7,
    kWhere = 8,
    kGroupBy = 9,
    kHaving = 10,
    kOrderBy = 11,
};


QString KindName(qint64 kind)
{
    switch (kind) {
    case 2:
        return QStringLiteral("a make-table query");
    case 3:
        return QStringLiteral("an append query");
    case 4:
        return QStringLiteral("an update query");
    case 5:
        return QStringLiteral("a delete query");
    case 6:
        return QStringLiteral("a crosstab query");
    case 7:
        return QStringLiteral("a data-definition query");
    case 8:
        return QStringLiteral("a pass-through query");
    default:
        return QStringLiteral("a query of kind %1").arg(kind);
    }
}

QString ParameterTypeName(qint64 type)
{
    switch (type) {
    case 1:
        return QStringLiteral("Bit");
    case 2:
        return QStringLiteral("Byte");
    case 3:
        return QStringLiteral("Short");
    case 4:
        return QStringLiteral("Long");
    case 5:
        return QStringLiteral("Currency");
    case 6:
        return QStringLiteral("IEEESingle");
    case 7:
        return QStringLiteral("IEEEDouble");
    case 8:
        return QStringLiteral("DateTime");
    case 16:
        return QStringLiteral("BigInt");
    default:
        return QStringLiteral("Text");
    }
}

QString Bracket(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

} // namespace

TAccessFileCatalog::TAccessFileCatalog(const TMdbFile &file, bool useUnicode) : file_(file), useUnicode_(useUnicode) {}

TAccessFileCatalog::~TAccessFileCatalog() = default;

bool TAccessFileCatalog::FindTable(const QString &name, QString &canonical, std::vector<TAccessSqlColumn> &columns)
{
    // A linked table is described by its own file and named as this file lists it.
    const TMdbFile::TTableRef ref = file_.FindTable(name);
    if (!ref.Entry)
        return false;
    const TAccessLinks::TLink *link = ref.Owner ? file_.Links().Find(file_, name) : nullptr;
    canonical = link ? link->Name : QString::fromUtf8(ref.Entry->object_name);
    const TMdbTable table(ref.Entry, false);
    const bool jet3 = ref.File->IsJet3();
    columns.clear();
    for (unsigned i = 0; i < table.ColumnCount(); ++i) {
        const MdbColumn &column = *table.Column(i);
        TAccessSqlColumn c;
        c.Name = table.ColumnName(i);
        c.Type.Type = AccessFieldType(column, useUnicode_);
        c.Type.Size = AccessColumnLength(column, jet3);
        if (column.col_type == MDB_NUMERIC)
            c.Type.Precision = NumericPrecision(column);
        c.Type.Scale = AccessColumnScale(column);
        columns.push_back(c);
    }
    return true;
}

bool TAccessFileCatalog::FindQuery(const QString &name, QString &canonical, QString &sql)
{
    MdbCatalogEntry *entry = file_.FindObject(name, MDB_QUERY);
    if (!entry)
        return false;
    canonical = QString::fromUtf8(entry->object_name);
    sql = QuerySql(canonical);
    return true;
}

bool TAccessFileCatalog::ParameterValue(const QString &name, QString &value)
{
    return Parameters && Parameters(name, value);
}

void TAccessFileCatalog::LoadDefinitions()
{
    if (loaded_)
        return;
    loaded_ = true;
    const auto objects = TAccessTableCursor::ReadAll(file_, QStringLiteral("MSysObjects"), {QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Type")}, useUnicode_);
    constexpr qint64 kQueryObject = 5;
    for (const auto &row : objects)
        if (!row[2].IsNull() && row[2].AsLargeInt() == kQueryObject)
            ids_.insert(row[1].AsString().toLower(), row[0].AsLargeInt());
    const auto rows = TAccessTableCursor::ReadAll(file_, QStringLiteral("MSysQueries"),
                                {QStringLiteral("ObjectId"), QStringLiteral("Attribute"), QStringLiteral("Order"), QStringLiteral("Name1"),
                                 QStringLiteral("Name2"), QStringLiteral("Expression"), QStringLiteral("Flag")},
                                useUnicode_);
    for (const auto &row : rows) {
        TQueryRow q;
        q.Attribute = int(row[1].IsNull() ? 0 : row[1].AsLargeInt());
        q.Order = row[2].IsNull() ? QByteArray() : row[2].AsBytes();
        q.Name1 = row[3].AsString();
        q.Name2 = row[4].AsString();
        q.Expression = row[5].AsString();
        q.HasFlag = !row[6].IsNull();
        q.Flag = q.HasFlag ? row[6].AsLargeInt() : 0;
        rows_[row[0].AsLargeInt()].push_back(q);
    }
    // Parts of one kind keep the order the definition gives them.
    for (auto &list : rows_)
        std::stable_sort(list.begin(), list.end(), [](const TQueryRow &a, const TQueryRow &b) {
            return a.Attribute != b.Attribute ? a.Attribute < b.Attribute : a.Order < b.Order;
        });
}

QString TAccessFileCatalog::QuerySql(const QString &name)
{
    LoadDefinitions();
    const auto id = ids_.constFind(name.toLower());
    if (id == ids_.constEnd() || !rows_.contains(*id))
        throw Error(QStringLiteral("The definition of the saved query %1 is not in %2").arg(name, file_.Path()));
    const std::vector<TQueryRow> &rows = rows_[*id];
    auto all = [&](int attribute) {
        std::vector<const TQueryRow *> found;
        for (const TQueryRow &r : rows)
            if (r.Attribute == attribute)
                found.push_back(&r);
        return found;
    };
    qint64 kind = 1;
    for (const TQueryRow *r : all(kKind))
        kind = r->Flag;
    constexpr qint64 kCrosstab = 6;
    if (kind != 1 && kind != 9 && kind != kCrosstab)
        throw Error(QStringLiteral("%1 is %2; only queries that select rows can be read").arg(name, KindName(kind)));
    // Parameters keep their declared type (Flag: the type's number in the file's column kinds).
    QStringList parameters;
    for (const TQueryRow *r : all(kParameter))
        parameters << Bracket(r->Name1) + QLatin1Char(' ') + ParameterTypeName(r->Flag);
    const QString declare = parameters.isEmpty() ? QString() : QStringLiteral("PARAMETERS ") + parameters.join(QStringLiteral(", ")) + QStringLiteral("; ");
    if (!all(kRemote).empty())
        throw Error(QStringLiteral("%1 reads another database (%2), which is not supported").arg(name, all(kRemote).front()->Name1));
    qint64 options = 0;
    QString top;
    for (const TQueryRow *r : all(kOptions)) {
        options = r->Flag;
        top = r->Name1;
    }
    QStringList order;
    for (const TQueryRow *r : all(kOrderBy))
        order << r->Expression + (r->Name1.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0 ? QStringLiteral(" DESC") : QString());
    const QString orderBy = order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));

    if (kind == 9) {
        QStringList parts;
        for (const TQueryRow *r : all(kSource))
            parts << r->Expression;
        if (parts.size() < 2)
            throw Error(QStringLiteral("The union query %1 has %2 parts in its definition").arg(name).arg(parts.size()));
        // The DISTINCT option marks a UNION that drops repeated rows.
        const QString op = (options & 2) ? QStringLiteral(" UNION ") : QStringLiteral(" UNION ALL ");
        return declare + parts.join(op) + orderBy;
    }

    QString sql = QStringLiteral("SELECT ");
    if (options & 2)
        sql += QStringLiteral("DISTINCT ");
    if (options & 8)
        sql += QStringLiteral("DISTINCTROW ");
    if ((options & 16) && !top.isEmpty())
        sql += QStringLiteral("TOP ") + top + ((options & 32) ? QStringLiteral(" PERCENT ") : QStringLiteral(" "));
    QStringList columns;
    QString transform, pivot;
    if (options & 1)
        columns << QStringLiteral("*");
    for (const TQueryRow *r : all(kColumn)) {
        const QString column = r->Name1.isEmpty() ? r->Expression : r->Expression + QStringLiteral(" AS ") + Bracket(r->Name1);
        if (kind == kCrosstab && r->Flag == 0 && transform.isEmpty())
            transform = column;
        else if (kind == kCrosstab && r->Flag == 1)
            pivot = r->Expression;
        else
            columns << column;
    }
    if (kind == kCrosstab && (transform.isEmpty() || pivot.isEmpty()))
        throw Error(QStringLiteral("The crosstab query %1 has no %2 in its definition").arg(name, transform.isEmpty() ? QStringLiteral("value") : QStringLiteral("column heading")));
    if (columns.isEmpty())
        columns << QStringLiteral("*");
    sql += columns.join(QStringLiteral(", "));

    // Sources become groups; each join puts the groups of its two sides together. Joins
    // between sides already joined add their condition to the first join between them.
    struct TGroup {
        QString Text;
        QStringList Members;
    };
    std::vector<TGroup> groups;
    for (const TQueryRow *r : all(kSource)) {
        QString text;
        QString alias = r->Name2;
        if (!r->Expression.isEmpty())
            text = QLatin1Char('(') + r->Expression + QLatin1Char(')');
        else
            text = Bracket(r->Name1);
        if (!alias.isEmpty())
            text += QStringLiteral(" AS ") + Bracket(alias);
        groups.push_back({text, {(alias.isEmpty() ? r->Name1 : alias).toLower()}});
    }
    auto groupOf = [&](const QString &member) {
        for (size_t g = 0; g < groups.size(); ++g)
            if (groups[g].Members.contains(member.toLower()))
                return int(g);
        return -1;
    };
    // Conditions of joins between the same two sources, gathered in order.
    std::vector<std::pair<const TQueryRow *, QStringList>> joins;
    for (const TQueryRow *r : all(kJoin)) {
        bool merged = false;
        for (auto &[first, conditions] : joins)
            if (first->Name1.compare(r->Name1, Qt::CaseInsensitive) == 0 && first->Name2.compare(r->Name2, Qt::CaseInsensitive) == 0) {
                conditions << r->Expression;
                merged = true;
            }
        if (!merged)
            joins.push_back({r, {r->Expression}});
    }
    QStringList extraConditions;
    for (const auto &[r, conditions] : joins) {
        const int left = groupOf(r->Name1);
        const int right = groupOf(r->Name2);
        if (left < 0 || right < 0)
            throw Error(QStringLiteral("The saved query %1 joins %2 and %3, which are not among its sources").arg(name, r->Name1, r->Name2));
        QString on = conditions.size() == 1 ? conditions.front() : QLatin1Char('(') + conditions.join(QStringLiteral(") AND (")) + QLatin1Char(')');
        if (left == right) {
            extraConditions << QLatin1Char('(') + on + QLatin1Char(')');
            continue;
        }
        const QString type = r->Flag == 2 ? QStringLiteral("LEFT JOIN") : r->Flag == 3 ? QStringLiteral("RIGHT JOIN") : QStringLiteral("INNER JOIN");
        TGroup joined{QLatin1Char('(') + groups[size_t(left)].Text + QLatin1Char(' ') + type + QLatin1Char(' ') + groups[size_t(right)].Text
                          + QStringLiteral(" ON ") + on + QLatin1Char(')'),
                      groups[size_t(left)].Members + groups[size_t(right)].Members};
        groups[size_t(std::min(left, right))] = joined;
        groups.erase(groups.begin() + std::max(left, right));
    }
    QStringList from;
    for (const TGroup &g : groups)
        from << g.Text;
    if (!from.isEmpty())
        sql += QStringLiteral(" FROM ") + from.join(QStringLiteral(", "));
    QStringList where;
    for (const TQueryRow *r : all(kWhere))
        where << r->Expression;
    where << extraConditions;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    QStringList group;
    for (const TQueryRow *r : all(kGroupBy))
        // The column heading of a crosstab is grouped by PIVOT.
        if (kind != kCrosstab || r->Flag != 1)
            group << r->Expression;
    if (!group.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + group.join(QStringLiteral(", "));
    QStringList having;
    for (const TQueryRow *r : all(kHaving))
        having << r->Expression;
    if (!having.isEmpty())
        sql += QStringLiteral(" HAVING ") + having.join(QStringLiteral(" AND "));
    if (kind == kCrosstab)
        return declare + QStringLiteral("TRANSFORM ") + transform + QLatin1Char(' ') + sql + orderBy + QStringLiteral(" PIVOT ") + pivot;
    return declare + sql + orderBy;
}
