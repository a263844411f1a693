// Access's own rules in SELECT statements: its date literals, its "General" text order, TOP with
// ties, its operators and functions, and the errors it gives; each case against the answer
// written out by hand.
#include "../data-access/TestSupport.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/access/AccessSqlTranslator.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetTableDescription.h"
#include "platform/jet/JetTableWriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TCase {
    const char *sql;
    QStringList expected;
    //! Rows compared as a set when false.
    bool ordered = true;
};

class AccessSqlRules : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir();
        file_ = dir_->path() + QStringLiteral("/words.mdb");
        TJetDatabase db(file_, TJetFormat::Jet4);
        const TJetTableDef def = jet::description::ParseTableDescription(
            QStringLiteral("Words"), QStringLiteral("Id:long:pk,Word:text(30),N:long,Grp:text(5),Seen:datetime,Ratio:single"));
        TJetTableWriter &writer = db.CreateTable(def);
        const std::vector<QStringList> rows{
            {"1", "Pavlova", "3", "x", "2003-01-13", "0.2"}, {"2", "Pâté", "1", "x", "2003-01-02", "1.1"},
            {"3", "apfel", "2", "y", "2003-02-01", "0"},      {"4", "Ärger", "2", "y", "2003-01-13", "0"},
            {"5", "Århus", "5", "z", "2003-12-31", "0"},      {"6", "Zebra", "4", "z", "2003-01-02", "0"},
            {"7", "abc", "2", "x", "2004-02-29", "0"},        {"8", "ABC", "6", "y", "2003-01-13", "0"},
            {"9", "pate", "7", "NULL", "NULL", "0"},         {"10", "Bob", "8", "NULL", "NULL", "0"}};
        for (const QStringList &row : rows) {
            std::vector<TJetValue> values;
            for (size_t c = 0; c < def.Columns.size(); ++c)
                values.push_back(jet::description::ParseValue(def.Columns[c], row[int(c)], row[int(c)] == QLatin1String("NULL")));
            writer.AddRow(values);
        }
        writer.Finish();
        db.Close();
    }

    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }

    void SetUp() override
    {
        connection.ProviderName = QStringLiteral("Access");
        connection.Database = file_;
        connection.Connect();
    }

    void Check(const std::vector<TCase> &cases)
    {
        for (const TCase &c : cases) {
            QStringList got;
            try {
                got = QueryRows(connection, QString::fromUtf8(c.sql));
            } catch (const Error &e) {
                ADD_FAILURE() << c.sql << " failed: " << e.what();
                continue;
            }
            QStringList expected = c.expected;
            if (!c.ordered) {
                got.sort();
                expected.sort();
            }
            EXPECT_EQ(got, expected) << c.sql;
        }
    }

    void CheckErrors(const std::vector<std::pair<const char *, const char *>> &cases)
    {
        for (const auto &[sql, message] : cases) {
            try {
                QueryRows(connection, QString::fromUtf8(sql));
                ADD_FAILURE() << "no error for " << sql;
            } catch (const Error &e) {
                EXPECT_TRUE(e.Message().contains(QString::fromUtf8(message))) << sql << " gave: " << e.what();
            }
        }
    }

    TConnection connection;
    static QTemporaryDir *dir_;
    static QString file_;
};

QTemporaryDir *AccessSqlRules::dir_ = nullptr;
QString AccessSqlRules::file_;

TEST_F(AccessSqlRules, DateLiteralsAreReadAsAccessReadsThem)
{
    Check({
        // Month first; a first number that cannot be a month is the day.
        {"SELECT Year(#13/1/2003#), Month(#13/1/2003#), Day(#13/1/2003#) FROM Words WHERE Id = 1", {"2003|1|13"}},
        {"SELECT Month(#1/2/2003#), Day(#1/2/2003#) FROM Words WHERE Id = 1", {"1|2"}},
        {"SELECT Month(#1/13/03#), Day(#1/13/03#), Year(#1/13/03#) FROM Words WHERE Id = 1", {"1|13|2003"}},
        {"SELECT Month(#2003-01-02#), Day(#2003/1/2#), Day(#2-Jan-2003#), Month(#January 2, 2003#) FROM Words WHERE Id = 1", {"1|2|2|1"}},
        {"SELECT Hour(#13/1/2003 4:05:06 PM#), Day(#13/1/2003 4:05:06 PM#) FROM Words WHERE Id = 1", {"16|13"}},
        // The rows of a day written the three ways.
        {"SELECT Id FROM Words WHERE Seen = #13/1/2003# ORDER BY Id", {"1", "4", "8"}},
        {"SELECT Id FROM Words WHERE Seen = #1/13/2003# ORDER BY Id", {"1", "4", "8"}},
        {"SELECT Id FROM Words WHERE Seen = #2003-01-13# ORDER BY Id", {"1", "4", "8"}},
        {"SELECT Id FROM Words WHERE Seen = #1/2/2003# ORDER BY Id", {"2", "6"}},
        {"SELECT Id FROM Words WHERE Seen = #29-Feb-2004#", {"7"}},
    });
    CheckErrors({{"SELECT Id FROM Words WHERE Seen = #13/13/2003#", "Not a date: #13/13/2003#"},
                 {"SELECT Id FROM Words WHERE Seen = #2/30/2003#", "Not a date: #2/30/2003#"}});
}

