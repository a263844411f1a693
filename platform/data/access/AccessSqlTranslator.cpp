#include "platform/data/access/AccessSqlTranslator.h"

#include "platform/Error.h"
#include "platform/data/FieldKind.h"
#include "platform/data/access/AccessSqlFunctions.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// The statement is read by a small recursive-descent parser that writes SQLite text as it goes;
// nothing is evaluated here. Names are resolved against the FROM sources so that every column
// is written in the file's own spelling (SQLite folds only ASCII case) and every result column
// gets the type and size its source has.

namespace {

enum class TTok : std::uint8_t { Word, Name, String, Number, Date, Symbol, End };

struct TToken {
    TTok Kind = TTok::End;
    QString Text;
    int Pos = 0;
};

QString Quote(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString QuoteText(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

std::vector<TToken> Lex(const QString &sql)
{
    std::vector<TToken> tokens;
    const int n = int(sql.size());
    int i = 0;
    auto fail = [&](const QString &what, int at) {
        throw Error(QStringLiteral("Syntax error: %1 at position %2 in: %3").arg(what).arg(at + 1).arg(sql));
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        TToken t;
        t.Pos = i;
        if (c == QLatin1Char('[')) {
            const int end = int(sql.indexOf(QLatin1Char(']'), i + 1));
            if (end < 0)
                fail(QStringLiteral("\"[\" without \"]\""), i);
            t.Kind = TTok::Name;
            t.Text = sql.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Both quotes delimit text in Access; a doubled quote stands for itself.
            QString text;
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    fail(QStringLiteral("text without its closing quote"), i);
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += sql[j++];
            }
            t.Kind = TTok::String;
            t.Text = text;
            i = j + 1;
        } else if (c == QLatin1Char('#')) {
            const int end = int(sql.indexOf(QLatin1Char('#'), i + 1));
            if (end < 0)
                fail(QStringLiteral("\"#\" without its closing \"#\""), i);
            t.Kind = TTok::Date;
            t.Text = sql.mid(i + 1, end - i - 1).trimmed();
            i = end + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && sql[i + 1].isDigit())) {
            int j = i;
            while (j < n && sql[j].isDigit())
                ++j;
            if (j < n && sql[j] == QLatin1Char('.')) {
                ++j;
                while (j < n && sql[j].isDigit())
                    ++j;
            }
            if (j < n && (sql[j] == QLatin1Char('e') || sql[j] == QLatin1Char('E'))) {
                int k = j + 1;
                if (k < n && (sql[k] == QLatin1Char('+') || sql[k] == QLatin1Char('-')))
                    ++k;
                if (k < n && sql[k].isDigit()) {
                    j = k;
                    while (j < n && sql[j].isDigit())
                        ++j;
                }
            }
            t.Kind = TTok::Number;
            t.Text = sql.mid(i, j - i);
            i = j;
        } else if (IsNameChar(c)) {
            int j = i;
            while (j < n && IsNameChar(sql[j]))
                ++j;
            t.Kind = TTok::Word;
            t.Text = sql.mid(i, j - i);
            i = j;
        } else {
            static const QStringList two{QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("!=")};
            t.Kind = TTok::Symbol;
            const QString pair = sql.mid(i, 2);
            if (two.contains(pair)) {
                t.Text = pair;
                i += 2;
            } else if (QStringLiteral("=<>+-*/\\&^(),.!;:?").contains(c)) {
                t.Text = QString(c);
                ++i;
            } else {
                fail(QStringLiteral("unexpected character \"%1\"").arg(c), i);
            }
        }
        tokens.push_back(std::move(t));
    }
    TToken end;
    end.Pos = n;
    tokens.push_back(end);
    return tokens;
}

// Words that end an expression or a clause and can never be a name written without brackets.
const QSet<QString> &Reserved()
{
    static const QSet<QString> words{
        QStringLiteral("select"), QStringLiteral("from"), QStringLiteral("where"), QStringLiteral("group"),
        QStringLiteral("having"), QStringLiteral("order"), QStringLiteral("union"), QStringLiteral("inner"),
        QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("join"), QStringLiteral("on"),
        QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("not"), QStringLiteral("as"),
        QStringLiteral("by"), QStringLiteral("like"), QStringLiteral("between"), QStringLiteral("in"),
        QStringLiteral("is"), QStringLiteral("xor"), QStringLiteral("mod"), QStringLiteral("outer"),
        QStringLiteral("distinct"), QStringLiteral("distinctrow"), QStringLiteral("top"), QStringLiteral("all"),
        QStringLiteral("with"), QStringLiteral("asc"), QStringLiteral("desc"), QStringLiteral("exists"),
        QStringLiteral("null"), QStringLiteral("parameters"), QStringLiteral("full"), QStringLiteral("cross"),
        QStringLiteral("transform"), QStringLiteral("pivot")};
    return words;
}

//! Access computes with a Yes/No as with the number -1 or 0.
bool IsAccessNumberType(TFieldType t)
{
    return IsNumberFieldType(t) || t == TFieldType::ftBoolean;
}

TAccessSqlType Typed(TFieldType t, int size = 0)
{
    TAccessSqlType type;
    type.Type = t;
    type.Size = size;
    return type;
}

const TAccessSqlType kText = Typed(TFieldType::ftWideString, 255);
const TAccessSqlType kInteger = Typed(TFieldType::ftInteger, 4);
const TAccessSqlType kFloat = Typed(TFieldType::ftFloat, 8);
const TAccessSqlType kBoolean = Typed(TFieldType::ftBoolean, 1);
const TAccessSqlType kDate = Typed(TFieldType::ftDateTime, 8);
const TAccessSqlType kCurrency = Typed(TFieldType::ftCurrency, 8);

//! A translated expression.
struct TExpr {
    QString Sql;
    TAccessSqlType Type;
    //! The SQL is a condition (SQLite's 1/0); as a value it becomes Access's -1/0.
    bool Logical = false;
    bool Aggregate = false;
    //! Set for a plain column reference: the column's name and source.
    QString Column;
    QString Source;
    //! Set for a text literal: its text.
    std::optional<QString> Literal;
    //! The result name Access gives the expression when it has no alias ("SumOfFreight").
    QString DefaultName;
    //! Columns of the query's own sources the expression reads outside any aggregate, which
    //! a totals query must group by.
    QStringList Free;
};

//! One source of a FROM clause: a table, a saved query or a subquery, under its alias.
struct TSource {
    QString Alias;
    std::vector<TAccessSqlColumn> Columns;
    //! Index into the translation's tables when the source is a table, else -1.
    int Table = -1;
    //! A result column of the SELECT reads this source (what DISTINCTROW goes by).
    mutable bool InResult = false;
};

struct TScope {
    std::vector<TSource> Sources;
    const TScope *Outer = nullptr;
    //! Result columns named so far, which Access lets later expressions use by name.
    std::vector<std::pair<QString, TExpr>> Aliases;
};

//! Result of one SELECT (or union of them).
struct TQueryText {
    QString Sql;
    std::vector<TAccessSqlColumn> Columns;
};

struct TFunction {
    const char *Name;
    int MinArgs;
    int MaxArgs;
};

//! What the translators of a statement and of the saved queries it reads share.
struct TShared {
    //! WITH entries of saved queries by lower-case name, and their order (dependencies first).
    QHash<QString, QString> Ctes;
    QStringList Order;
    QHash<QString, std::vector<TAccessSqlColumn>> Columns;
    //! Saved queries being translated, to refuse a query that reads itself.
    QSet<QString> Expanding;
    //! Parameters without a value, in the order the statement names them; those of them no
    //! PARAMETERS declares.
    QStringList Missing;
    QStringList Undeclared;
};

class TTranslator {
public:
    TTranslator(const QString &sql, TAccessSqlCatalog &catalog, TAccessSqlTranslation &out, TShared &shared)
        : sql_(sql), catalog_(catalog), out_(out), shared_(shared)
    {
        tokens_ = Lex(sql);
    }

    TQueryText Statement()
    {
        if (AcceptWord("parameters")) {
            // PARAMETERS [name] type[(size)], …; gives each parameter the type its value is read as.
            do {
                QString name = TakeName();
                while ((IsSymbol("!") || IsSymbol(".")) && IsName(1)) {
                    name += tokens_[size_t(pos_)].Text;
                    ++pos_;
                    name += TakeName();
                }
                if (Peek().Kind != TTok::Word)
                    SyntaxError(QStringLiteral("the type of parameter %1 expected").arg(name));
                declared_.insert(name.toLower(), tokens_[size_t(pos_++)].Text.toLower());
                if (AcceptSymbol("(")) {
                    while (Peek().Kind != TTok::End && !IsSymbol(")"))
                        ++pos_;
                    ExpectSymbol(")");
                }
            } while (AcceptSymbol(","));
            ExpectSymbol(";");
        }
        TQueryText q = IsWord("transform") ? Crosstab() : Query(nullptr, true);
        while (IsSymbol(";"))
            ++pos_;
        if (Peek().Kind != TTok::End)
            SyntaxError();
        return q;
    }

    bool simpleCandidate_ = false;
    //! The statement is a crosstab.
    TAccessSqlTranslation::TPivot pivot_;
    QStringList pivotLiterals_;
    QStringList pivotNames_;

private:
    //! Where the TRANSFORM value stands; it is read once the SELECT's sources are known.
    struct TCrosstab {
        int ValueStart = 0;
        int ValueEnd = 0;
    };

