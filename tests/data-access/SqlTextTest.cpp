// Parameter markers, script splitting and value texts: the text handling both providers rely on.
#include "platform/data/SqlText.h"
#include "platform/data/Value.h"

#include <functional>

#include <gtest/gtest.h>

TEST(SqlText, FindsMarkersOutsideLiteralsQuotedNamesAndComments)
{
    struct Case {
        const char *sql;
        const char *names;
        const char *positional;
    };
    const Case cases[] = {
        {"insert into t (a,b) values (:a, :b)", "a,b", "insert into t (a,b) values (?, ?)"},
        // A name that stands twice is one parameter, bound at both places.
        {"merge into t using dual on (k=:K) when not matched then insert (k) values (:k)", "K",
         "merge into t using dual on (k=?) when not matched then insert (k) values (?)"},
        {"select ':x', \"a:b\", [c:d] from t -- :y\n where u = :u /* :z */", "u",
         "select ':x', \"a:b\", [c:d] from t -- :y\n where u = ? /* :z */"},
        {"select 'it''s :x' from t where a=:a", "a", "select 'it''s :x' from t where a=?"},
        {"select q'[it's :x]' from dual where a = :a", "a", "select q'[it's :x]' from dual where a = ?"},
        {"begin x := 1; y::int; end;", "", "begin x := 1; y::int; end;"},
        {"select to_date(:d,'hh24:mi:ss') from dual", "d", "select to_date(?,'hh24:mi:ss') from dual"},
    };
    for (const Case &c : cases) {
        const TParamMarkers markers = ParseParamMarkers(QString::fromUtf8(c.sql));
        EXPECT_EQ(markers.Names.join(QLatin1Char(',')), QString::fromUtf8(c.names)) << c.sql;
        EXPECT_EQ(markers.PositionalSql, QString::fromUtf8(c.positional)) << c.sql;
    }
    EXPECT_EQ(ParseParamMarkers(QStringLiteral("values (:k, :v, :k)")).Occurrences,
              QStringList({QStringLiteral("k"), QStringLiteral("v"), QStringLiteral("k")}));
}

TEST(SqlText, SplitsScriptsAndKeepsPlSqlBlocksWhole)
{
    struct Case {
        const char *script;
        QStringList statements;
    };
    const Case cases[] = {
        {"create table a (x int);\ninsert into a values (1);\n\n", {"create table a (x int)", "insert into a values (1)"}},
        {"insert into a values ('x;y'); -- c;\nselect 1 from dual", {"insert into a values ('x;y')", "-- c;\nselect 1 from dual"}},
        {"begin\n  insert into a values (1);\n  commit;\nend;\n/\nselect 1 from dual\n/\n",
         {"begin\n  insert into a values (1);\n  commit;\nend;", "select 1 from dual"}},
        {"create or replace procedure p as begin null; end;\n/\ndrop table a;",
         {"create or replace procedure p as begin null; end;", "drop table a"}},
        {"", {}},
        {" ; ;", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SplitStatements(QString::fromUtf8(c.script)), c.statements) << c.script;
}


// The text forms every reader passes on: exact, locale-free, and reading back to the same value.
TEST(ValueText, KeepsExactFormsInText)
{
    TValue v;
    struct Case {
        std::function<void(TValue &)> set;
        const char *text;
    };
    const Case cases[] = {
        {[](TValue &x) { x.SetCurrency(-125000); }, "-12.5000"},
        {[](TValue &x) { x.SetCurrency(INT64_MIN); }, "-922337203685477.5808"},
        {[](TValue &x) { x.SetCurrency(-1); }, "-0.0001"},
        {[](TValue &x) { x.SetCurrency(0); }, "0.0000"},
        {[](TValue &x) { x.SetInteger(0); }, "0"},
        {[](TValue &x) { x.SetInteger(-42); }, "-42"},
        {[](TValue &x) { x.SetInteger(INT64_MIN); }, "-9223372036854775808"},
        {[](TValue &x) { x.SetSingle(0.1f); }, "0.1"},
        {[](TValue &x) { x.SetFloat(0.1f); }, "0.10000000149011612"},
        {[](TValue &x) { x.SetFloat(1e300); }, "1e+300"},
        {[](TValue &x) { x.SetBoolean(true); }, "True"},
        {[](TValue &x) { x.SetBytes(QByteArray("\x0a\xff", 2)); }, "0AFF"},
        {[](TValue &x) { x.SetDateTime({2024, 2, 29, 23, 59, 58, 0}); }, "2024-02-29 23:59:58"},
        {[](TValue &x) { x.SetDateTime({1999, 12, 31, 1, 2, 3, 120000000}); }, "1999-12-31 01:02:03.12"},
        {[](TValue &x) { x.SetText(QString()); }, ""},
    };
    for (const Case &c : cases) {
        c.set(v);
        EXPECT_EQ(v.AsString(), QString::fromUtf8(c.text)) << c.text;
    }
    v.SetText(QString());
    EXPECT_FALSE(v.IsNull());
    v.SetNull();
    EXPECT_TRUE(v.IsNull());
    EXPECT_EQ(v.AsString(), QString());
}
