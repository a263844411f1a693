#pragma once

#include <QString>

#include <functional>
#include <optional>

//! Turns the expressions of an Access table design (a column's default value, a validation rule)
//! into Oracle SQL. Only what has the same meaning on both sides is translated: literals, the
//! clock functions, arithmetic, comparisons and a few text functions; anything else gives no
//! translation, and the caller leaves the default or the rule out with a warning.
class TAccessExpressionTranslator {
public:
    //! The Oracle column name (quoted) for a column the expression names in [brackets] or bare;
    //! empty when the table has no such column.
    using TColumnLookup = std::function<QString(const QString &)>;

    //! A default value ("0", "\"abc\"", "=Now()+7", "#2024-01-31#") as an Oracle DEFAULT
    //! expression for a column of destType (the Oracle type text); a Yes/No word gives 1 or 0
    //! in a number(1) column, as the writer stores Yes/No values there.
    static std::optional<QString> Default(const QString &expression, const QString &destType);
    //! A validation rule as the condition of an Oracle CHECK constraint. A column's rule may
    //! begin with its operator (">0", "Between 1 And 9", "Like 'A*'", "Is Not Null"), which
    //! then applies to column (the quoted Oracle name); a table's rule (column empty) names its
    //! columns.
    static std::optional<QString> Rule(const QString &rule, const QString &column, const TColumnLookup &columns);
};