TEST_F(AccessSqlRules, TextComparesAndSortsInAccessGeneralOrder)
{
    Check({
        // Case ignored, accented letters beside their base letters, plain before accented.
        {"SELECT Word FROM Words ORDER BY Word, Id", {"abc", "ABC", "apfel", "Ärger", "Århus", "Bob", "pate", "Pâté", "Pavlova", "Zebra"}},
        {"SELECT Word FROM Words ORDER BY Word DESC, Id", {"Zebra", "Pavlova", "Pâté", "pate", "Bob", "Århus", "Ärger", "apfel", "abc", "ABC"}},
        // Computed text sorts alike.
        {"SELECT Word & '' AS W FROM Words ORDER BY Word & '', Id", {"abc", "ABC", "apfel", "Ärger", "Århus", "Bob", "pate", "Pâté", "Pavlova", "Zebra"}},
        {"SELECT Mid(Word, 1) FROM Words WHERE Id > 7 ORDER BY 1", {"ABC", "Bob", "pate"}},
        {"SELECT Min(Word), Max(Word) FROM Words WHERE Word > 'b' AND Word < 'z'", {"Bob|Pavlova"}},
        {"SELECT Max(Word & '') FROM Words WHERE Word < 'b'", {"Århus"}},
        {"SELECT Min(UCase(Word)) FROM Words WHERE Id IN (1, 2, 4)", {"ÄRGER"}},
        {"SELECT Id FROM Words WHERE Word < 'b'", {"3", "4", "5", "7", "8"}, false},
        {"SELECT Id FROM Words WHERE Word = 'ABC'", {"7", "8"}, false},
        {"SELECT Id FROM Words WHERE Word & '' = 'aBc'", {"7", "8"}, false},
        // Accents are not ignored: "pate" and "Pâté" are two words.
        {"SELECT Id FROM Words WHERE Word = 'Pate'", {"9"}},
        {"SELECT Id FROM Words WHERE Word BETWEEN 'pa' AND 'PAU'", {"2", "9"}, false},
        // One row per text without regard to case, for columns and computed values.
        {"SELECT DISTINCT Word FROM Words WHERE Id IN (7, 8)", {"abc"}},
        {"SELECT DISTINCT Word & '!' FROM Words WHERE Id IN (7, 8)", {"abc!"}},
        {"SELECT Count(*) FROM (SELECT DISTINCT LCase(Word) & Word AS W FROM Words WHERE Id IN (2, 7, 8, 9)) AS d", {"3"}},
        {"SELECT Min(Id), Count(*) FROM Words GROUP BY Left(Word, 1)", {"3|3", "4|1", "5|1", "10|1", "1|3", "6|1"}, false},
        {"SELECT Min(Id), Count(*) FROM Words GROUP BY Word", {"7|2", "1|1", "2|1", "3|1", "4|1", "5|1", "6|1", "9|1", "10|1"}, false},
        {"SELECT Count(*) FROM (SELECT Word & '' FROM Words WHERE Id = 7 UNION SELECT UCase(Word) FROM Words WHERE Id = 7) AS u", {"1"}},
        {"SELECT Count(*) FROM (SELECT Word FROM Words UNION SELECT UCase(Word) FROM Words) AS u", {"9"}},
    });
}

TEST_F(AccessSqlRules, SingleValuesKeepTheirShortestDecimalThroughTheEngine)
{
    Check({
        {"SELECT Ratio FROM Words WHERE Id = 1", {"0.2"}},
        {"SELECT Max(Ratio), Min(Ratio) FROM Words WHERE Id <= 2", {"1.1|0.2"}},
        {"SELECT Ratio FROM Words WHERE Ratio > 0 ORDER BY Ratio DESC", {"1.1", "0.2"}},
    });
}