    TQueryText Crosstab()
    {
        ExpectWord("transform");
        TCrosstab crosstab;
        crosstab.ValueStart = pos_;
        int depth = 0;
        while (Peek().Kind != TTok::End && !(depth == 0 && IsWord("select"))) {
            if (IsSymbol("("))
                ++depth;
            else if (IsSymbol(")"))
                --depth;
            ++pos_;
        }
        crosstab.ValueEnd = pos_;
        if (crosstab.ValueEnd == crosstab.ValueStart)
            SyntaxError(QStringLiteral("a value expected after TRANSFORM"));
        crosstab_ = &crosstab;
        return Select(nullptr, false, false);
    }

    //! The value and the column heading of a crosstab: the value's aggregates count only the
    //! rows of one pivot value (kPivotValue) each.
    void Pivot(TScope &scope, const TCrosstab &crosstab, const std::vector<TAccessSqlColumn> &heads, const QString &select,
               const QString &from, const QString &where, const QString &after)
    {
        ExpectWord("pivot");
        // The heading is read without comparisons: its IN is the list of fixed headings.
        const TExpr heading = Concat(scope);
        std::vector<std::pair<QString, QString>> fixed;
        const bool isFixed = AcceptWord("in");
        if (isFixed) {
            ExpectSymbol("(");
            do {
                const int valueAt = Peek().Pos;
                const TToken first = Peek();
                const TExpr v = Concat(scope);
                // A heading is named by its text as written (a date without its #s).
                const QString text = v.Literal ? *v.Literal
                    : first.Kind == TTok::Date && Peek().Pos == first.Pos + first.Text.size() + 2 ? first.Text
                                                                                             : sql_.mid(valueAt, Peek().Pos - valueAt).trimmed();
                fixed.emplace_back(Value(AsComparable(v, heading), false), text);
            } while (AcceptSymbol(","));
            ExpectSymbol(")");
        }
        const int end = pos_;
        pos_ = crosstab.ValueStart;
        const QString filter = QLatin1Char('(') + Value(heading, false) + QStringLiteral(" IS ") + kPivotValue + QLatin1Char(')');
        pivotFilter_ = filter;
        const TExpr value = Expression(scope);
        pivotFilter_.clear();
        if (AcceptWord("as"))
            TakeName();
        if (pos_ != crosstab.ValueEnd)
            SyntaxError();
        if (!value.Aggregate)
            Fail(QStringLiteral("The TRANSFORM value must be an aggregate (Sum, Count, …)"), tokens_[size_t(crosstab.ValueStart)].Pos);
        pos_ = end;

        pivot_.Crosstab = true;
        pivot_.Before = select;
        pivot_.After = after;
        // A cell without rows is empty, whatever the aggregate (a Count too).
        pivot_.Cell = QStringLiteral("(CASE WHEN count(CASE WHEN %1 THEN 1 END) > 0 THEN %2 END)").arg(filter, Value(value, false));
        pivot_.CellType = value.Type;
        pivot_.Heads = heads;
        pivot_.ValuesSql = QStringLiteral("SELECT DISTINCT %1 AS v, acc_cstr(%2) AS t FROM %3%4 ORDER BY 1")
                               .arg(Value(heading, false), AsText(heading), from, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
        if (isFixed) {
            pivot_.ValuesSql.clear();
            for (const auto &[literal, name] : fixed) {
                pivotLiterals_ << literal;
                pivotNames_ << name;
            }
        }
        // Both the values and the rows read the tables.
        out_.TableReads *= 2;
    }

    // ---- tokens -------------------------------------------------------------------------
    const TToken &Peek(int ahead = 0) const
    {
        const size_t at = std::min(tokens_.size() - 1, size_t(pos_ + ahead));
        return tokens_[at];
    }
    bool IsWord(const char *word, int ahead = 0) const
    {
        const TToken &t = Peek(ahead);
        return t.Kind == TTok::Word && t.Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool IsSymbol(const char *symbol, int ahead = 0) const
    {
        const TToken &t = Peek(ahead);
        return t.Kind == TTok::Symbol && t.Text == QLatin1String(symbol);
    }
    bool AcceptWord(const char *word)
    {
        if (!IsWord(word))
            return false;
        ++pos_;
        return true;
    }
    bool AcceptSymbol(const char *symbol)
    {
        if (!IsSymbol(symbol))
            return false;
        ++pos_;
        return true;
    }
    void ExpectWord(const char *word)
    {
        if (!AcceptWord(word))
            SyntaxError(QStringLiteral("%1 expected").arg(QString::fromLatin1(word).toUpper()));
    }
    void ExpectSymbol(const char *symbol)
    {
        if (!AcceptSymbol(symbol))
            SyntaxError(QStringLiteral("\"%1\" expected").arg(QLatin1String(symbol)));
    }
    [[noreturn]] void SyntaxError(const QString &detail = QString()) const
    {
        const TToken &t = Peek();
        const QString near = t.Kind == TTok::End ? QStringLiteral("the end") : QStringLiteral("\"%1\"").arg(sql_.mid(t.Pos, 20).trimmed());
        QString message = QStringLiteral("Syntax error near %1 (position %2)").arg(near).arg(t.Pos + 1);
        if (!detail.isEmpty())
            message += QStringLiteral(": ") + detail;
        throw Error(message + QStringLiteral(" in: ") + sql_);
    }
    //! An error Access gives for the whole statement, in its own words.
    [[noreturn]] void Refuse(const QString &message) const
    {
        throw Error(message + QStringLiteral(" in: ") + sql_);
    }
    [[noreturn]] void Fail(const QString &what, int pos) const
    {
        throw Error(QStringLiteral("%1 (position %2) in: %3").arg(what).arg(pos + 1).arg(sql_));
    }
    //! A name: a word that is not reserved, or a bracketed name.
    bool IsName(int ahead = 0) const
    {
        const TToken &t = Peek(ahead);
        return t.Kind == TTok::Name || (t.Kind == TTok::Word && !Reserved().contains(t.Text.toLower()));
    }
    QString TakeName()
    {
        if (!IsName())
            SyntaxError(QStringLiteral("a name expected"));
        return tokens_[size_t(pos_++)].Text;
    }

    // ---- queries ------------------------------------------------------------------------
    TQueryText Query(const TScope *outer, bool top)
    {
        std::vector<TQueryText> parts;
        std::vector<bool> all;
        parts.push_back(Select(outer, top, false));
        while (AcceptWord("union")) {
            all.push_back(AcceptWord("all"));
            const bool paren = AcceptSymbol("(");
            // A trailing ORDER BY sorts the whole union by the names of the first part.
            parts.push_back(Select(outer, false, !paren));
            if (paren)
                ExpectSymbol(")");
        }
        if (parts.size() == 1)
            return parts.front();
        simpleCandidate_ = false;
        TQueryText result;
        result.Columns = parts.front().Columns;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (parts[i].Columns.size() != result.Columns.size())
                Fail(QStringLiteral("The parts of the UNION have different numbers of columns (%1 and %2)")
                         .arg(result.Columns.size())
                         .arg(parts[i].Columns.size()),
                     Peek().Pos);
            if (i > 0)
                result.Sql += all[i - 1] ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ");
            result.Sql += QStringLiteral("SELECT * FROM (") + parts[i].Sql + QLatin1Char(')');
        }
        // A trailing ORDER BY sorts the whole union; it names result columns.
        if (IsWord("order")) {
            ++pos_;
            ExpectWord("by");
            QStringList terms;
            do {
                const int at = Peek().Pos;
                int index = -1;
                if (Peek().Kind == TTok::Number) {
                    index = tokens_[size_t(pos_++)].Text.toInt() - 1;
                } else {
                    QString name = TakeName();
                    while (AcceptSymbol(".") || AcceptSymbol("!"))
                        name = TakeName();
                    for (size_t c = 0; c < result.Columns.size(); ++c)
                        if (result.Columns[c].Name.compare(name, Qt::CaseInsensitive) == 0)
                            index = int(c);
                }
                if (index < 0 || index >= int(result.Columns.size()))
                    Fail(QStringLiteral("ORDER BY of a UNION names no column of its result"), at);
                QString term = QString::number(index + 1);
                if (IsTextFieldType(result.Columns[size_t(index)].Type.Type))
                    term += QStringLiteral(" COLLATE acc_text");
                if (AcceptWord("desc"))
                    term += QStringLiteral(" DESC");
                else
                    AcceptWord("asc");
                terms << term;
            } while (AcceptSymbol(","));
            result.Sql += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
        }
        return result;
    }

    TQueryText Select(const TScope *outer, bool top, bool unionPart)
    {
        // Only the crosstab's own SELECT, not its subqueries, has the PIVOT.
        const TCrosstab *crosstab = crosstab_;
        crosstab_ = nullptr;
        ExpectWord("select");
        bool distinct = false;
        bool distinctRow = false;
        if (AcceptWord("distinct"))
            distinct = true;
        else if (AcceptWord("distinctrow"))
            distinctRow = true;
        else
            AcceptWord("all");
        QString limit;
        bool percent = false;
        if (AcceptWord("top")) {
            if (Peek().Kind != TTok::Number)
                SyntaxError(QStringLiteral("a number expected after TOP"));
            limit = tokens_[size_t(pos_++)].Text;
            percent = AcceptWord("percent");
        }
        // The select list is read after FROM, whose sources its names refer to.
        const int listStart = pos_;
        int depth = 0;
        while (Peek().Kind != TTok::End) {
            if (IsSymbol("("))
                ++depth;
            else if (IsSymbol(")")) {
                if (depth == 0)
                    break;
                --depth;
            } else if (depth == 0 && (IsWord("from") || IsWord("where") || IsWord("group") || IsWord("having")
                                      || IsWord("order") || IsWord("union") || IsWord("pivot") || IsSymbol(";")))
                break;
            ++pos_;
        }
        const int listStop = pos_;
        auto scope = std::make_unique<TScope>();
        scope->Outer = outer;
        QString from;
        const int readsBefore = out_.TableReads;
        if (AcceptWord("from"))
            from = FromList(*scope);
        const int listEnd = pos_;
        pos_ = listStart;
        std::vector<TExpr> items;
        std::vector<QString> names;
        std::vector<bool> explicitName;
        std::vector<QString> itemTexts;
        const bool outerList = inSelectList_;
        inSelectList_ = true;
        SelectList(*scope, items, names, explicitName, itemTexts);
        inSelectList_ = outerList;
        if (pos_ != listStop)
            SyntaxError();
        pos_ = listEnd;

        QString where, groupBy, having, orderBy;
        bool aggregate = false;
        for (const TExpr &e : items)
            aggregate = aggregate || e.Aggregate;
        if (AcceptWord("where"))
            where = Condition(*scope);
        std::vector<TExpr> groups;
        if (AcceptWord("group")) {
            ExpectWord("by");
            QStringList terms;
            do {
                groups.push_back(Expression(*scope));
                terms << Value(groups.back(), true);
            } while (AcceptSymbol(","));
            groupBy = terms.join(QStringLiteral(", "));
            aggregate = true;
        }
        std::optional<TExpr> havingExpr;
        QString havingText;
        if (AcceptWord("having")) {
            const int at = Peek().Pos;
            havingExpr = Expression(*scope);
            havingText = sql_.mid(at, Peek().Pos - at).trimmed();
            having = havingExpr->Sql;
            aggregate = true;
        }
        struct TOrderTerm {
            QString Sql;
            QString Direction;
            //! The select-list item the term names, or -1.
            int Item = -1;
            std::optional<TExpr> Expr;
            QString Text;
        };
        std::vector<TOrderTerm> order;
        if (!unionPart && AcceptWord("order")) {
            ExpectWord("by");
            do {
                TOrderTerm term;
                const int at = Peek().Pos;
                if (Peek().Kind == TTok::Number && (IsSymbol(",", 1) || IsWord("desc", 1) || IsWord("asc", 1) || Peek(1).Kind == TTok::End || IsSymbol(";", 1) || IsSymbol(")", 1))) {
                    term.Item = tokens_[size_t(pos_++)].Text.toInt() - 1;
                    if (term.Item < 0 || term.Item >= int(items.size()))
                        Fail(QStringLiteral("ORDER BY %1 names no column of the result").arg(term.Item + 1), at);
                    term.Sql = Value(items[size_t(term.Item)], true);
                } else {
                    term.Expr = Expression(*scope);
                    term.Sql = Value(*term.Expr, true);
                    for (size_t i = 0; i < items.size() && term.Item < 0; ++i)
                        if (Value(items[i], true) == term.Sql || QLatin1Char('(') + items[i].Sql + QLatin1Char(')') == term.Expr->Sql)
                            term.Item = int(i);
                }
                term.Text = sql_.mid(at, Peek().Pos - at).trimmed();
                if (AcceptWord("desc"))
                    term.Direction = QStringLiteral(" DESC");
                else
                    AcceptWord("asc");
                order.push_back(term);
            } while (AcceptSymbol(","));
            QStringList terms;
            for (const TOrderTerm &t : order) {
                // With DISTINCT there is no row to take a value from that the result lacks.
                if (distinct && t.Item < 0)
                    Refuse(QStringLiteral("ORDER BY clause (%1) conflicts with DISTINCT.").arg(t.Text));
                terms << t.Sql + t.Direction;
            }
            orderBy = terms.join(QStringLiteral(", "));
        }
        if (aggregate) {
            // A totals query can show only what it groups by or aggregates.
            auto grouped = [&](const TExpr &e) {
                const QString value = Value(e, true);
                // An earlier result column named again is the same expression in parentheses.
                for (const TExpr &g : groups)
                    if (Value(g, true) == value || QLatin1Char('(') + g.Sql + QLatin1Char(')') == e.Sql)
                        return true;
                for (const QString &column : e.Free) {
                    bool found = false;
                    for (const TExpr &g : groups)
                        found = found || (!g.Column.isEmpty() && g.Sql == column);
                    if (!found)
                        return false;
                }
                return true;
            };
            auto refuse = [&](const QString &text) {
                Refuse(QStringLiteral("You tried to execute a query that does not include the specified expression '%1' as part of an aggregate function.").arg(text));
            };
            for (size_t i = 0; i < items.size(); ++i)
                if (!grouped(items[i]))
                    refuse(itemTexts[i]);
            if (havingExpr && !grouped(*havingExpr))
                refuse(havingText);
            for (const TOrderTerm &t : order)
                if (t.Expr && !grouped(*t.Expr))
                    refuse(t.Text);
        }
        if (distinctRow && !aggregate) {
            // DISTINCTROW gives one row per combination of the records its result columns come
            // from; it changes something only when those are some, not all, of the tables.
            QStringList records;
            bool tablesOnly = true;
            for (const TSource &source : scope->Sources)
                if (source.InResult) {
                    records << Quote(source.Alias) + QStringLiteral(".rowid");
                    tablesOnly = tablesOnly && source.Table >= 0;
                }
            if (tablesOnly && !records.isEmpty() && records.size() < int(scope->Sources.size()))
                groupBy = records.join(QStringLiteral(", "));
        }
        if (AcceptWord("with")) {
            // WITH OWNERACCESS OPTION concerns the rights of the user running the query.
            if (!AcceptWord("owneraccess"))
                SyntaxError();
            ExpectWord("option");
        }

        // Result names as Access gives them: the column name, "Expr1000" for an unnamed
        // expression, "Source.Column" when two columns would share a name.
        std::vector<TAccessSqlColumn> columns(items.size());
        QHash<QString, int> seen;
        for (size_t i = 0; i < items.size(); ++i)
            seen[names[i].toLower()] += 1;
        for (size_t i = 0; i < items.size(); ++i) {
            columns[i].Type = items[i].Type;
            columns[i].Name = names[i];
            if (!explicitName[i] && seen.value(names[i].toLower()) > 1 && !items[i].Source.isEmpty())
                columns[i].Name = items[i].Source + QLatin1Char('.') + names[i];
        }

        QString clauses;
        if (!from.isEmpty())
            clauses += QStringLiteral(" FROM ") + from;
        if (!where.isEmpty())
            clauses += QStringLiteral(" WHERE ") + where;
        if (!groupBy.isEmpty())
            clauses += QStringLiteral(" GROUP BY ") + groupBy;
        if (!having.isEmpty())
            clauses += QStringLiteral(" HAVING ") + having;
        const QString select = QStringLiteral("SELECT ") + (distinct ? QStringLiteral("DISTINCT ") : QString());
        QString text;
        if (crosstab) {
            QStringList list;
            for (size_t i = 0; i < items.size(); ++i)
                list << Value(items[i], false) + QStringLiteral(" AS ") + Quote(columns[i].Name);
            Pivot(*scope, *crosstab, columns, select + list.join(QStringLiteral(", ")), from, where,
                  clauses + (orderBy.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + orderBy));
            simpleCandidate_ = false;
            return {QString(), columns};
        }
        if (!limit.isEmpty() && !percent && !order.empty()) {
            // TOP n gives the rows tied with the n-th as well: the rows ranked n or better.
            QStringList inner, outer, ranking;
            for (size_t i = 0; i < items.size(); ++i) {
                const QString slot = QStringLiteral("acc_c%1").arg(i);
                inner << Value(items[i], false) + QStringLiteral(" AS ") + slot;
                outer << slot + QStringLiteral(" AS ") + Quote(columns[i].Name);
            }
            for (const TOrderTerm &t : order) {
                if (distinct) {
                    const QString slot = QStringLiteral("acc_c%1").arg(t.Item);
                    ranking << (IsTextFieldType(items[size_t(t.Item)].Type.Type) ? slot + QStringLiteral(" COLLATE acc_text") : slot) + t.Direction;
                } else {
                    ranking << t.Sql + t.Direction;
                }
            }
            const QString rank = QStringLiteral("rank() OVER (ORDER BY ") + ranking.join(QStringLiteral(", ")) + QStringLiteral(") AS acc_rank");
            const QString ranked = distinct
                ? QStringLiteral("SELECT *, %1 FROM (%2)").arg(rank, select + inner.join(QStringLiteral(", ")) + clauses)
                : select + inner.join(QStringLiteral(", ")) + QStringLiteral(", ") + rank + clauses;
            text = QStringLiteral("SELECT %1 FROM (%2) WHERE acc_rank <= %3 ORDER BY acc_rank")
                       .arg(outer.join(QStringLiteral(", ")), ranked, QString::number(qint64(limit.toDouble())));
        } else {
            QStringList list;
            for (size_t i = 0; i < items.size(); ++i)
                list << Value(items[i], false) + QStringLiteral(" AS ") + Quote(columns[i].Name);
            text = select + list.join(QStringLiteral(", ")) + clauses;
            const QString unordered = text;
            if (!orderBy.isEmpty())
                text += QStringLiteral(" ORDER BY ") + orderBy;
            if (!limit.isEmpty()) {
                if (percent)
                    text += QStringLiteral(" LIMIT (SELECT CAST((count(*) * %1 + 99.9999999) / 100 AS INTEGER) FROM (%2))").arg(limit, unordered);
                else
                    text += QStringLiteral(" LIMIT ") + QString::number(qint64(limit.toDouble()));
            }
        }

        // A plain read of one table's columns needs no SQL engine.
        bool simple = top && !distinct && !percent && where.isEmpty() && groupBy.isEmpty() && !aggregate
            && orderBy.isEmpty() && scope->Sources.size() == 1 && scope->Sources[0].Table >= 0
            && out_.TableReads == readsBefore + 1;
        if (simple) {
            const TSource &source = scope->Sources[0];
            std::vector<int> simpleColumns;
            for (const TExpr &e : items) {
                int found = -1;
                for (size_t c = 0; c < source.Columns.size() && !e.Column.isEmpty(); ++c)
                    if (source.Columns[c].Name == e.Column)
                        found = int(c);
                if (found < 0) {
                    simple = false;
                    break;
                }
                simpleColumns.push_back(found);
            }
            if (simple) {
                out_.SimpleColumns = simpleColumns;
                out_.SimpleLimit = limit.isEmpty() ? -1 : qint64(limit.toDouble());
            }
        }
        simpleCandidate_ = simple;
        return {text, columns};
    }

    void SelectList(TScope &scope, std::vector<TExpr> &items, std::vector<QString> &names, std::vector<bool> &explicitName,
                    std::vector<QString> &texts)
    {
        int unnamed = 1000;
        do {
            // "*" and "Source.*"
            if (IsSymbol("*") || (IsName() && (IsSymbol(".", 1) || IsSymbol("!", 1)) && IsSymbol("*", 2))) {
                const int at = Peek().Pos;
                QString only;
                if (!AcceptSymbol("*")) {
                    only = TakeName();
                    ++pos_;
                    ++pos_;
                }
                bool any = false;
                for (const TSource &source : scope.Sources) {
                    if (!only.isEmpty() && source.Alias.compare(only, Qt::CaseInsensitive) != 0)
                        continue;
                    any = true;
                    for (size_t c = 0; c < source.Columns.size(); ++c) {
                        items.push_back(ColumnRef(source, int(c)));
                        names.push_back(source.Columns[c].Name);
                        explicitName.push_back(false);
                        texts.push_back(source.Columns[c].Name);
                    }
                }
                if (!any)
                    Fail(only.isEmpty() ? QStringLiteral("SELECT * without a FROM") : QStringLiteral("No source %1 for %1.*").arg(only), at);
                continue;
            }
            const int at = Peek().Pos;
            TExpr e = Expression(scope);
            texts.push_back(sql_.mid(at, Peek().Pos - at).trimmed());
            QString name;
            bool named = false;
            // Access wants AS before a column's name.
            if (AcceptWord("as")) {
                name = TakeName();
                named = true;
            }
            if (!named) {
                if (!e.Column.isEmpty())
                    name = e.Column;
                else if (!e.DefaultName.isEmpty())
                    name = e.DefaultName;
                else
                    name = QStringLiteral("Expr%1").arg(unnamed++);
            }
            items.push_back(e);
            names.push_back(name);
            explicitName.push_back(named);
            scope.Aliases.emplace_back(name, e);
        } while (AcceptSymbol(","));
    }

    TExpr ColumnRef(const TSource &source, int column)
    {
        TExpr e;
        if (inSelectList_)
            source.InResult = true;
        const TAccessSqlColumn &c = source.Columns[size_t(column)];
        e.Sql = Quote(source.Alias) + QLatin1Char('.') + Quote(c.Name);
        e.Type = c.Type;
        e.Column = c.Name;
        e.Source = source.Alias;
        e.Free << e.Sql;
        if (source.Table >= 0) {
            std::vector<int> &used = out_.Tables[size_t(source.Table)].Columns;
            if (std::find(used.begin(), used.end(), column) == used.end())
                used.push_back(column);
        }
        return e;
    }

    // ---- FROM ---------------------------------------------------------------------------
    QString FromList(TScope &scope)
    {
        QStringList items;
        do
            items << JoinedSource(scope);
        while (AcceptSymbol(","));
        return items.join(QStringLiteral(", "));
    }

    QString JoinedSource(TScope &scope)
    {
        QString left = PrimarySource(scope);
        for (;;) {
            QString kind;
            if (AcceptWord("inner"))
                kind = QStringLiteral("JOIN");
            else if (AcceptWord("left"))
                kind = QStringLiteral("LEFT JOIN");
            else if (AcceptWord("right"))
                kind = QStringLiteral("RIGHT JOIN");
            else if (IsWord("join"))
                kind = QStringLiteral("JOIN");
            else
                break;
            AcceptWord("outer");
            ExpectWord("join");
            const QString right = PrimarySource(scope);
            ExpectWord("on");
            const QString on = Condition(scope);
            left = left + QLatin1Char(' ') + kind + QLatin1Char(' ') + right + QStringLiteral(" ON ") + on;
        }
        return left;
    }

    QString PrimarySource(TScope &scope)
    {
        const int at = Peek().Pos;
        if (AcceptSymbol("(")) {
            if (IsWord("select")) {
                TQueryText sub = Query(&scope, false);
                ExpectSymbol(")");
                AcceptWord("as");
                const QString alias = TakeName();
                scope.Sources.push_back({alias, sub.Columns, -1});
                return QLatin1Char('(') + sub.Sql + QStringLiteral(") AS ") + Quote(alias);
            }
            const QString inner = JoinedSource(scope);
            ExpectSymbol(")");
            return QLatin1Char('(') + inner + QLatin1Char(')');
        }
        QString name = TakeName();
        if (IsSymbol(".") && IsName(1)) {
            Fail(QStringLiteral("Tables of other databases (%1.%2) are not supported").arg(name, Peek(1).Text), at);
        }
        QString alias;
        if (AcceptWord("as"))
            alias = TakeName();
        else if (IsName())
            alias = TakeName();

        QString canonical;
        std::vector<TAccessSqlColumn> columns;
        if (catalog_.FindTable(name, canonical, columns)) {
            ++out_.TableReads;
            int use = -1;
            for (size_t i = 0; i < out_.Tables.size(); ++i)
                if (out_.Tables[i].Name == canonical)
                    use = int(i);
            if (use < 0) {
                out_.Tables.push_back({canonical, {}});
                use = int(out_.Tables.size()) - 1;
            }
            if (alias.isEmpty())
                alias = canonical;
            scope.Sources.push_back({alias, columns, use});
            return Quote(canonical) + (alias == canonical ? QString() : QStringLiteral(" AS ") + Quote(alias));
        }
        QString querySql;
        if (catalog_.FindQuery(name, canonical, querySql)) {
            const QString key = canonical.toLower();
            if (!shared_.Ctes.contains(key)) {
                if (shared_.Expanding.contains(key))
                    Fail(QStringLiteral("The saved query %1 refers to itself").arg(canonical), at);
                shared_.Expanding.insert(key);
                TTranslator nested(querySql, catalog_, out_, shared_);
                TQueryText text;
                try {
                    text = nested.Statement();
                } catch (const Error &e) {
                    throw Error(QStringLiteral("Saved query %1: %2").arg(canonical, e.Message()));
                }
                if (nested.pivot_.Crosstab) {
                    // Another query can read a crosstab only when PIVOT … IN fixes its columns.
                    if (!nested.pivot_.ValuesSql.isEmpty())
                        Fail(QStringLiteral("The crosstab query %1 has a column for each value of its data; it can be read by itself "
                                            "(SELECT * FROM [%1]) or with PIVOT … IN fixing its columns")
                                 .arg(canonical),
                             at);
                    TAccessSqlTranslation fixed;
                    fixed.Pivot = nested.pivot_;
                    SetPivotValues(fixed, nested.pivotLiterals_, nested.pivotNames_);
                    text = {fixed.Sql, fixed.Columns};
                }
                shared_.Expanding.remove(key);
                shared_.Ctes.insert(key, Quote(canonical) + QStringLiteral(" AS (") + text.Sql + QLatin1Char(')'));
                shared_.Order << key;
                shared_.Columns[key] = text.Columns;
            }
            if (alias.isEmpty())
                alias = canonical;
            scope.Sources.push_back({alias, shared_.Columns.value(key), -1});
            return Quote(canonical) + (alias == canonical ? QString() : QStringLiteral(" AS ") + Quote(alias));
        }
        Fail(QStringLiteral("No table or query %1").arg(name), at);
    }

    // ---- expressions --------------------------------------------------------------------
    //! The SQL of an expression used as a value.
    //! Text carries Access's comparison with it, so that DISTINCT, GROUP BY, UNION, Min and
    //! Max treat a computed text as they treat a text column.
    static QString Value(const TExpr &e, bool ordering)
    {
        if (e.Logical)
            return QStringLiteral("(-") + e.Sql + QLatin1Char(')');
        if (!IsTextFieldType(e.Type.Type))
            return e.Sql;
        // A column has the comparison in its declaration (and keeps it through subqueries);
        // naming it where SQLite sorts lets the planner see it.
        if (!e.Column.isEmpty())
            return ordering ? e.Sql + QStringLiteral(" COLLATE acc_text") : e.Sql;
        return QLatin1Char('(') + e.Sql + QStringLiteral(" COLLATE acc_text)");
    }

    QString Condition(TScope &scope)
    {
        return Expression(scope).Sql;
    }

    TExpr Expression(TScope &scope)
    {
        return Or(scope);
    }

    TExpr Logical(const QString &sql)
    {
        TExpr e;
        e.Sql = sql;
        e.Type = kBoolean;
        e.Logical = true;
        return e;
    }

    TExpr Or(TScope &scope)
    {
        TExpr left = Xor(scope);
        while (IsWord("or")) {
            ++pos_;
            const TExpr right = Xor(scope);
            left = Combine(Logical(QLatin1Char('(') + left.Sql + QStringLiteral(" OR ") + right.Sql + QLatin1Char(')')), left, right);
        }
        return left;
    }

    TExpr Xor(TScope &scope)
    {
        TExpr left = And(scope);
        while (IsWord("xor")) {
            ++pos_;
            const TExpr right = And(scope);
            left = Combine(Logical(QStringLiteral("((%1) <> 0) <> ((%2) <> 0)").arg(left.Sql, right.Sql)), left, right);
        }
        return left;
    }

    TExpr And(TScope &scope)
    {
        TExpr left = Not(scope);
        while (IsWord("and")) {
            ++pos_;
            const TExpr right = Not(scope);
            left = Combine(Logical(QLatin1Char('(') + left.Sql + QStringLiteral(" AND ") + right.Sql + QLatin1Char(')')), left, right);
        }
        return left;
    }

    TExpr Not(TScope &scope)
    {
        if (AcceptWord("not")) {
            const TExpr inner = Not(scope);
            return Combine(Logical(QStringLiteral("(NOT ") + inner.Sql + QLatin1Char(')')), inner, inner);
        }
        return Comparison(scope);
    }

    static TExpr Combine(TExpr result, const TExpr &a, const TExpr &b)
    {
        result.Aggregate = a.Aggregate || b.Aggregate;
        result.Free = a.Free;
        if (&a != &b)
            result.Free += b.Free;
        return result;
    }

    //! Text compared with a date is read as a date, as Access does.
    TExpr AsComparable(const TExpr &e, const TExpr &other)
    {
        if (e.Literal && IsDateTimeFieldType(other.Type.Type)) {
            double days = 0;
            if (ParseAccessDateText(*e.Literal, days)) {
                TExpr d;
                d.Sql = QString::number(days, 'g', 17);
                d.Type = kDate;
                return d;
            }
        }
        return e;
    }

    QString Compare(const TExpr &a, const QString &op, const TExpr &b)
    {
        const TExpr l = AsComparable(a, b);
        const TExpr r = AsComparable(b, a);
        // Text compared with a number is refused by Access; SQLite would order all numbers
        // before all text and give rows silently.
        for (const auto &[text, number] : {std::pair(&l, &r), std::pair(&r, &l)})
            if (IsTextFieldType(text->Type.Type) && !text->Column.isEmpty() && !number->Literal
                && (IsAccessNumberType(number->Type.Type) || IsDateTimeFieldType(number->Type.Type)) && number->Column.isEmpty())
                Fail(QStringLiteral("Data type mismatch: comparing text column %1 with a number").arg(text->Column), comparePos_);
        QString sql = QLatin1Char('(') + Value(l, false) + QLatin1Char(' ') + op + QLatin1Char(' ') + Value(r, false);
        // Access compares text without regard to case; columns carry that in their type.
        if (IsTextFieldType(l.Type.Type) || IsTextFieldType(r.Type.Type))
            sql += QStringLiteral(" COLLATE acc_text");
        return sql + QLatin1Char(')');
    }

    TExpr Comparison(TScope &scope)
    {
        TExpr left = Concat(scope);
        for (;;) {
            const TToken &t = Peek();
            if (t.Kind == TTok::Symbol && (t.Text == QLatin1String("=") || t.Text == QLatin1String("<>") || t.Text == QLatin1String("<")
                                           || t.Text == QLatin1String(">") || t.Text == QLatin1String("<=") || t.Text == QLatin1String(">=")
                                           || t.Text == QLatin1String("!="))) {
                const QString op = t.Text == QLatin1String("!=") ? QStringLiteral("<>") : t.Text;
                comparePos_ = t.Pos;
                ++pos_;
                if ((IsWord("any") || IsWord("some") || IsWord("all")) && IsSymbol("(", 1)) {
                    left = Quantified(scope, left, op);
                    continue;
                }
                const TExpr right = Concat(scope);
                left = Combine(Logical(Compare(left, op, right)), left, right);
                continue;
            }
            const bool negated = IsWord("not") && (IsWord("like", 1) || IsWord("between", 1) || IsWord("in", 1));
            if (negated)
                ++pos_;
            const QString no = negated ? QStringLiteral("NOT ") : QString();
            if (AcceptWord("like")) {
                const TExpr pattern = Concat(scope);
                left = Combine(Logical(QLatin1Char('(') + no + QStringLiteral("acc_like(") + Value(left, false) + QStringLiteral(", ")
                                       + Value(pattern, false) + QStringLiteral("))")),
                               left, pattern);
                continue;
            }
            if (AcceptWord("between")) {
                const TExpr low = Concat(scope);
                ExpectWord("and");
                const TExpr high = Concat(scope);
                const TExpr l = AsComparable(low, left);
                const TExpr h = AsComparable(high, left);
                QString sql = QLatin1Char('(') + Value(left, false) + QLatin1Char(' ') + no + QStringLiteral("BETWEEN ") + Value(l, false)
                    + QStringLiteral(" AND ") + Value(h, false);
                if (IsTextFieldType(left.Type.Type))
                    sql += QStringLiteral(" COLLATE acc_text");
                left = Combine(Combine(Logical(sql + QLatin1Char(')')), left, low), left, high);
                continue;
            }
            if (AcceptWord("in")) {
                ExpectSymbol("(");
                QString list;
                if (IsWord("select")) {
                    list = Query(&scope, false).Sql;
                } else {
                    QStringList values;
                    do
                        values << Value(AsComparable(Concat(scope), left), false);
                    while (AcceptSymbol(","));
                    list = values.join(QStringLiteral(", "));
                }
                ExpectSymbol(")");
                QString sql = QLatin1Char('(') + Value(left, false);
                if (IsTextFieldType(left.Type.Type))
                    sql += QStringLiteral(" COLLATE acc_text");
                left = Combine(Logical(sql + QLatin1Char(' ') + no + QStringLiteral("IN (") + list + QStringLiteral("))")), left, left);
                continue;
            }
            if (negated)
                SyntaxError();
            if (AcceptWord("is")) {
                const bool isNot = AcceptWord("not");
                ExpectWord("null");
                left = Combine(Logical(QLatin1Char('(') + Value(left, false) + (isNot ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"))),
                               left, left);
                continue;
            }
            return left;
        }
    }

    //! x op ANY|SOME|ALL (subquery). ALL is NOT ANY of the opposite comparison; ANY is true
    //! when a row compares true, false when none can, unknown (NULL) otherwise.
    TExpr Quantified(TScope &scope, const TExpr &left, const QString &op)
    {
        const bool all = IsWord("all");
        ++pos_;
        ExpectSymbol("(");
        if (!IsWord("select"))
            SyntaxError(QStringLiteral("a subquery expected"));
        const int at = Peek().Pos;
        const TQueryText sub = Query(&scope, false);
        ExpectSymbol(")");
        if (sub.Columns.size() != 1)
            Fail(QStringLiteral("The subquery of ANY, SOME or ALL must give one column, not %1").arg(sub.Columns.size()), at);
        static const QHash<QString, QString> opposite{{QStringLiteral("="), QStringLiteral("<>")}, {QStringLiteral("<>"), QStringLiteral("=")},
                                                      {QStringLiteral("<"), QStringLiteral(">=")}, {QStringLiteral(">="), QStringLiteral("<")},
                                                      {QStringLiteral(">"), QStringLiteral("<=")}, {QStringLiteral("<="), QStringLiteral(">")}};
        const QString alias = Quote(QStringLiteral("acc_q%1").arg(++quantifiers_));
        TExpr row;
        row.Sql = alias + QLatin1Char('.') + Quote(sub.Columns.front().Name);
        row.Type = sub.Columns.front().Type;
        const QString rows = QLatin1Char('(') + sub.Sql + QStringLiteral(") AS ") + alias;
        const QString match = Compare(left, all ? opposite.value(op) : op, row);
        const QString any = QStringLiteral("(CASE WHEN EXISTS (SELECT 1 FROM %1 WHERE %2) THEN 1 WHEN NOT EXISTS (SELECT 1 FROM %1) THEN 0 "
                                           "WHEN %3 IS NULL OR EXISTS (SELECT 1 FROM %1 WHERE %4 IS NULL) THEN NULL ELSE 0 END)")
                                .arg(rows, match, Value(left, false), row.Sql);
        return Combine(Logical(all ? QStringLiteral("(NOT ") + any + QLatin1Char(')') : any), left, left);
    }

    TExpr Concat(TScope &scope)
    {
        TExpr left = Additive(scope);
        while (IsSymbol("&")) {
            ++pos_;
            const TExpr right = Additive(scope);
            TExpr e;
            e.Sql = QStringLiteral("acc_cat(") + AsText(left) + QStringLiteral(", ") + AsText(right) + QLatin1Char(')');
            const int size = TextSize(left) + TextSize(right);
            e.Type = size > 255 ? Typed(TFieldType::ftWideMemo) : Typed(TFieldType::ftWideString, size);
            left = Combine(e, left, right);
        }
        return left;
    }

    //! Characters an expression's text form can take.
    static int TextSize(const TExpr &e)
    {
        if (e.Literal)
            return int(e.Literal->size());
        if (IsTextFieldType(e.Type.Type))
            return e.Type.Size > 0 ? e.Type.Size : 65536;
        return 30;
    }

    //! An expression as Access turns it into text (dates in their text form).
    static QString AsText(const TExpr &e)
    {
        if (IsDateTimeFieldType(e.Type.Type))
            return QStringLiteral("acc_datetext(") + Value(e, false) + QLatin1Char(')');
        if (e.Type.Type == TFieldType::ftBoolean)
            return QStringLiteral("acc_booltext(") + Value(e, false) + QLatin1Char(')');
        return Value(e, false);
    }

    static TAccessSqlType Arithmetic(const TExpr &a, const QString &op, const TExpr &b)
    {
        const TFieldType x = a.Type.Type;
        const TFieldType y = b.Type.Type;
        if (op == QLatin1String("/"))
            return kFloat;
        if (op == QLatin1String("+") || op == QLatin1String("-")) {
            if (IsDateTimeFieldType(x) && IsDateTimeFieldType(y))
                return op == QLatin1String("-") ? kFloat : kDate;
            if (IsDateTimeFieldType(x) || IsDateTimeFieldType(y))
                return kDate;
        }
        if (IsIntegerFieldType(x) && IsIntegerFieldType(y))
            return Typed(TFieldType::ftInteger, 4);
        const bool xc = x == TFieldType::ftCurrency || IsIntegerFieldType(x) || x == TFieldType::ftBoolean;
        const bool yc = y == TFieldType::ftCurrency || IsIntegerFieldType(y) || y == TFieldType::ftBoolean;
        if ((x == TFieldType::ftCurrency || y == TFieldType::ftCurrency) && xc && yc)
            return kCurrency;
        if (x == TFieldType::ftUnknown && y == TFieldType::ftUnknown)
            return Typed(TFieldType::ftUnknown);
        return kFloat;
    }

    TExpr Additive(TScope &scope)
    {
        TExpr left = Modulo(scope);
        while (IsSymbol("+") || IsSymbol("-")) {
            const QString op = tokens_[size_t(pos_++)].Text;
            const TExpr right = Modulo(scope);
            TExpr e;
            if (op == QLatin1String("+") && (IsTextFieldType(left.Type.Type) || left.Literal) && (IsTextFieldType(right.Type.Type) || right.Literal)) {
                // Text + text joins them (and stays NULL when either is).
                e.Sql = QLatin1Char('(') + Value(left, false) + QStringLiteral(" || ") + Value(right, false) + QLatin1Char(')');
                const int size = TextSize(left) + TextSize(right);
                e.Type = size > 255 ? Typed(TFieldType::ftWideMemo) : Typed(TFieldType::ftWideString, size);
            } else {
                e.Sql = QLatin1Char('(') + Value(left, false) + QLatin1Char(' ') + op + QLatin1Char(' ') + Value(right, false) + QLatin1Char(')');
                e.Type = Arithmetic(left, op, right);
            }
            left = Combine(e, left, right);
        }
        return left;
    }

    //! An operator that Access applies to whole numbers: Mod, and \ (integer division).
    TExpr WholeNumberOperator(TScope &scope, TExpr (TTranslator::*operand)(TScope &), bool modulo, const char *function)
    {
        TExpr left = (this->*operand)(scope);
        while (modulo ? IsWord("mod") : IsSymbol("\\")) {
            ++pos_;
            const TExpr right = (this->*operand)(scope);
            TExpr e;
            e.Sql = QLatin1String(function) + QLatin1Char('(') + Value(left, false) + QStringLiteral(", ") + Value(right, false) + QLatin1Char(')');
            e.Type = kInteger;
            left = Combine(e, left, right);
        }
        return left;
    }

    TExpr Modulo(TScope &scope)
    {
        return WholeNumberOperator(scope, &TTranslator::IntDivide, true, "acc_mod");
    }

    TExpr IntDivide(TScope &scope)
    {
        return WholeNumberOperator(scope, &TTranslator::Multiplicative, false, "acc_intdiv");
    }

    TExpr Multiplicative(TScope &scope)
    {
        TExpr left = Unary(scope);
        while (IsSymbol("*") || IsSymbol("/")) {
            const QString op = tokens_[size_t(pos_++)].Text;
            const TExpr right = Unary(scope);
            TExpr e;
            if (op == QLatin1String("/"))
                e.Sql = QStringLiteral("acc_divide(") + Value(left, false) + QStringLiteral(", ") + Value(right, false) + QLatin1Char(')');
            else
                e.Sql = QLatin1Char('(') + Value(left, false) + QStringLiteral(" * ") + Value(right, false) + QLatin1Char(')');
            e.Type = Arithmetic(left, op, right);
            left = Combine(e, left, right);
        }
        return left;
    }

    TExpr Unary(TScope &scope)
    {
        if (AcceptSymbol("-")) {
            TExpr inner = Unary(scope);
            TExpr e = inner;
            e.Sql = QStringLiteral("(-") + Value(inner, false) + QLatin1Char(')');
            e.Logical = false;
            e.Column.clear();
            e.Literal.reset();
            if (e.Type.Type == TFieldType::ftBoolean)
                e.Type = kInteger;
            return e;
        }
        if (AcceptSymbol("+"))
            return Unary(scope);
        return Power(scope);
    }

    //! What follows ^: a sign is allowed there (2^-1).
    TExpr Exponent(TScope &scope)
    {
        if (AcceptSymbol("+"))
            return Exponent(scope);
        if (AcceptSymbol("-")) {
            TExpr e = Exponent(scope);
            e.Sql = QStringLiteral("(-") + Value(e, false) + QLatin1Char(')');
            e.Logical = false;
            e.Column.clear();
            e.Literal.reset();
            if (e.Type.Type == TFieldType::ftBoolean)
                e.Type = kInteger;
            return e;
        }
        return Primary(scope);
    }

    TExpr Power(TScope &scope)
    {
        TExpr left = Primary(scope);
        while (IsSymbol("^")) {
            ++pos_;
            const TExpr right = Exponent(scope);
            TExpr e;
            e.Sql = QStringLiteral("acc_power(") + Value(left, false) + QStringLiteral(", ") + Value(right, false) + QLatin1Char(')');
            e.Type = kFloat;
            left = Combine(e, left, right);
        }
        return left;
    }

    TExpr Primary(TScope &scope)
    {
        const TToken t = Peek();
        TExpr e;
        switch (t.Kind) {
        case TTok::Number:
            ++pos_;
            e.Sql = t.Text;
            if (t.Text.contains(QLatin1Char('.')) || t.Text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
                e.Type = kFloat;
            else
                e.Type = t.Text.toLongLong() > 2147483647LL ? kFloat : kInteger;
            if (e.Type.Type == TFieldType::ftFloat && !t.Text.contains(QLatin1Char('.')) && !t.Text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
                e.Sql += QStringLiteral(".0");
            return e;
        case TTok::String:
            ++pos_;
            e.Sql = QuoteText(t.Text);
            e.Type = Typed(TFieldType::ftWideString, std::max<int>(1, int(t.Text.size())));
            e.Literal = t.Text;
            return e;
        case TTok::Date: {
            ++pos_;
            double days = 0;
            if (!ParseAccessDateText(t.Text, days))
                Fail(QStringLiteral("Not a date: #%1#").arg(t.Text), t.Pos);
            e.Sql = QString::number(days, 'g', 17);
            e.Type = kDate;
            return e;
        }
        case TTok::Symbol:
            if (t.Text == QLatin1String("(")) {
                ++pos_;
                if (IsWord("select")) {
                    const TQueryText sub = Query(&scope, false);
                    ExpectSymbol(")");
                    e.Sql = QLatin1Char('(') + sub.Sql + QLatin1Char(')');
                    e.Type = sub.Columns.empty() ? Typed(TFieldType::ftUnknown) : sub.Columns.front().Type;
                    return e;
                }
                TExpr inner = Expression(scope);
                ExpectSymbol(")");
                inner.Sql = QLatin1Char('(') + inner.Sql + QLatin1Char(')');
                return inner;
            }
            if (t.Text == QLatin1String(":") || t.Text == QLatin1String("?"))
                Fail(QStringLiteral("Parameters are not supported"), t.Pos);
            SyntaxError();
        case TTok::Word:
            if (t.Text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
                ++pos_;
                e.Sql = QStringLiteral("NULL");
                return e;
            }
            if (t.Text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
                ++pos_;
                e.Sql = QStringLiteral("-1");
                e.Type = kBoolean;
                return e;
            }
            if (t.Text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                ++pos_;
                e.Sql = QStringLiteral("0");
                e.Type = kBoolean;
                return e;
            }
            if (t.Text.compare(QLatin1String("exists"), Qt::CaseInsensitive) == 0) {
                ++pos_;
                ExpectSymbol("(");
                const TQueryText sub = Query(&scope, false);
                ExpectSymbol(")");
                return Logical(QStringLiteral("(EXISTS (") + sub.Sql + QStringLiteral("))"));
            }
            if (IsSymbol("(", 1))
                return Call(scope);
            [[fallthrough]];
        case TTok::Name:
            if (t.Kind == TTok::Word && Reserved().contains(t.Text.toLower()))
                SyntaxError();
            return Reference(scope);
        case TTok::End:
            SyntaxError(QStringLiteral("an expression expected"));
        }
        SyntaxError();
    }

    //! A column: Name, Source.Name or Source!Name; or a result column named earlier.
    TExpr Reference(TScope &scope)
    {
        const int at = Peek().Pos;
        QStringList parts{TakeName()};
        // The name as Access asks for it when it is a parameter.
        QString whole = parts.front();
        while ((IsSymbol(".") || IsSymbol("!")) && IsName(1)) {
            whole += tokens_[size_t(pos_)].Text;
            ++pos_;
            parts << TakeName();
            whole += parts.back();
        }
        if (parts.size() > 2 || declared_.contains(whole.toLower()))
            return Parameter(whole);
        for (const TScope *s = &scope; s; s = s->Outer) {
            const TSource *found = nullptr;
            int foundColumn = -1;
            for (const TSource &source : s->Sources) {
                if (parts.size() == 2 && source.Alias.compare(parts[0], Qt::CaseInsensitive) != 0)
                    continue;
                for (size_t c = 0; c < source.Columns.size(); ++c)
                    if (source.Columns[c].Name.compare(parts.back(), Qt::CaseInsensitive) == 0) {
                        if (found && found != &source)
                            Refuse(QStringLiteral("The specified field '%1' could refer to more than one table listed in the FROM clause of your SQL statement.")
                                       .arg(sql_.mid(at, Peek().Pos - at).trimmed()));
                        if (!found) {
                            found = &source;
                            foundColumn = int(c);
                        }
                    }
            }
            if (found) {
                TExpr e = ColumnRef(*found, foundColumn);
                // A column of an enclosing query is a constant to this one.
                if (s != &scope)
                    e.Free.clear();
                return e;
            }
            if (parts.size() == 1)
                for (const auto &[name, expr] : s->Aliases)
                    if (name.compare(parts[0], Qt::CaseInsensitive) == 0) {
                        TExpr e = expr;
                        e.Sql = QLatin1Char('(') + e.Sql + QLatin1Char(')');
                        e.Column.clear();
                        return e;
                    }
        }
        // Yes and No are Access's names of True and False where no column has them.
        if (parts.size() == 1 && (parts[0].compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 || parts[0].compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)) {
            TExpr e;
            e.Sql = parts[0].compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ? QStringLiteral("-1") : QStringLiteral("0");
            e.Type = kBoolean;
            return e;
        }
        Q_UNUSED(at);
        return Parameter(whole);
    }

    //! A parameter: its value, read as its declared type (text when it has none); NULL and
    //! noted as missing when no value is given.
    TExpr Parameter(const QString &name)
    {
        const QString type = declared_.value(name.toLower());
        TExpr e;
        QString value;
        if (!catalog_.ParameterValue(name, value)) {
            bool known = false;
            for (const QString &m : shared_.Missing)
                known = known || m.compare(name, Qt::CaseInsensitive) == 0;
            if (!known) {
                shared_.Missing << name;
                if (type.isEmpty())
                    shared_.Undeclared << name;
            }
            e.Sql = QStringLiteral("NULL");
            return e;
        }
        static const QSet<QString> dates{QStringLiteral("datetime"), QStringLiteral("date"), QStringLiteral("time")};
        static const QSet<QString> booleans{QStringLiteral("bit"), QStringLiteral("yesno"), QStringLiteral("logical"), QStringLiteral("boolean")};
        static const QSet<QString> wholes{QStringLiteral("byte"), QStringLiteral("short"), QStringLiteral("smallint"), QStringLiteral("integer"),
                                          QStringLiteral("long"), QStringLiteral("int"), QStringLiteral("bigint"), QStringLiteral("counter")};
        static const QSet<QString> numbers{QStringLiteral("currency"), QStringLiteral("money"), QStringLiteral("single"),
                                           QStringLiteral("ieeesingle"), QStringLiteral("real"), QStringLiteral("double"),
                                           QStringLiteral("ieeedouble"), QStringLiteral("float"), QStringLiteral("number"),
                                           QStringLiteral("numeric"), QStringLiteral("decimal"), QStringLiteral("value")};
        const auto refuse = [&](const char *what) {
            throw Error(QStringLiteral("The value of the parameter [%1] is not %2: %3 in: %4").arg(name, QLatin1String(what), value, sql_));
        };
        const QString v = value.trimmed();
        if (dates.contains(type)) {
            double days = 0;
            if (!ParseAccessDateText(v, days))
                refuse("a date");
            e.Sql = QString::number(days, 'g', 17);
            e.Type = kDate;
        } else if (booleans.contains(type)) {
            const QString b = v.toLower();
            const bool yes = b == QLatin1String("true") || b == QLatin1String("yes") || b == QLatin1String("on") || b == QLatin1String("-1") || b == QLatin1String("1");
            const bool no = b == QLatin1String("false") || b == QLatin1String("no") || b == QLatin1String("off") || b == QLatin1String("0");
            if (!yes && !no)
                refuse("Yes or No");
            e.Sql = yes ? QStringLiteral("-1") : QStringLiteral("0");
            e.Type = kBoolean;
        } else if (wholes.contains(type)) {
            bool ok = false;
            const qint64 n = v.toLongLong(&ok);
            if (!ok)
                refuse("a whole number");
            e.Sql = QString::number(n);
            e.Type = type == QLatin1String("bigint") ? Typed(TFieldType::ftLargeint, 8) : kInteger;
        } else if (numbers.contains(type)) {
            bool ok = false;
            const double n = v.toDouble(&ok);
            if (!ok)
                refuse("a number");
            e.Sql = QString::number(n, 'g', 17);
            e.Type = type == QLatin1String("currency") || type == QLatin1String("money") ? kCurrency : kFloat;
        } else {
            // Text, and a parameter without a declaration: compared with a date it is read as one.
            e.Sql = QuoteText(value);
            e.Type = Typed(TFieldType::ftWideString, std::max<int>(1, int(value.size())));
            e.Literal = value;
        }
        return e;
    }

    std::vector<TExpr> Arguments(TScope &scope, const QString &name, int at, int min, int max)
    {
        std::vector<TExpr> args;
        ExpectSymbol("(");
        if (!IsSymbol(")")) {
            do
                args.push_back(Expression(scope));
            while (AcceptSymbol(","));
        }
        ExpectSymbol(")");
        if (int(args.size()) < min || int(args.size()) > max)
            Fail(QStringLiteral("%1 takes %2 arguments, not %3").arg(name, min == max ? QString::number(min) : QStringLiteral("%1 to %2").arg(min).arg(max)).arg(args.size()), at);
        return args;
    }

    TExpr Aggregate(TScope &scope, const QString &name, const QString &lower, int at)
    {
        ExpectSymbol("(");
        TExpr e;
        e.Aggregate = true;
        if (lower == QLatin1String("count") && AcceptSymbol("*")) {
            ExpectSymbol(")");
            e.Sql = pivotFilter_.isEmpty() ? QStringLiteral("count(*)") : QStringLiteral("count(CASE WHEN %1 THEN 1 END)").arg(pivotFilter_);
            e.Type = kInteger;
            return e;
        }
        TExpr arg = Expression(scope);
        ExpectSymbol(")");
        if (arg.Aggregate)
            Fail(QStringLiteral("%1 of an aggregate").arg(name), at);
        if (!pivotFilter_.isEmpty()) {
            // A crosstab cell aggregates the rows of its pivot value only.
            arg.Sql = QStringLiteral("(CASE WHEN %1 THEN %2 END)").arg(pivotFilter_, Value(arg, false));
            arg.Logical = false;
        }
        static const QHash<QString, QString> sql{
            {QStringLiteral("sum"), QStringLiteral("acc_sum")},     {QStringLiteral("avg"), QStringLiteral("acc_avg")},
            {QStringLiteral("count"), QStringLiteral("count")},     {QStringLiteral("min"), QStringLiteral("min")},
            {QStringLiteral("max"), QStringLiteral("max")},         {QStringLiteral("first"), QStringLiteral("acc_first")},
            {QStringLiteral("last"), QStringLiteral("acc_last")},   {QStringLiteral("stdev"), QStringLiteral("acc_stdev")},
            {QStringLiteral("stdevp"), QStringLiteral("acc_stdevp")}, {QStringLiteral("var"), QStringLiteral("acc_var")},
            {QStringLiteral("varp"), QStringLiteral("acc_varp")}};
        e.Sql = sql.value(lower) + QLatin1Char('(') + Value(arg, false) + QLatin1Char(')');
        if (lower == QLatin1String("count"))
            e.Type = kInteger;
        else if (lower == QLatin1String("sum"))
            e.Type = IsIntegerFieldType(arg.Type.Type) || arg.Type.Type == TFieldType::ftBoolean ? Typed(TFieldType::ftLargeint, 8)
                : arg.Type.Type == TFieldType::ftCurrency                                  ? kCurrency
                : arg.Type.Type == TFieldType::ftFMTBcd || arg.Type.Type == TFieldType::ftBCD ? arg.Type
                                                                                              : kFloat;
        else if (lower == QLatin1String("avg"))
            e.Type = arg.Type.Type == TFieldType::ftCurrency ? kCurrency : kFloat;
        else if (lower.startsWith(QLatin1String("stdev")) || lower.startsWith(QLatin1String("var")))
            e.Type = kFloat;
        else
            e.Type = arg.Type;
        if (!arg.Column.isEmpty())
            e.DefaultName = name.left(1).toUpper() + lower.mid(1) + QStringLiteral("Of") + arg.Column;
        return e;
    }

    TExpr Call(TScope &scope)
    {
        const TToken t = tokens_[size_t(pos_++)];
        QString lower = t.Text.toLower();
        if (lower.endsWith(QLatin1Char('$')))
            lower.chop(1);
        static const QSet<QString> aggregates{QStringLiteral("sum"),   QStringLiteral("avg"),   QStringLiteral("count"),
                                              QStringLiteral("min"),   QStringLiteral("max"),   QStringLiteral("first"),
                                              QStringLiteral("last"),  QStringLiteral("stdev"), QStringLiteral("stdevp"),
                                              QStringLiteral("var"),   QStringLiteral("varp")};
        if (aggregates.contains(lower))
            return Aggregate(scope, t.Text, lower, t.Pos);

        const TAccessSqlFunction *found = FindAccessSqlFunction(lower);
        if (!found)
            Fail(QStringLiteral("Unknown function %1").arg(t.Text), t.Pos);
        const TAccessSqlFunction &spec = *found;
        std::vector<TExpr> args = Arguments(scope, t.Text, t.Pos, spec.MinArgs, spec.MaxArgs);
        TExpr e;
        for (const TExpr &a : args) {
            e.Aggregate = e.Aggregate || a.Aggregate;
            e.Free += a.Free;
        }
        switch (spec.Result) {
        case 'T':
            e.Type = kText;
            if (!args.empty() && IsTextFieldType(args[0].Type.Type) && args[0].Type.Size > 0)
                e.Type.Size = args[0].Type.Size;
            if (!args.empty() && (args[0].Type.Type == TFieldType::ftWideMemo || args[0].Type.Type == TFieldType::ftMemo))
                e.Type = Typed(TFieldType::ftWideMemo);
            break;
        case 'I':
            e.Type = kInteger;
            break;
        case 'F':
            e.Type = kFloat;
            break;
        case 'D':
            e.Type = kDate;
            break;
        case 'B':
            e.Type = kBoolean;
            break;
        case 'C':
            e.Type = kCurrency;
            break;
        case '1':
            e.Type = args[0].Type;
            break;
        case '2':
            e.Type = args[1].Type.Type != TFieldType::ftUnknown ? args[1].Type : args[2].Type;
            break;
        case 'V':
            // Switch(condition, value, ...) and Choose(index, value, ...): the type of the
            // first value that has one.
            e.Type = Typed(TFieldType::ftUnknown);
            for (size_t i = 1; i < args.size() && e.Type.Type == TFieldType::ftUnknown; i += lower == QLatin1String("switch") ? 2 : 1)
                e.Type = args[i].Type;
            break;
        }
        auto v = [&](size_t i) { return Value(args[i], false); };
        QStringList values;
        for (size_t i = 0; i < args.size(); ++i)
            values << v(i);
        const QString joined = values.join(QStringLiteral(", "));
        if (lower == QLatin1String("switch")) {
            if (args.size() % 2 != 0)
                Fail(QStringLiteral("Switch takes pairs of a condition and a value, not %1 arguments").arg(args.size()), t.Pos);
            QString sql = QStringLiteral("(CASE");
            for (size_t i = 0; i < args.size(); i += 2)
                sql += QStringLiteral(" WHEN ") + args[i].Sql + QStringLiteral(" THEN ") + v(i + 1);
            e.Sql = sql + QStringLiteral(" END)");
        } else if (lower == QLatin1String("choose")) {
            // A fractional index is rounded first; outside the choices the result is Null.
            QString sql = QStringLiteral("(CASE acc_round(") + v(0) + QLatin1Char(')');
            for (size_t i = 1; i < args.size(); ++i)
                sql += QStringLiteral(" WHEN %1 THEN ").arg(i) + v(i);
            e.Sql = sql + QStringLiteral(" END)");
        } else if (lower == QLatin1String("iif")) {
            e.Sql = QStringLiteral("(CASE WHEN ") + args[0].Sql + QStringLiteral(" THEN ") + v(1) + QStringLiteral(" ELSE ") + v(2) + QStringLiteral(" END)");
        } else if (lower == QLatin1String("isnull")) {
            e = Combine(Logical(QLatin1Char('(') + v(0) + QStringLiteral(" IS NULL)")), args[0], args[0]);
        } else if (lower == QLatin1String("nz")) {
            const QString fallback = args.size() > 1 ? v(1)
                : (IsAccessNumberType(args[0].Type.Type) || IsDateTimeFieldType(args[0].Type.Type)) ? QStringLiteral("0")
                                                                                           : QStringLiteral("''");
            e.Sql = QStringLiteral("coalesce(") + v(0) + QStringLiteral(", ") + fallback + QLatin1Char(')');
        } else if (lower == QLatin1String("cstr") || lower == QLatin1String("str")) {
            e.Sql = QStringLiteral("acc_%1(").arg(lower) + AsText(args[0]) + QLatin1Char(')');
        } else if (lower == QLatin1String("format")) {
            const bool date = IsDateTimeFieldType(args[0].Type.Type);
            e.Sql = QStringLiteral("acc_format(") + v(0) + QStringLiteral(", ") + (args.size() > 1 ? v(1) : QStringLiteral("''"))
                + QStringLiteral(", ") + (date ? QStringLiteral("1") : QStringLiteral("0")) + QLatin1Char(')');
            e.Type = kText;
        } else if (lower == QLatin1String("int") || lower == QLatin1String("fix") || lower == QLatin1String("round")
                   || lower == QLatin1String("abs")) {
            if (!IsAccessNumberType(e.Type.Type) && !IsDateTimeFieldType(e.Type.Type))
                e.Type = kFloat;
            e.Sql = QStringLiteral("acc_%1(").arg(lower) + joined + QLatin1Char(')');
        } else {
            e.Sql = QStringLiteral("acc_%1(").arg(lower) + joined + QLatin1Char(')');
        }
        return e;
    }

    QString sql_;
    TAccessSqlCatalog &catalog_;
    TAccessSqlTranslation &out_;
    TShared &shared_;
    std::vector<TToken> tokens_;
    int pos_ = 0;
    //! Where the comparison being translated stands, for its errors.
    int comparePos_ = 0;
    //! The select list is being read.
    bool inSelectList_ = false;
    //! ANY/ALL subqueries so far, which name their rows apart.
    int quantifiers_ = 0;
    //! Parameters declared by PARAMETERS: lower-case name to lower-case type.
    QHash<QString, QString> declared_;
    //! The crosstab whose SELECT comes next.
    const TCrosstab *crosstab_ = nullptr;
    //! Set while a crosstab's value is read: the condition of its cells.
    QString pivotFilter_;
};

} // namespace

QString SqliteDeclaredType(TFieldType type)
{
    if (IsTextFieldType(type) || type == TFieldType::ftGuid)
        return QStringLiteral("TEXT COLLATE acc_text");
    if (IsIntegerFieldType(type) || type == TFieldType::ftBoolean)
        return QStringLiteral("INTEGER");
    // Amounts too long for a double arrive as exact text, which no affinity may turn into one.
    if (type == TFieldType::ftCurrency || type == TFieldType::ftBCD || type == TFieldType::ftFMTBcd)
        return QStringLiteral("BLOB");
    if (IsAccessNumberType(type) || IsDateTimeFieldType(type))
        return QStringLiteral("REAL");
    return QStringLiteral("BLOB");
}

QString AccessParameterKey(const QString &name)
{
    return QStringLiteral("param:") + name;
}

const QString kPivotValue = QStringLiteral("\x01pivot\x01");

void SetPivotValues(TAccessSqlTranslation &translation, const QStringList &literals, const QStringList &names)
{
    TAccessSqlTranslation::TPivot &pivot = translation.Pivot;
    QStringList cells;
    translation.Columns = pivot.Heads;
    for (int i = 0; i < literals.size(); ++i) {
        QString cell = pivot.Cell;
        cell.replace(kPivotValue, literals[i]);
        cells << cell + QStringLiteral(" AS ") + Quote(names[i]);
        translation.Columns.push_back({names[i], pivot.CellType});
    }
    QString sql = pivot.Before;
    if (!cells.isEmpty())
        sql += (pivot.Heads.empty() ? QString() : QStringLiteral(", ")) + cells.join(QStringLiteral(", "));
    translation.Sql = sql + pivot.After;
}

TAccessSqlTranslation TranslateAccessSql(const QString &statement, TAccessSqlCatalog &catalog)
{
    // A saved crosstab read whole is run as the crosstab it is: its columns are its values.
    QString sql = statement;
    static const QRegularExpression whole(QStringLiteral(R"(^\s*select\s+\*\s+from\s+(?:\[([^\]]+)\]|([\w$]+))\s*;?\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = whole.match(statement); m.hasMatch()) {
        const QString name = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        QString canonical, saved;
        std::vector<TAccessSqlColumn> ignored;
        if (!catalog.FindTable(name, canonical, ignored) && catalog.FindQuery(name, canonical, saved)
            && QRegularExpression(QStringLiteral(R"(^\s*(parameters\s[^;]*;\s*)?transform\s)"), QRegularExpression::CaseInsensitiveOption).match(saved).hasMatch())
            sql = saved;
    }
    TAccessSqlTranslation out;
    TShared shared;
    TTranslator translator(sql, catalog, out, shared);
    const TQueryText text = translator.Statement();
    if (!shared.Missing.isEmpty()) {
        QStringList names;
        for (const QString &name : shared.Missing)
            names << QLatin1Char('[') + name + QLatin1Char(']');
        const QString what = shared.Missing.size() == 1 && shared.Undeclared.size() == 1
            ? QStringLiteral("Unknown name %1: no source of the query has such a column, so Access asks for its value as a parameter").arg(names.front())
            : QStringLiteral("The query asks for the value of %1").arg(names.join(QStringLiteral(", ")));
        throw ParameterValueMissing(what + QStringLiteral(" (\"Enter Parameter Value\"); give it with the key \"%1=…\" in: %2")
                                        .arg(AccessParameterKey(shared.Missing.front()), sql),
                                    shared.Missing, [&] {
                                        QStringList keys;
                                        for (const QString &name : shared.Missing)
                                            keys << AccessParameterKey(name);
                                        return keys;
                                    }());
    }
    out.Columns = text.Columns;
    out.Simple = translator.simpleCandidate_ && shared.Ctes.isEmpty() && out.Tables.size() == 1 && out.TableReads == 1;
    if (!out.Simple) {
        out.SimpleColumns.clear();
        out.SimpleLimit = -1;
    }
    QStringList with;
    for (const QString &key : shared.Order)
        with << shared.Ctes.value(key);
    const QString prefix = with.isEmpty() ? QString() : QStringLiteral("WITH ") + with.join(QStringLiteral(", ")) + QLatin1Char(' ');
    if (translator.pivot_.Crosstab) {
        out.Simple = false;
        out.Pivot = translator.pivot_;
        out.Pivot.Before.prepend(prefix);
        if (out.Pivot.ValuesSql.isEmpty())
            SetPivotValues(out, translator.pivotLiterals_, translator.pivotNames_);
        else
            out.Pivot.ValuesSql.prepend(prefix);
        return out;
    }
    out.Sql = prefix + text.Sql;
    return out;
}
