// The statement builder: statements of each write mode, parameter names, literal values.
#include "EngineSupport.h"

#include "engine/SqlCreator.h"
#include "platform/Error.h"
#include "platform/data/SqlText.h"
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
    // Oracle takes no double quote inside an identifier.
    EXPECT_TRUE(creator.GetInsertSql().contains(QStringLiteral("\"Qu_ote\"")));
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

TEST_F(SqlCreator, DateTextNeverGoesWithoutAFormat)
{
    // A column whose format was never detected (a one-item session did not sample its source)
    // or that a field map left without one: Oracle would read bare text by its session's
    // NLS_DATE_FORMAT and refuse ISO text (ORA-01861).
    TWriteTable t = Orders(QStringLiteral("Append"));
    t.Columns = {Col("Undetected", TFieldType::ftDateTime, QStringLiteral("auto detect")), Col("None", TFieldType::ftDate),
                 Col("Stamp", TFieldType::ftTimeStamp, QStringLiteral("Auto Detect"))};
    creator.SetTableStruct(t);
    EXPECT_EQ(creator.Placeholders, QStringList({"to_date(:p_Undetected_0,'YYYY-MM-DD HH24:MI:SS')", "to_date(:p_None_0,'YYYY-MM-DD HH24:MI:SS')",
                                                 "to_timestamp(:p_Stamp_0,'YYYY-MM-DD HH24:MI:SS')"}));
    EXPECT_EQ(creator.LiteralValue(1, QStringLiteral("2024-01-31 10:11:12")), QStringLiteral("to_date('2024-01-31 10:11:12','YYYY-MM-DD HH24:MI:SS')"));
    // A detected format still wins over the default.
    creator.ReadSourceSample({{QStringLiteral("31.01.2024"), QString(), QString()}});
    EXPECT_TRUE(creator.Placeholders[0].startsWith(QStringLiteral("to_date(:p_Undetected_0,'"))) << creator.Placeholders[0].toStdString();
    EXPECT_FALSE(creator.Placeholders[0].contains(QStringLiteral("YYYY-MM-DD HH24"))) << creator.Placeholders[0].toStdString();
}