TEST_F(AccessSqlRules, TopGivesTheRowsTiedWithTheLast)
{
    Check({
        {"SELECT TOP 1 Id FROM Words ORDER BY N", {"2"}},
        {"SELECT TOP 2 Id FROM Words ORDER BY N", {"2", "3", "4", "7"}, false},
        {"SELECT TOP 4 Id, N FROM Words ORDER BY N", {"2|1", "3|2", "4|2", "7|2"}, false},
        {"SELECT TOP 5 Id FROM Words ORDER BY N, Id", {"2", "3", "4", "7", "1"}},
        {"SELECT TOP 2 N FROM Words ORDER BY N DESC", {"8", "7"}},
        // Ties of text in Access's order: "abc" and "ABC" are one value.
        {"SELECT TOP 1 Id FROM Words ORDER BY Word", {"7", "8"}, false},
        {"SELECT DISTINCT TOP 2 N FROM Words ORDER BY N", {"1", "2"}},
        {"SELECT TOP 2 Grp, Count(*) FROM Words GROUP BY Grp ORDER BY Count(*) DESC", {"x|3", "y|3"}, false},
        {"SELECT TOP 2 Id FROM Words ORDER BY 1 DESC", {"10", "9"}},
        // Null sorts first: the two Null groups and the three of x, tied third.
        {"SELECT Count(*) FROM (SELECT TOP 3 Id FROM Words ORDER BY Grp) AS t", {"5"}},
    });
}

TEST_F(AccessSqlRules, SwitchChooseQuantifiedComparisonsAndSignedExponents)
{
    Check({
        {"SELECT Id, Switch(N < 3, 'low', N < 6, 'mid') FROM Words WHERE Id <= 8 ORDER BY Id",
         {"1|mid", "2|low", "3|low", "4|low", "5|mid", "6|mid", "7|low", "8|NULL"}},
        {"SELECT Switch(Word = 'abc', 1, True, 2) FROM Words WHERE Id IN (7, 8)", {"1", "1"}},
        {"SELECT Id, Choose(N, 'one', 'two', 'three') FROM Words WHERE Id <= 5 ORDER BY Id", {"1|three", "2|one", "3|two", "4|two", "5|NULL"}},
        {"SELECT Choose(N * 0.4, 'a', 'b') FROM Words WHERE Id = 6", {"b"}},
        {"SELECT Id FROM Words WHERE N > ALL (SELECT N FROM Words WHERE Grp = 'x')", {"5", "6", "8", "9", "10"}, false},
        {"SELECT Id FROM Words WHERE N >= ALL (SELECT N FROM Words)", {"10"}},
        {"SELECT Count(*) FROM Words WHERE N > ALL (SELECT N FROM Words WHERE Grp = 'none')", {"10"}},
        {"SELECT Id FROM Words WHERE N = ANY (SELECT N FROM Words WHERE Grp = 'z')", {"5", "6"}, false},
        {"SELECT Id FROM Words WHERE N < SOME (SELECT N FROM Words WHERE Grp = 'x')", {"2", "3", "4", "7"}, false},
        {"SELECT Id FROM Words WHERE Word = ANY (SELECT UCase(Word) FROM Words WHERE Id = 7)", {"7", "8"}, false},
        // Correlated: the words whose count is above every count of their group but theirs.
        {"SELECT w.Id FROM Words AS w WHERE w.N > ALL (SELECT v.N FROM Words AS v WHERE v.Grp = w.Grp AND v.Id <> w.Id)",
         {"1", "5", "8", "9", "10"}, false},
        {"SELECT 2^-1, 2^-1 * 4, -2^2, 2^+3, 2^- -2 FROM Words WHERE Id = 1", {"0.5|2|-4|8|4"}},
        // ORDER BY names the first part's alias.
        {"SELECT Word AS W FROM Words WHERE Id < 3 UNION SELECT Word FROM Words WHERE Id = 6 ORDER BY W DESC", {"Zebra", "Pavlova", "Pâté"}},
        {"SELECT Word AS W, N FROM Words WHERE Id < 3 UNION ALL SELECT Word, N FROM Words WHERE Id = 6 ORDER BY N", {"Pâté|1", "Pavlova|3", "Zebra|4"}},
    });
}

