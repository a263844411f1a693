// The query window's grid edits without a window: which results can be edited, the UPDATE that
// stores an edited row, its bound values, and what happens when the row is no longer as read.
#include "Printers.h"
#include "Support.h"

#include "db/ResultEditHelper.h"
#include "platform/data/Param.h"
#include "platform/data/Query.h"

#include <gtest/gtest.h>

namespace {

using enum TFieldType;

std::vector<TResultColumn> Columns(TConnection &connection, const QString &sql)
{
    TQuery query(&connection);
    query.SetSQL(sql);
    query.Open();
    std::vector<TResultColumn> columns;
    for (int i = 0; i < query.FieldCount(); ++i)
        columns.push_back({query.Fields()[i].FieldName(), query.Fields()[i].DataType()});
    return columns;
}

QStringList Rows(TConnection &connection, const QString &sql)
{
    TQuery query(&connection);
    query.SetSQL(sql);
    query.Open();
    QStringList rows;
    for (; !query.Eof(); query.Next()) {
        QStringList values;
        for (int i = 0; i < query.FieldCount(); ++i) {
            const TField &field = query.Fields()[i];
            values << (field.IsNull() ? QStringLiteral("NULL") : field.AsString());
        }
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

class ResultEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = OpenOracle();
        for (const char *table : {"EDIT_KEYED", "EDIT_LOOSE"})
            RunStatement(db->Connection, QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(QString::fromLatin1(table)));
        RunStatement(db->Connection, QStringLiteral("create table \"FERRYTEST\".\"EDIT_KEYED\" (\"ID\" number(10,0) not null, \"NAME\" varchar2(20),"
                                                    " \"AMOUNT\" number(12,2), \"MADE\" date, \"RATIO\" binary_double, \"NOTE\" clob,"
                                                    " CONSTRAINT pk_EDIT_KEYED PRIMARY KEY(\"ID\"))"));
        RunStatement(db->Connection, QStringLiteral("insert into \"FERRYTEST\".\"EDIT_KEYED\" values (1, 'one', 1.50, DATE '2024-01-31', 0.5, 'n1')"));
        RunStatement(db->Connection, QStringLiteral("insert into \"FERRYTEST\".\"EDIT_KEYED\" values (2, NULL, NULL, NULL, NULL, NULL)"));
        RunStatement(db->Connection, QStringLiteral("create table \"FERRYTEST\".\"EDIT_LOOSE\" (\"NAME\" varchar2(20), \"QTY\" number(5,0))"));
        RunStatement(db->Connection, QStringLiteral("insert into \"FERRYTEST\".\"EDIT_LOOSE\" values ('same', 1)"));
        RunStatement(db->Connection, QStringLiteral("insert into \"FERRYTEST\".\"EDIT_LOOSE\" values ('same', 1)"));
    }

    std::unique_ptr<TOpenDatabase> db;
};

TEST_F(ResultEdit, OnlyRowsOfOneTableFoundAgainCanBeEdited)
{
    const struct {
        const char *Sql;
        const char *Reason; // empty: editable
        QList<int> Key;
    } cases[] = {
        {"select \"ID\", \"NAME\" from \"EDIT_KEYED\"", "", {0}},
        {"select \"NAME\", \"AMOUNT\", \"ID\" from \"FERRYTEST\".\"EDIT_KEYED\" where \"ID\" > 0 order by \"ID\"", "", {2}},
        // Without the key in the result every column that compares exactly finds the row.
        {"select \"NAME\", \"AMOUNT\", \"RATIO\" from \"FERRYTEST\".\"EDIT_KEYED\"", "", {0, 1}},
        {"select \"NOTE\", \"RATIO\" from \"EDIT_KEYED\"", "The result has no column that finds its rows again.", {}},
        {"select distinct \"NAME\" from \"EDIT_KEYED\"", "Only rows of one table can be edited (select ... from table [where ...] [order by ...]).", {}},
        {"select k.\"ID\" from \"EDIT_KEYED\" k join \"EDIT_LOOSE\" l on 1 = 1",
         "Only rows of one table can be edited (select ... from table [where ...] [order by ...]).",
         {}},
        {"select \"NAME\", count(*) from \"EDIT_LOOSE\" group by \"NAME\"",
         "Only rows of one table can be edited (select ... from table [where ...] [order by ...]).",
         {}},
        {"select \"ID\", \"ID\" + 1 as \"NEXT\" from \"EDIT_KEYED\"", "The column \"NEXT\" is not a column of FERRYTEST.EDIT_KEYED.", {}},
        {"", "There is no result to edit.", {}},
    };
    for (const auto &c : cases) {
        const QString sql = QString::fromUtf8(c.Sql);
        TResultEditHelper helper(*db->Dictionary, db->Connection);
        const std::vector<TResultColumn> columns = sql.isEmpty() ? std::vector<TResultColumn>{} : Columns(db->Connection, sql);
        EXPECT_EQ(helper.Prepare(sql, columns), QString::fromUtf8(c.Reason)) << c.Sql;
        EXPECT_EQ(helper.CanEdit(), QString::fromUtf8(c.Reason).isEmpty()) << c.Sql;
        EXPECT_EQ(helper.KeyColumns(), c.Key) << c.Sql;
    }
}

TEST_F(ResultEdit, AccessFilesAreNotEdited)
{
    const QStringList files = SampleFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    std::unique_ptr<TOpenDatabase> access = OpenAccess(files.front());
    TResultEditHelper helper(*access->Dictionary, access->Connection);
    EXPECT_EQ(helper.Prepare(QStringLiteral("select * from T"), {}), QStringLiteral("Rows of the Access file can not be changed here."));
    EXPECT_FALSE(helper.CanEdit());
}

TEST_F(ResultEdit, AnEditedRowIsStoredWhereItIsStillAsRead)
{
    const QString sql = QStringLiteral("select \"ID\", \"NAME\", \"AMOUNT\", \"MADE\" from \"EDIT_KEYED\" order by \"ID\"");
    TResultEditHelper helper(*db->Dictionary, db->Connection);
    ASSERT_EQ(helper.Prepare(sql, Columns(db->Connection, sql)), QString());
    EXPECT_EQ(helper.UpdateSql({1, QStringLiteral("one"), QStringLiteral("1.5"), QStringLiteral("2024-01-31")}, {false, true, true, false}),
              QStringLiteral("UPDATE ") + helper.UpdateTable() +
                  QStringLiteral(" SET \"NAME\" = :s1, \"AMOUNT\" = :s2 WHERE \"ID\" = :w0 AND \"NAME\" = :w1 AND \"AMOUNT\" = :w2"));
    // NULLs as read are compared with IS NULL.
    EXPECT_EQ(helper.UpdateSql({2, QVariant(), QVariant(), QVariant()}, {false, true, false, false}),
              QStringLiteral("UPDATE ") + helper.UpdateTable() + QStringLiteral(" SET \"NAME\" = :s1 WHERE \"ID\" = :w0 AND \"NAME\" IS NULL"));

    EXPECT_EQ(helper.StoreRow({1, QStringLiteral("one"), QStringLiteral("1.5"), QStringLiteral("2024-01-31 00:00:00")},
                              {1, QStringLiteral("uno"), QStringLiteral("12.25"), QStringLiteral("2024-02-29 10:30:00")}, {false, true, true, true}),
              QString());
    EXPECT_EQ(helper.StoreRow({2, QVariant(), QVariant(), QVariant()}, {2, QStringLiteral("two"), QString(), QVariant()}, {false, true, true, false}),
              QString());
    EXPECT_EQ(Rows(db->Connection, QStringLiteral("select \"ID\", \"NAME\", \"AMOUNT\", \"MADE\" from \"EDIT_KEYED\" order by \"ID\"")),
              QStringList({QStringLiteral("1|uno|12.25|2024-02-29 10:30:00"), QStringLiteral("2|two|NULL|NULL")}));

    // The row changed meanwhile: the value as read no longer finds it, nothing is changed.
    EXPECT_EQ(helper.StoreRow({1, QStringLiteral("one"), QVariant(), QVariant()}, {1, QStringLiteral("eins"), QVariant(), QVariant()},
                              {false, true, false, false}),
              QStringLiteral("the row was not found as it was read; it may have been changed or deleted meanwhile."));
    // A number the column cannot hold is the database's error; the transaction is rolled back.
    const QString error = helper.StoreRow({1, QStringLiteral("uno"), QStringLiteral("12.25"), QVariant()},
                                          {1, QStringLiteral("uno"), QStringLiteral("twelve"), QVariant()}, {false, false, true, false});
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(db->Connection.InTransaction());
    EXPECT_EQ(Rows(db->Connection, QStringLiteral("select \"NAME\", \"AMOUNT\" from \"EDIT_KEYED\" where \"ID\" = 1")), QStringList(QStringLiteral("uno|12.25")));
}

TEST_F(ResultEdit, RowsThatCannotBeToldApartAreNotChanged)
{
    const QString sql = QStringLiteral("select \"NAME\", \"QTY\" from \"EDIT_LOOSE\"");
    TResultEditHelper helper(*db->Dictionary, db->Connection);
    ASSERT_EQ(helper.Prepare(sql, Columns(db->Connection, sql)), QString());
    EXPECT_EQ(helper.StoreRow({QStringLiteral("same"), 1}, {QStringLiteral("other"), 1}, {true, false}),
              QStringLiteral("2 rows have the values that find this row; none was changed."));
    EXPECT_EQ(Rows(db->Connection, QStringLiteral("select \"NAME\" from \"EDIT_LOOSE\"")), QStringList({QStringLiteral("same"), QStringLiteral("same")}));
}

TEST(ResultEditRules, ColumnsThatFindRowsAndHowCellsAreBound)
{
    for (TFieldType t : {ftString, ftWideString, ftInteger, ftFMTBcd, ftBCD, ftDate, ftDateTime, ftLargeint})
        EXPECT_TRUE(TResultEditHelper::ComparesExactly(t)) << FieldTypeName(t).toStdString();
    for (TFieldType t : {ftMemo, ftWideMemo, ftOraClob, ftBlob, ftBytes, ftVarBytes, ftOraBlob, ftFloat, ftSingle, ftTimeStamp})
        EXPECT_FALSE(TResultEditHelper::ComparesExactly(t)) << FieldTypeName(t).toStdString();

    const struct {
        TFieldType Type;
        QVariant Cell;
        TFieldType Bound;
        const char *Text; // nullptr: NULL
    } cases[] = {
        {ftInteger, QStringLiteral(" 42 "), ftFMTBcd, "42"},
        {ftFloat, QStringLiteral("1.25"), ftFMTBcd, "1.25"},
        {ftInteger, QStringLiteral("  "), ftFMTBcd, nullptr},
        {ftDateTime, QString(), ftDateTime, nullptr},
        {ftDateTime, QStringLiteral("2024-02-29 10:30:00"), ftDateTime, "2024-02-29 10:30:00"},
        {ftWideString, QStringLiteral(" kept "), ftWideString, " kept "},
        {ftWideString, QVariant(), ftWideString, nullptr},
    };
    for (const auto &c : cases) {
        TParam param(QStringLiteral("p"));
        TResultEditHelper::BindCell(param, c.Type, c.Cell);
        EXPECT_EQ(param.DataType(), c.Bound) << FieldTypeName(c.Type).toStdString() << " " << c.Cell.toString().toStdString();
        EXPECT_EQ(param.IsNull(), c.Text == nullptr) << FieldTypeName(c.Type).toStdString();
        if (c.Text)
            EXPECT_EQ(param.AsString(), QString::fromUtf8(c.Text)) << FieldTypeName(c.Type).toStdString();
    }
}

} // namespace