TEST_F(SqlCreator, ScriptValuesAreWrittenInFormsOracleTakes)
{
    TWriteTable t = Orders(QStringLiteral("Append"));
    t.Columns = {Col("Pic", TFieldType::ftOraBlob), Col("Raw", TFieldType::ftBytes), Col("NText", TFieldType::ftWideString),
                 Col("Text", TFieldType::ftString), Col("Num", TFieldType::ftFloat), Col("Dbl", TFieldType::ftFloat), Col("NLong", TFieldType::ftWideMemo)};
    t.Columns[0].DBType = QStringLiteral("BLOB");
    t.Columns[1].DBType = QStringLiteral("RAW");
    t.Columns[2].DBType = QStringLiteral("NVARCHAR2");
    t.Columns[3].DBType = QStringLiteral("VARCHAR2");
    t.Columns[4].DBType = QStringLiteral("NUMBER");
    t.Columns[5].DBType = QStringLiteral("BINARY_DOUBLE");
    t.Columns[6].DBType = QStringLiteral("NCLOB");
    creator.SetTableStruct(t);
    struct Case {
        int Column;
        QString Value;
        QString Expected;
    };
    const Case cases[] = {
        // Bytes as RAW, not as text Oracle would have to guess is hexadecimal.
        {0, QStringLiteral("00FFab"), QStringLiteral("HEXTORAW('00FFab')")},
        {0, QString(), QStringLiteral("null")},
        {1, QStringLiteral("0102"), QStringLiteral("HEXTORAW('0102')")},
        {0, QString(4000, QLatin1Char('A')), QStringLiteral("HEXTORAW('") + QString(4000, QLatin1Char('A')) + QStringLiteral("')")},
        // National text keeps characters a database character set may not have.
        {2, QStringLiteral("Café \\ 'x' \U0001F600"), QStringLiteral("UNISTR('Caf\\00E9 \\\\ ''x'' \\D83D\\DE00')")},
        {2, QStringLiteral("plain"), QStringLiteral("'plain'")},
        {3, QStringLiteral("Café"), QStringLiteral("'Café'")},
        // Long national text in pieces: each literal at most 4,000 bytes, each UNISTR result at
        // most 2,000 characters.
        {6, QString(1999, QChar(0xE9)) + QStringLiteral("xy"),
         QStringLiteral("(TO_NCLOB(UNISTR('") + QString(QStringLiteral("\\00E9")).repeated(800) + QStringLiteral("')) || TO_NCLOB(UNISTR('")
             + QString(QStringLiteral("\\00E9")).repeated(800) + QStringLiteral("')) || TO_NCLOB(UNISTR('") + QString(QStringLiteral("\\00E9")).repeated(399)
             + QStringLiteral("xy')))")},
        {6, QString(1999, QLatin1Char('a')) + QChar(0xE9) + QString(10, QLatin1Char('b')),
         QStringLiteral("(TO_NCLOB(UNISTR('") + QString(1999, QLatin1Char('a')) + QStringLiteral("\\00E9')) || TO_NCLOB(UNISTR('") + QString(10, QLatin1Char('b'))
             + QStringLiteral("')))")},
        // The ends of NUMBER's range, and a BINARY_DOUBLE column that holds more.
        {4, QStringLiteral("9.99e125"), QStringLiteral("9.99e125")},
        {4, QStringLiteral("1e-130"), QStringLiteral("1e-130")},
        {4, QStringLiteral("0"), QStringLiteral("0")},
        {5, QStringLiteral("1e+300"), QStringLiteral("1e+300")},
        {5, QStringLiteral("7e-323"), QStringLiteral("7e-323")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(creator.LiteralValue(c.Column, c.Value), c.Expected) << c.Value.left(40).toStdString();

    struct Refused {
        int Column;
        QString Value;
        const char *Reason;
    };
    const Refused refused[] = {
        {4, QStringLiteral("1e+300"), "too large for an Oracle NUMBER"},
        {4, QStringLiteral("-1E126"), "too large for an Oracle NUMBER"},
        {4, QStringLiteral("7e-323"), "too small for an Oracle NUMBER"},
        {4, QStringLiteral("0.") + QString(140, QLatin1Char('0')) + QStringLiteral("1"), "too small for an Oracle NUMBER"},
        {0, QStringLiteral("12'); drop table x; --"), "Invalid hexadecimal text"},
        {1, QStringLiteral("ABC"), "Invalid hexadecimal text"},
    };
    for (const Refused &r : refused) {
        try {
            creator.LiteralValue(r.Column, r.Value);
            ADD_FAILURE() << r.Value.toStdString() << " was written";
        } catch (const Error &e) {
            EXPECT_TRUE(ErrorMessage(e).contains(QLatin1String(r.Reason))) << ErrorMessage(e).toStdString();
            if (r.Column == 4)
                EXPECT_TRUE(ErrorMessage(e).contains(QLatin1String("column Num"))) << ErrorMessage(e).toStdString();
        }
    }
}

TEST_F(SqlCreator, ALongBinaryValueIsAppendedToATemporaryLobInABlock)
{
    TWriteTable t = Orders(QStringLiteral("Append"));
    t.Columns = {Col("ID", TFieldType::ftInteger), Col("Pic", TFieldType::ftOraBlob)};
    t.Columns[1].DBType = QStringLiteral("BLOB");
    creator.SetTableStruct(t);
    QString hex;
    for (int i = 0; i < 5000; ++i)
        hex += QStringLiteral("%1").arg(i % 256, 2, 16, QLatin1Char('0'));
    creator.BeginScriptRow();
    const QStringList literals = {creator.LiteralValue(0, QStringLiteral("7")), creator.LiteralValue(1, hex)};
    const QString script = creator.GetRowScript(literals);
    const QString expected = QStringLiteral("DECLARE\r\n  fm$lob2 BLOB;\r\nBEGIN\r\n  DBMS_LOB.CREATETEMPORARY(fm$lob2, TRUE);\r\n")
                             + QStringLiteral("  DBMS_LOB.WRITEAPPEND(fm$lob2, 2000, HEXTORAW('%1'));\r\n").arg(hex.mid(0, 4000))
                             + QStringLiteral("  DBMS_LOB.WRITEAPPEND(fm$lob2, 2000, HEXTORAW('%1'));\r\n").arg(hex.mid(4000, 4000))
                             + QStringLiteral("  DBMS_LOB.WRITEAPPEND(fm$lob2, 1000, HEXTORAW('%1'));\r\n").arg(hex.mid(8000))
                             + QStringLiteral("  insert into \"SHOP\".\"ORDERS\" (\"ID\",\"Pic\") \r\n  values (7,fm$lob2);\r\n")
                             + QStringLiteral("  DBMS_LOB.FREETEMPORARY(fm$lob2);\r\nEND;\r\n/\r\n");
    EXPECT_EQ(script, expected);
    // A script runner takes the block as one statement.
    EXPECT_EQ(SplitStatements(script + script).size(), 2);
    // The next row, with a short value, is a plain statement again.
    creator.BeginScriptRow();
    EXPECT_EQ(creator.GetRowScript({QStringLiteral("8"), creator.LiteralValue(1, QStringLiteral("AB"))}),
              QStringLiteral("insert into \"SHOP\".\"ORDERS\" (\"ID\",\"Pic\") \r\n  values (8,HEXTORAW('AB')) ;\r\n"));
}

} // namespace