TEST_F(AccessSqlRules, AccessRefusesWhatItCannotAnswer)
{
    CheckErrors({
        {"SELECT Grp, Word, Count(*) FROM Words GROUP BY Grp",
         "You tried to execute a query that does not include the specified expression 'Word' as part of an aggregate function."},
        {"SELECT Word FROM Words GROUP BY Grp", "the specified expression 'Word' as part of an aggregate function"},
        {"SELECT Count(*) FROM Words HAVING N > 1", "the specified expression 'N > 1' as part of an aggregate function"},
        {"SELECT Grp, Count(*) FROM Words GROUP BY Grp ORDER BY N", "the specified expression 'N' as part of an aggregate function"},
        {"SELECT Sum(N) + N FROM Words", "the specified expression 'Sum(N) + N' as part of an aggregate function"},
        {"SELECT Id FROM Words, Words AS w2",
         "The specified field 'Id' could refer to more than one table listed in the FROM clause of your SQL statement."},
        {"SELECT w.Id FROM Words AS w INNER JOIN Words AS v ON w.Id = v.Id WHERE [Word] = 'abc'", "The specified field '[Word]' could refer to more than one table"},
        {"SELECT DISTINCT Word FROM Words ORDER BY N", "ORDER BY clause (N) conflicts with DISTINCT."},
    });
    // What Access does answer.
    Check({
        {"SELECT Grp, Count(*) FROM Words GROUP BY Grp HAVING Count(*) > 2 ORDER BY Grp", {"x|3", "y|3"}},
        {"SELECT Left(Word, 1), Count(*) FROM Words WHERE Id < 4 GROUP BY Left(Word, 1) ORDER BY Left(Word, 1)", {"a|1", "P|2"}},
        {"SELECT Grp & '', Sum(N) + 1 FROM Words WHERE Grp = 'x' GROUP BY Grp", {"x|7"}},
        {"SELECT Year(Seen) AS Y, Count(*) FROM Words GROUP BY Year(Seen) ORDER BY Y DESC", {"2004|1", "2003|7", "NULL|2"}},
        {"SELECT w.Id FROM Words AS w WHERE w.N = (SELECT Max(N) FROM Words AS v WHERE v.Grp = w.Grp)", {"1", "5", "8"}, false},
        {"SELECT DISTINCT Word FROM Words WHERE Id > 8 ORDER BY Word DESC", {"pate", "Bob"}},
        {"SELECT w.Id FROM Words AS w, Words AS v WHERE w.Id = v.Id AND v.Id = 3", {"3"}},
    });
}

TEST_F(AccessSqlRules, CrosstabsHaveAColumnPerPivotValue)
{
    struct TCrosstab {
        const char *sql;
        QStringList columns;
        QStringList rows;
    };
    const TCrosstab cases[] = {
        // Sorted headings, Null first as "<>"; a cell without rows is empty, a Count too.
        {"TRANSFORM Count(*) AS C SELECT Grp FROM Words GROUP BY Grp PIVOT Year(Seen)",
         {"Grp", "<>", "2003", "2004"},
         {"NULL|2|NULL|NULL", "x|NULL|2|1", "y|NULL|3|NULL", "z|NULL|2|NULL"}},
        // Text headings in Access's order; row headings sorted by ORDER BY.
        {"TRANSFORM Sum(N) SELECT Grp, Count(*) AS Words FROM Words WHERE Id < 9 GROUP BY Grp ORDER BY Grp DESC PIVOT UCase(Left(Word, 1))",
         {"Grp", "Words", "A", "Ä", "Å", "P", "Z"},
         {"z|2|NULL|NULL|5|NULL|4", "y|3|8|2|NULL|NULL|NULL", "x|3|2|NULL|NULL|4|NULL"}},
        // IN fixes the headings and their order, values without rows included.
        {"TRANSFORM Sum(N) SELECT Grp FROM Words WHERE Id < 9 GROUP BY Grp PIVOT UCase(Left(Word, 1)) IN ('Z', 'a', 'Q')",
         {"Grp", "Z", "a", "Q"},
         {"x|NULL|2|NULL", "y|NULL|8|NULL", "z|4|NULL|NULL"}},
        {"TRANSFORM Max(Word) SELECT N Mod 2 AS Odd FROM Words GROUP BY N Mod 2 PIVOT Seen IN (#1/13/2003#, #2003-01-02#)",
         {"Odd", "1/13/2003", "2003-01-02"},
         {"0|Ärger|Zebra", "1|Pavlova|Pâté"}},
    };
    for (const TCrosstab &c : cases) {
        TQuery query(&connection);
        QStringList rows;
        try {
            rows = QueryRows(connection, QString::fromUtf8(c.sql), &query);
        } catch (const Error &e) {
            ADD_FAILURE() << c.sql << " failed: " << e.what();
            continue;
        }
        QStringList columns;
        for (int i = 0; i < query.FieldCount(); ++i)
            columns << query.Fields()[i].FieldName();
        EXPECT_EQ(columns, c.columns) << c.sql;
        if (QString::fromUtf8(c.sql).contains(QLatin1String("ORDER BY"))) {
            EXPECT_EQ(rows, c.rows) << c.sql;
        } else {
            QStringList expected = c.rows;
            rows.sort();
            expected.sort();
            EXPECT_EQ(rows, expected) << c.sql;
        }
    }
    CheckErrors({{"TRANSFORM N SELECT Grp FROM Words GROUP BY Grp PIVOT Year(Seen)", "The TRANSFORM value must be an aggregate"},
                 {"TRANSFORM Sum(N) SELECT Grp, Word FROM Words GROUP BY Grp PIVOT Year(Seen)", "the specified expression 'Word'"}});
}

