// The statement builder: statements of each write mode, parameter names, literal values.
#include "EngineSupport.h"

#include "engine/SqlCreator.h"
#include "platform/Error.h"
#include "schema/TableStruct.h"

#include <gtest/gtest.h>

namespace {

TWriteColumn Col(const char *name, TFieldType type, const QString &format = {})
{
    TWriteColumn c;
    c.Name = QString::fromUtf8(name);
    c.FieldType = type;
    c.DateFormat = format;
    return c;
}

TWriteTable Orders(const QString &mode, const QString &key = {})
{
    TWriteTable t;
    t.DBKind = QStringLiteral("Oracle");
    t.Schema = QStringLiteral("SHOP");
    t.Table = QStringLiteral("ORDERS");
    t.WriteMode = mode;
    t.UpdateKey = key;
    t.Columns = {Col("ID", TFieldType::ftInteger), Col("Order Date", TFieldType::ftDate, QStringLiteral("yyyy-mm-dd")),
                 Col("NAME", TFieldType::ftString)};
    return t;
}

class SqlCreator : public ::testing::Test {
protected:
    void SetUp() override { InitEngineProcess(); }
    TSqlCreator creator;
};

TEST_F(SqlCreator, StatementOfEachWriteMode)
{
    struct Case {
        const char *Mode;
        const char *Key;
        const char *Sql;
    };
    const Case cases[] = {
        {"Append", "", "insert into \"SHOP\".\"ORDERS\" (\"ID\",\"Order Date\",\"NAME\") \r\n  values (:p_ID_0,to_date(:p_Order_Date_0,'YYYY-MM-DD'),:p_NAME_0) "},
        {"Replace", "", "insert into \"SHOP\".\"ORDERS\" (\"ID\",\"Order Date\",\"NAME\") \r\n  values (:p_ID_0,to_date(:p_Order_Date_0,'YYYY-MM-DD'),:p_NAME_0) "},
        {"Update", "id", "update \"SHOP\".\"ORDERS\" set \"Order Date\"=to_date(:p_Order_Date_0,'YYYY-MM-DD'),\"NAME\"=:p_NAME_0\r\nwhere \"ID\"=:p_ID_0 "},
        {"Upsert", "NAME",
         "MERGE INTO \"SHOP\".\"ORDERS\" USING dual ON (\"NAME\"=:p_NAME_0)\r\n"
         "WHEN MATCHED THEN UPDATE SET \"ID\"=:p_ID_0,\"Order Date\"=to_date(:p_Order_Date_0,'YYYY-MM-DD')\r\n"
         "WHEN NOT MATCHED THEN INSERT (\"ID\",\"Order Date\",\"NAME\")\r\n"
         "VALUES (:p_ID_0,to_date(:p_Order_Date_0,'YYYY-MM-DD'),:p_NAME_0)"},
    };
    for (const Case &c : cases) {
        creator.SetTableStruct(Orders(QString::fromLatin1(c.Mode), QString::fromLatin1(c.Key)));
        EXPECT_EQ(creator.GetWriteSql(), QString::fromUtf8(c.Sql)) << c.Mode;
    }
    EXPECT_EQ(creator.GetTruncateSql(), QStringLiteral("truncate table \"SHOP\".\"ORDERS\""));
    EXPECT_EQ(creator.GetDeleteSql(), QStringLiteral("delete from \"SHOP\".\"ORDERS\""));
}

TEST_F(SqlCreator, AKeyWrittenAloneGivesNoEmptySetList)
{
    TWriteTable t = Orders(QStringLiteral("Upsert"), QStringLiteral("ID"));
    t.Columns = {Col("ID", TFieldType::ftInteger)};
    creator.SetTableStruct(t);
    EXPECT_EQ(creator.GetWriteSql(), QStringLiteral("MERGE INTO \"SHOP\".\"ORDERS\" USING dual ON (\"ID\"=:p_ID_0)\r\n"
                                                    "WHEN NOT MATCHED THEN INSERT (\"ID\")\r\nVALUES (:p_ID_0)"));
    t.WriteMode = QStringLiteral("Update");
    creator.SetTableStruct(t);
    EXPECT_EQ(creator.GetWriteSql(), QStringLiteral("update \"SHOP\".\"ORDERS\" set \"ID\"=:p_ID_0\r\nwhere \"ID\"=:p_ID_0 "));
}

TEST_F(SqlCreator, UpdateOrUpsertWithAKeyThatIsNotWrittenIsRefused)
{
    for (const char *mode : {"Update", "Upsert"}) {
        creator.SetTableStruct(Orders(QString::fromLatin1(mode), QStringLiteral("CUSTOMER")));
        EXPECT_THROW(creator.GetWriteSql(), Error) << mode;
    }
}

TEST_F(SqlCreator, ParameterNamesAreUniqueAndSafeInAStatement)
{
    TWriteTable t = Orders(QStringLiteral("Append"));
    t.Columns = {Col("Order Date", TFieldType::ftString), Col("Order-Date", TFieldType::ftString), Col("a,b+c=d", TFieldType::ftString),
                 Col("x/y", TFieldType::ftString), Col("A very long column name that goes past the limit", TFieldType::ftString),
                 Col("A very long column name that goes past the limit too", TFieldType::ftString), Col("Qu\"ote", TFieldType::ftString),
                 Col("Id", TFieldType::ftString), Col("ID", TFieldType::ftString)};
    creator.SetTableStruct(t);
    // Names that differ only in case are one name to the driver and the database.
    EXPECT_EQ(creator.ParamNames, QStringList({"p_Order_Date_0", "p_Order_Date_0_001", "p_a_b_c_d_0", "p_x_0", "p_A_very_long_column_name_th_0",
                                               "p_A_very_long_column_name__001", "p_Qu_ote_0", "p_Id_0", "p_ID_0_001"}));
    EXPECT_TRUE(creator.GetInsertSql().contains(QStringLiteral("\"Qu\"\"ote\"")));
}

TEST_F(SqlCreator, LiteralValues)
{
    creator.SetTableStruct(Orders(QStringLiteral("Append")));
    struct Case {
        int Column;
        const char *Value;
        const char *Expected; // the SQL expression of the value in a script
    };
    const Case cases[] = {
        {1, "2024-01-31", "to_date('2024-01-31','YYYY-MM-DD')"},
        {1, "1900-01-01", "to_date('1900-01-01','YYYY-MM-DD')"},
        {1, "1899-12-31", "to_date('1899-12-31','YYYY-MM-DD')"},
        {1, "", "null"},
        {1, "sysdate", "sysdate"},
        {0, "(12.50)", "12.50"},
        {0, "N/A", "null"},
        {0, "--", "null"},
        {2, "O'Brien", "'O''Brien'"},
        {2, "it'&s", "'it''&s'"},
        {2, "null", "'null'"},
        {2, "(null)", "'(null)'"},
        {2, "line\r\nbreak", "'line\r\nbreak'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(creator.LiteralValue(c.Column, QString::fromUtf8(c.Value)), QString::fromUtf8(c.Expected)) << c.Value;
    // Number text that is no number never reaches the statement.
    EXPECT_THROW(creator.LiteralValue(0, QStringLiteral("1); drop table x; --")), Error);
    EXPECT_THROW(creator.LiteralValue(0, QStringLiteral("nan")), Error);
}

TEST_F(SqlCreator, AScriptRowPutsEveryValueInOnce)
{
    // A value that holds another column's marker, or quotes around SQL, stays a literal.
    TWriteTable t = Orders(QStringLiteral("Append"));
    t.Columns = {Col("A", TFieldType::ftString), Col("A", TFieldType::ftString)};
    creator.SetTableStruct(t);
    ASSERT_EQ(creator.ParamNames, QStringList({"p_A_0", "p_A_0_001"}));
    const QStringList literals = {creator.LiteralValue(0, QStringLiteral(":p_A_0_001")), creator.LiteralValue(1, QStringLiteral("x' || (select user) || '"))};
    EXPECT_EQ(creator.GetRowSql(literals),
              QStringLiteral("insert into \"SHOP\".\"ORDERS\" (\"A\",\"A\") \r\n  values (':p_A_0_001','x'' || (select user) || ''') "));
}

TEST_F(SqlCreator, TakesTheDestinationFromATableDescription)
{
    TTableStruct description;
    description.SetDBType(QStringLiteral("Oracle"));
    description.Schema = QStringLiteral("SHOP");
    description.TableName = QStringLiteral("ORDERS");
    description.LoadType = QStringLiteral("Update");
    description.UpdateKey = QStringLiteral("ID");
    description.SelectedFields = {QStringLiteral("NAME"), QStringLiteral("ID")};
    description.FieldTypes = {{QStringLiteral("ID"), TFieldType::ftInteger}, {QStringLiteral("NAME"), TFieldType::ftString}};
    description.FieldNullIfs.SetValue(QStringLiteral("NAME"), QStringLiteral("<none>"));
    creator.SetTableStruct(WriteTableOf(description));
    EXPECT_EQ(creator.GetWriteSql(), QStringLiteral("update \"SHOP\".\"ORDERS\" set \"NAME\"=:p_NAME_0\r\nwhere \"ID\"=:p_ID_0 "));
    EXPECT_TRUE(creator.IsNullText(0, QStringLiteral("<NONE>")));
    EXPECT_EQ(creator.LiteralValue(0, QStringLiteral("<none>")), QStringLiteral("null"));
}

} // namespace
