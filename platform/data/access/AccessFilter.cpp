#include "platform/data/access/AccessFilter.h"

#include "platform/Error.h"

#include <QDateTime>
#include <cstring>
#include <mdbtools.h>

enum class TTruth : std::uint8_t { False, True, Unknown };

struct TAccessFilter::Node {
    enum class Kind : std::uint8_t { And, Or, Not, Constant, Compare, IsNull, NotNull } kind;
    int op = 0;
    int column = -1;
    int columnType = 0;
    bool constant = false;
    double number = 0;
    QString text;
    TTimeStamp stamp;
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
};

namespace {

using Node = TAccessFilter::Node;

[[noreturn]] void Unsupported(const QString &what)
{
    throw Error(QStringLiteral("The Access query engine cannot run this condition: %1").arg(what));
}

bool IsNumericColumn(int type)
{
    switch (type) {
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_MONEY:
    case MDB_NUMERIC:
    case MDB_BOOL:
        return true;
    default:
        return false;
    }
}

bool ParseStamp(const QString &text, TTimeStamp &stamp)
{
    const QString t = text.trimmed();
    QDateTime parsed = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!parsed.isValid())
        parsed = QDateTime::fromString(t, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!parsed.isValid()) {
        const QDate date = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        if (date.isValid())
            parsed = QDateTime(date, QTime(0, 0));
    }
    if (!parsed.isValid())
        return false;
    stamp = TTimeStamp::FromDateTime(parsed);
    return true;
}

std::unique_ptr<Node> Translate(const MdbTableDef &table, const MdbSargNode *sarg)
{
    if (!sarg)
        Unsupported(QStringLiteral("an incomplete condition"));
    auto node = std::make_unique<Node>();
    switch (sarg->op) {
    case MDB_AND:
    case MDB_OR:
        node->kind = sarg->op == MDB_AND ? Node::Kind::And : Node::Kind::Or;
        node->left = Translate(table, sarg->left);
        node->right = Translate(table, sarg->right);
        return node;
    case MDB_NOT:
        node->kind = Node::Kind::Not;
        node->left = Translate(table, sarg->left);
        return node;
    default:
        break;
    }
    if (!mdb_is_relational_op(sarg->op))
        Unsupported(QStringLiteral("operator %1").arg(sarg->op));
    if (!sarg->col) {
        // The parser keeps the name of a column it could not find; a comparison of two
        // constants has none and carries its outcome.
        if (sarg->parent)
            throw Error(QStringLiteral("The Access query engine cannot run this statement: no column %1")
                            .arg(QString::fromUtf8(static_cast<const char *>(sarg->parent))));
        node->kind = Node::Kind::Constant;
        node->constant = sarg->value.i != 0;
        return node;
    }
    for (unsigned i = 0; i < table.num_cols; ++i)
        if (g_ptr_array_index(table.columns, i) == sarg->col)
            node->column = int(i);
    if (node->column < 0)
        Unsupported(QStringLiteral("a column of another table"));
    node->columnType = sarg->col->col_type;
    node->op = sarg->op;
    const QString columnName = QString::fromUtf8(sarg->col->name);
    if (sarg->op == MDB_ISNULL || sarg->op == MDB_NOTNULL) {
        node->kind = sarg->op == MDB_ISNULL ? Node::Kind::IsNull : Node::Kind::NotNull;
        return node;
    }
    node->kind = Node::Kind::Compare;
    const int type = node->columnType;
    const bool numberConstant = sarg->val_type == MDB_INT || sarg->val_type == MDB_DOUBLE;
    const bool textConstant = sarg->val_type == MDB_TEXT;
    if (textConstant) {
        const size_t length = strnlen(sarg->value.s, sizeof sarg->value.s);
        if (length >= sizeof sarg->value.s - 1)
            Unsupported(QStringLiteral("text constants longer than %1 characters").arg(sizeof sarg->value.s - 2));
        node->text = QString::fromUtf8(sarg->value.s, qsizetype(length));
    } else if (numberConstant) {
        node->number = sarg->val_type == MDB_INT ? double(sarg->value.i) : sarg->value.d;
    } else {
        Unsupported(QStringLiteral("the constant compared with %1").arg(columnName));
    }
    if (sarg->op == MDB_LIKE || sarg->op == MDB_ILIKE) {
        if (!(type == MDB_TEXT || type == MDB_MEMO) || !textConstant)
            Unsupported(QStringLiteral("LIKE on column %1").arg(columnName));
        return node;
    }
    if (IsNumericColumn(type)) {
        if (!numberConstant)
            Unsupported(QStringLiteral("comparing number column %1 with text").arg(columnName));
    } else if (type == MDB_TEXT || type == MDB_MEMO || type == MDB_REPID) {
        if (!textConstant)
            Unsupported(QStringLiteral("comparing text column %1 with a number").arg(columnName));
        if (type == MDB_REPID && sarg->op != MDB_EQUAL && sarg->op != MDB_NEQ)
            Unsupported(QStringLiteral("ordering replication ids (%1)").arg(columnName));
    } else if (type == MDB_DATETIME) {
        if (!textConstant || !ParseStamp(node->text, node->stamp))
            Unsupported(QStringLiteral("comparing date column %1 with anything but 'yyyy-mm-dd [hh:mm:ss]'").arg(columnName));
    } else {
        Unsupported(QStringLiteral("comparing binary column %1").arg(columnName));
    }
    return node;
}