TEST_F(AccessSqlRules, ParametersTakeTheValuesOfTheConnectionOrNameThoseMissing)
{
    // Values set after connecting count.
    connection.SetSpecificOption(QStringLiteral("param:Enter date"), QStringLiteral("2003-01-13"));
    connection.SetSpecificOption(QStringLiteral("param:Min N"), QStringLiteral("3"));
    connection.SetSpecificOption(QStringLiteral("param:Day"), QStringLiteral("13/1/2003"));
    connection.SetSpecificOption(QStringLiteral("param:Forms!Search!Word"), QStringLiteral("ABC"));
    connection.SetSpecificOption(QStringLiteral("param:Odd"), QStringLiteral("yes"));
    Check({
        {"PARAMETERS [Enter date] DateTime; SELECT Id FROM Words WHERE Seen = [Enter date] ORDER BY Id", {"1", "4", "8"}},
        {"PARAMETERS [enter DATE] DateTime, [Min N] Long; SELECT Id FROM Words WHERE Seen = [Enter date] AND N > [Min N]", {"8"}},
        // Undeclared: text, read as a date or a number where it meets one.
        {"SELECT Id FROM Words WHERE Seen = [Day] ORDER BY Id", {"1", "4", "8"}},
        {"SELECT Id FROM Words WHERE N > [Min N] ORDER BY Id", {"5", "6", "8", "9", "10"}},
        {"SELECT Id FROM Words WHERE Word = [Forms]![Search]![Word]", {"7", "8"}, false},
        {"PARAMETERS Odd Bit; SELECT Count(*) FROM Words WHERE (N Mod 2 = 1) = [Odd]", {"4"}},
        {"PARAMETERS [Min N] Long; TRANSFORM Count(*) SELECT Grp FROM Words WHERE N > [Min N] GROUP BY Grp PIVOT (N > 5)", {"NULL|2|NULL", "y|1|NULL", "z|NULL|2"}, false},
    });
    struct TMissing {
        const char *sql;
        QStringList names;
        const char *message;
    };
    const TMissing missing[] = {
        {"SELECT Id FROM Words WHERE N > [a] AND N < [b] OR N = [A]", {"a", "b"}, "The query asks for the value of [a], [b]"},
        {"SELECT Id FROM Words WHERE Word = [Nothing]", {"Nothing"}, "Unknown name [Nothing]: no source of the query has such a column"},
        {"PARAMETERS [Start] DateTime; SELECT Id FROM Words WHERE Seen >= [Start]", {"Start"}, "\"param:Start=…\""},
    };
    for (const TMissing &m : missing) {
        try {
            QueryRows(connection, QString::fromUtf8(m.sql));
            ADD_FAILURE() << "no error for " << m.sql;
        } catch (const ParameterValueMissing &e) {
            EXPECT_EQ(e.Names(), m.names) << m.sql;
            EXPECT_EQ(e.Keys().size(), m.names.size()) << m.sql;
            EXPECT_EQ(e.Keys().value(0), QStringLiteral("param:") + m.names.value(0)) << m.sql;
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(m.message))) << m.sql << " gave: " << e.what();
        }
    }
    connection.SetSpecificOption(QStringLiteral("param:Bad"), QStringLiteral("three"));
    CheckErrors({{"PARAMETERS [Bad] Long; SELECT Id FROM Words WHERE N > [Bad]", "The value of the parameter [Bad] is not a whole number: three"}});
}

} // namespace
