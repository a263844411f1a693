// Access design expressions (default values, validation rules) as Oracle SQL: what has the same
// meaning on both sides is translated, anything else is refused so that the caller leaves it
// out with a warning.
#include "schema/AccessExpressionTranslator.h"

#include <gtest/gtest.h>

namespace {

struct TCase {
    const char *Access;
    const char *Type;
    //! nullptr: no translation.
    const char *Oracle;
};

QString Name(const QString &column)
{
    if (column.compare(QLatin1String("Price"), Qt::CaseInsensitive) == 0 || column == QLatin1String("Order Date"))
        return QLatin1Char('"') + column + QLatin1Char('"');
    return {};
}

} // namespace

TEST(AccessExpression, DefaultsBecomeOracleDefaultsOrNothing)
{
    const TCase cases[] = {
        {"0", "number(10)", "0"},
        {"((0))", "number(10)", "0"},
        {"12", "nvarchar2(20)", "'12'"},
        {"=-1.5", "number", "-1.5"},
        {"1e3", "binary_double", "1e3"},
        {"\"abc\"", "nvarchar2(20)", "'abc'"},
        {"'it''s'", "nvarchar2(20)", "'it''s'"},
        {"\"say \"\"hi\"\"\"", "nvarchar2(20)", "'say \"hi\"'"},
        {"\"a\" & \"b\"", "nvarchar2(20)", "'a' || 'b'"},
        {"2*(3+4)", "number", "2 * (3 + 4)"},
        {"Yes", "number(1)", "1"},
        {"=No", "number(1)", "0"},
        {"-1", "number(1)", "1"},
        {"True", "number(5)", "-1"},
        {"Null", "number(5)", "NULL"},
        {"Now()", "date", "SYSDATE"},
        {"=Date()", "date", "TRUNC(SYSDATE)"},
        {"Time()", "date", "TO_DATE('1899-12-30','YYYY-MM-DD') + (SYSDATE - TRUNC(SYSDATE))"},
        {"Time()+1/24", "date", "(TO_DATE('1899-12-30','YYYY-MM-DD') + (SYSDATE - TRUNC(SYSDATE))) + 1 / 24"},
        {"Now()+7", "date", "SYSDATE + 7"},
        {"Date() - 1", "timestamp", "TRUNC(SYSDATE) - 1"},
        {"#1/31/2024#", "date", "TO_DATE('2024-01-31 00:00:00','YYYY-MM-DD HH24:MI:SS')"},
        {"#2024-01-31 13:45:00#", "date", "TO_DATE('2024-01-31 13:45:00','YYYY-MM-DD HH24:MI:SS')"},
        {"#8:30:00 PM#", "date", "TO_DATE('1899-12-30 20:30:00','YYYY-MM-DD HH24:MI:SS')"},
        {"GenGUID()", "varchar2(255)", "SYS_GUID()"},
        // The clock spelt into text would follow the session's date format: left out.
        {"Now()", "nvarchar2(20)", nullptr},
        {"Left(\"abc\",2)", "nvarchar2(20)", nullptr},
        {"DateAdd(\"d\",1,Date())", "date", nullptr},
        {"[Price]*2", "number", nullptr},
        {"abc", "nvarchar2(20)", nullptr},
        {"5 Mod 2", "number", nullptr},
        {"(1+2", "number", nullptr},
        {"\"open", "nvarchar2(20)", nullptr},
        {"#31.31.2024#", "date", nullptr},
        {"", "number", nullptr},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Access);
        const std::optional<QString> oracle = TAccessExpressionTranslator::Default(QString::fromUtf8(c.Access), QLatin1String(c.Type));
        if (!c.Oracle)
            EXPECT_FALSE(oracle.has_value()) << oracle.value_or(QString()).toStdString();
        else
            EXPECT_EQ(oracle.value_or(QStringLiteral("(none)")), QString::fromUtf8(c.Oracle));
    }
}

TEST(AccessExpression, RulesBecomeCheckConditionsOrNothing)
{
    const char *const column = "\"Qty\"";
    const TCase cases[] = {
        {">0", column, "\"Qty\" > 0"},
        {">=0 And <=100", column, "\"Qty\" >= 0 AND \"Qty\" <= 100"},
        {"Between 0 And 1", column, "\"Qty\" BETWEEN 0 AND 1"},
        {"Is Null Or >0", column, "\"Qty\" IS NULL OR \"Qty\" > 0"},
        {"Is Not Null", column, "\"Qty\" IS NOT NULL"},
        {"In (1,2,3)", column, "\"Qty\" IN (1, 2, 3)"},
        {"Not In (1,2)", column, "NOT \"Qty\" IN (1, 2)"},
        {"Like \"A*\"", column, "\"Qty\" LIKE 'A%'"},
        {"Like \"A?B\"", column, "\"Qty\" LIKE 'A_B'"},
        {"<>\"\"", column, "\"Qty\" <> ''"},
        {"(>0)", column, "(\"Qty\" > 0)"},
        {"Len([Price])<5", column, "LENGTH(\"Price\") < 5"},
        {"[Price]>=0 Or [Order Date] Is Null", "", "\"Price\" >= 0 OR \"Order Date\" IS NULL"},
        {"[price]<100", "", "\"price\" < 100"},
        // Access's digit class, unknown columns and functions have no plain counterpart.
        {"Like \"###\"", column, nullptr},
        {"Like \"[A-C]*\"", column, nullptr},
        {"Like \"50%\"", column, nullptr},
        {"[Missing]>0", "", nullptr},
        {">0", "", nullptr},
        {"DLookUp(\"x\",\"y\")>0", column, nullptr},
        // A check constraint may read no clock in Oracle.
        {">Date()", column, nullptr},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Access);
        const std::optional<QString> oracle = TAccessExpressionTranslator::Rule(QString::fromUtf8(c.Access), QLatin1String(c.Type), Name);
        if (!c.Oracle)
            EXPECT_FALSE(oracle.has_value()) << oracle.value_or(QString()).toStdString();
        else
            EXPECT_EQ(oracle.value_or(QStringLiteral("(none)")), QString::fromUtf8(c.Oracle));
    }
}