template <class T>
TTruth CompareResult(int op, const T &a, const T &b)
{
    bool r = false;
    switch (op) {
    case MDB_EQUAL:
        r = a == b;
        break;
    case MDB_NEQ:
        r = !(a == b);
        break;
    case MDB_GT:
        r = b < a;
        break;
    case MDB_LT:
        r = a < b;
        break;
    case MDB_GTEQ:
        r = !(a < b);
        break;
    case MDB_LTEQ:
        r = !(b < a);
        break;
    default:
        break;
    }
    return r ? TTruth::True : TTruth::False;
}

// Compared as doubles, as Access does: a currency or decimal value and the constant written the
// same way become the same double.
double NumberOf(const TValue &value)
{
    switch (value.Kind()) {
    case TValueKind::Boolean:
        return value.RawInt() ? -1 : 0; // Access's True
    case TValueKind::Integer:
        return double(value.RawInt());
    case TValueKind::Currency:
        return double(value.RawInt()) / 10000.0;
    case TValueKind::Float:
    case TValueKind::Single:
        return value.RawFloat();
    case TValueKind::Decimal:
        return std::strtod(value.RawText().toLatin1().constData(), nullptr);
    default:
        return 0;
    }
}

struct StampKey {
    std::array<qint64, 7> parts;
    bool operator==(const StampKey &o) const { return parts == o.parts; }
    bool operator<(const StampKey &o) const { return parts < o.parts; }
};

StampKey KeyOf(const TTimeStamp &s)
{
    return {{s.Year, s.Month, s.Day, s.Hour, s.Minute, s.Second, s.Nanosecond}};
}

struct FoldedText {
    QString text;
    bool operator==(const FoldedText &o) const { return text.compare(o.text, Qt::CaseInsensitive) == 0; }
    bool operator<(const FoldedText &o) const { return text.compare(o.text, Qt::CaseInsensitive) < 0; }
};

TTruth Evaluate(const Node &node, const std::vector<TValue> &row)
{
    switch (node.kind) {
    case Node::Kind::Constant:
        return node.constant ? TTruth::True : TTruth::False;
    case Node::Kind::And: {
        const TTruth a = Evaluate(*node.left, row);
        if (a == TTruth::False)
            return TTruth::False;
        const TTruth b = Evaluate(*node.right, row);
        if (b == TTruth::False)
            return TTruth::False;
        return a == TTruth::True && b == TTruth::True ? TTruth::True : TTruth::Unknown;
    }
    case Node::Kind::Or: {
        const TTruth a = Evaluate(*node.left, row);
        if (a == TTruth::True)
            return TTruth::True;
        const TTruth b = Evaluate(*node.right, row);
        if (b == TTruth::True)
            return TTruth::True;
        return a == TTruth::False && b == TTruth::False ? TTruth::False : TTruth::Unknown;
    }
    case Node::Kind::Not: {
        const TTruth a = Evaluate(*node.left, row);
        return a == TTruth::Unknown ? a : (a == TTruth::True ? TTruth::False : TTruth::True);
    }
    case Node::Kind::IsNull:
        return row[size_t(node.column)].IsNull() ? TTruth::True : TTruth::False;
    case Node::Kind::NotNull:
        return row[size_t(node.column)].IsNull() ? TTruth::False : TTruth::True;
    case Node::Kind::Compare:
        break;
    }
    const TValue &value = row[size_t(node.column)];
    if (value.IsNull())
        return TTruth::Unknown;
    if (node.op == MDB_LIKE || node.op == MDB_ILIKE)
        return AccessLike(value.RawText(), node.text) ? TTruth::True : TTruth::False;
    if (IsNumericColumn(node.columnType))
        return CompareResult(node.op, NumberOf(value), node.number);
    if (node.columnType == MDB_DATETIME)
        return CompareResult(node.op, KeyOf(value.RawStamp()), KeyOf(node.stamp));
    if (node.columnType == MDB_REPID) {
        QString wanted = node.text.trimmed();
        if (!wanted.startsWith(QLatin1Char('{')))
            wanted = QLatin1Char('{') + wanted + QLatin1Char('}');
        return CompareResult(node.op, FoldedText{value.RawText()}, FoldedText{wanted});
    }
    return CompareResult(node.op, FoldedText{value.RawText()}, FoldedText{node.text});
}

bool LikeFrom(const QString &value, qsizetype vi, const QString &pattern, qsizetype pi)
{
    while (pi < pattern.size()) {
        const QChar p = pattern[pi];
        if (p == QLatin1Char('%') || p == QLatin1Char('*')) {
            while (pi < pattern.size() && (pattern[pi] == QLatin1Char('%') || pattern[pi] == QLatin1Char('*')))
                ++pi;
            if (pi == pattern.size())
                return true;
            for (qsizetype k = vi; k <= value.size(); ++k)
                if (LikeFrom(value, k, pattern, pi))
                    return true;
            return false;
        }
        if (vi >= value.size())
            return false;
        if (p != QLatin1Char('_') && p != QLatin1Char('?') && p.toCaseFolded() != value[vi].toCaseFolded())
            return false;
        ++vi;
        ++pi;
    }
    return vi == value.size();
}

} // namespace

bool AccessLike(const QString &value, const QString &pattern)
{
    return LikeFrom(value, 0, pattern, 0);
}

TAccessFilter::TAccessFilter(const S_MdbTableDef &table, const mdbsargtree &root)
    : root_(Translate(table, &root))
{
}

TAccessFilter::~TAccessFilter() = default;

bool TAccessFilter::Accepts(const std::vector<TValue> &row) const
{
    return Evaluate(*root_, row) == TTruth::True;
}
