// The Oracle-dialect test server, reached the way the product reaches Oracle: through the ODBC
// data source ORATEST, with the Oracle SQL the product sends. Known differences from Oracle are
// named where a test meets them (docs/testing.md lists them all).
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Test-only credentials of the throwaway local server that scripts/oracle-testdb starts.
constexpr const char *ConnectText = "DSN=ORATEST;UID=FERRYTEST;PWD=ferrytest";
constexpr const char *Schema = "FERRYTEST";

using Row = std::vector<std::optional<std::string>>;
using Rows = std::vector<Row>;

std::string Diagnostics(SQLSMALLINT handleType, SQLHANDLE handle)
{
    std::string text;
    SQLCHAR state[6];
    SQLCHAR message[1024];
    SQLINTEGER nativeError = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT i = 1;
         SQLGetDiagRec(handleType, handle, i, state, &nativeError, message, sizeof message, &length)
         == SQL_SUCCESS;
         ++i) {
        text
            += std::string(reinterpret_cast<char *>(state)) + ": " + reinterpret_cast<char *>(message) + "\n";
    }
    return text;
}

bool Succeeded(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

//! One statement handle, freed on scope exit.
class Statement {
public:
    explicit Statement(SQLHDBC connection) { SQLAllocHandle(SQL_HANDLE_STMT, connection, &Handle); }
    ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, Handle); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    //! The handle, for binding and attributes.
    SQLHSTMT Get() const { return Handle; }
    //! Every diagnostic record of the last call.
    std::string Errors() const { return Diagnostics(SQL_HANDLE_STMT, Handle); }

    SQLRETURN Prepare(const std::string &sql)
    {
        return SQLPrepare(Handle, reinterpret_cast<SQLCHAR *>(const_cast<char *>(sql.c_str())), SQL_NTS);
    }
    SQLRETURN ExecDirect(const std::string &sql)
    {
        return SQLExecDirect(Handle, reinterpret_cast<SQLCHAR *>(const_cast<char *>(sql.c_str())), SQL_NTS);
    }

    //! All rows of the open result as text, NULL as nullopt.
    Rows FetchAll()
    {
        Rows rows;
        SQLSMALLINT columns = 0;
        SQLNumResultCols(Handle, &columns);
        while (Succeeded(SQLFetch(Handle))) {
            Row row;
            for (SQLUSMALLINT c = 1; c <= columns; ++c)
                row.push_back(GetText(c));
            rows.push_back(std::move(row));
        }
        SQLCloseCursor(Handle);
        return rows;
    }

    //! A column of the current row as UTF-8 text, read in pieces as long data is.
    std::optional<std::string> GetText(SQLUSMALLINT column)
    {
        std::string value;
        char buffer[4096];
        SQLLEN indicator = 0;
        for (;;) {
            SQLRETURN rc = SQLGetData(Handle, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
            if (rc == SQL_NO_DATA)
                break;
            if (!Succeeded(rc)) {
                ADD_FAILURE() << Errors();
                break;
            }
            if (indicator == SQL_NULL_DATA)
                return std::nullopt;
            value += buffer;
            if (rc == SQL_SUCCESS)
                break;
        }
        return value;
    }

private:
    SQLHSTMT Handle = SQL_NULL_HSTMT;
};

class OracleDialectServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &Env);
        SQLSetEnvAttr(Env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, Env, &Connection);
        SQLCHAR out[1024];
        SQLSMALLINT outLength = 0;
        SQLRETURN rc = SQLDriverConnect(Connection, nullptr,
            reinterpret_cast<SQLCHAR *>(const_cast<char *>(ConnectText)), SQL_NTS, out, sizeof out,
            &outLength, SQL_DRIVER_NOPROMPT);
        if (!Succeeded(rc)) {
            FAIL() << "Cannot reach the ODBC data source ORATEST; scripts/test starts it, or run "
                      "`scripts/oracle-testdb start` by hand.\n"
                   << Diagnostics(SQL_HANDLE_DBC, Connection);
        }
        Connected = true;
    }

    void TearDown() override
    {
        if (Connected)
            SQLDisconnect(Connection);
        SQLFreeHandle(SQL_HANDLE_DBC, Connection);
        SQLFreeHandle(SQL_HANDLE_ENV, Env);
    }

    //! Runs a statement that must succeed.
    void Run(const std::string &sql)
    {
        Statement statement(Connection);
        SQLRETURN rc = statement.ExecDirect(sql);
        ASSERT_TRUE(Succeeded(rc) || rc == SQL_NO_DATA) << sql << "\n" << statement.Errors();
    }

    //! Runs a statement; the driver's diagnostics when it fails, else nullopt.
    std::optional<std::string> TryRun(const std::string &sql)
    {
        Statement statement(Connection);
        SQLRETURN rc = statement.ExecDirect(sql);
        if (Succeeded(rc) || rc == SQL_NO_DATA)
            return std::nullopt;
        return statement.Errors();
    }

    Rows Query(const std::string &sql)
    {
        Statement statement(Connection);
        SQLRETURN rc = statement.ExecDirect(sql);
        EXPECT_TRUE(Succeeded(rc)) << sql << "\n" << statement.Errors();
        return Succeeded(rc) ? statement.FetchAll() : Rows {};
    }

    std::string Scalar(const std::string &sql)
    {
        Rows rows = Query(sql);
        if (rows.size() != 1 || rows[0].empty() || !rows[0][0])
            return "<no single value>";
        return *rows[0][0];
    }

    //! Drops a table of an earlier run; tests own distinct tables so they can run side by side.
    void DropTable(const std::string &table)
    {
        Run("drop table if exists \"" + std::string(Schema) + "\".\"" + table + "\"");
    }

    //! The qualified, quoted name the product writes.
    static std::string Qualified(const std::string &table)
    {
        return "\"" + std::string(Schema) + "\".\"" + table + "\"";
    }

    SQLHENV Env = SQL_NULL_HENV;
    SQLHDBC Connection = SQL_NULL_HDBC;
    bool Connected = false;
};

TEST_F(OracleDialectServer, CreatesTablesWithOracleTypesAndListsThemInTheCatalogue)
{
    DropTable("FM_TYPES");
    // As the table creator writes it: quoted names, Oracle types, CRLF line ends.
    Run("create table " + Qualified("FM_TYPES")
        + " (\r\n"
          "\"ID\" number(10) not null ,\r\n"
          "\"AMOUNT\" number(15,2) DEFAULT 0 ,\r\n"
          "\"NAME\" nvarchar2(50),\r\n"
          "\"CODE\" varchar2(20) DEFAULT 'n/a' ,\r\n"
          "\"PLAIN\" number,\r\n"
          "\"BORN\" date,\r\n"
          "\"STAMP\" timestamp DEFAULT CURRENT_TIMESTAMP ,\r\n"
          "\"PHOTO\" blob,\r\n"
          "\"NOTES\" nclob,\r\n"
          "\"HASH\" raw(16),\r\n"
          "\"FLAG\" char(1),\r\n"
          "CONSTRAINT pk_FM_TYPES PRIMARY KEY(\"ID\")\r\n"
          ")");
    Run("create unique index UX_NAME_FM_TYPES on " + Qualified("FM_TYPES") + " (\"NAME\")");
    Run("create index IX_BORN_FM_TYPES on " + Qualified("FM_TYPES") + " (\"BORN\",\"CODE\")");

    Rows columns = Query(
        "SELECT COLUMN_NAME,DATA_TYPE,CHAR_LENGTH,DATA_PRECISION,DATA_SCALE, NULLABLE, DATA_DEFAULT "
        "FROM ALL_TAB_COLUMNS WHERE TABLE_NAME='FM_TYPES'  and OWNER='FERRYTEST'  order by COLUMN_ID");
    const std::optional<std::string> null;
    const Rows expected = {
        { "ID", "NUMBER", "0", "10", "0", "N", null },
        { "AMOUNT", "NUMBER", "0", "15", "2", "Y", "0" },
        { "NAME", "NVARCHAR2", "50", null, null, "Y", null },
        { "CODE", "VARCHAR2", "20", null, null, "Y", "'n/a'" },
        { "PLAIN", "NUMBER", "0", null, null, "Y", null },
        { "BORN", "DATE", "0", null, null, "Y", null },
        { "STAMP", "TIMESTAMP(6)", "0", null, "6", "Y", "CURRENT_TIMESTAMP" },
        { "PHOTO", "BLOB", "0", null, null, "Y", null },
        { "NOTES", "NCLOB", "0", null, null, "Y", null },
        { "HASH", "RAW", "0", null, null, "Y", null },
        { "FLAG", "CHAR", "1", null, null, "Y", null },
    };
    EXPECT_EQ(columns, expected);

    // Known difference (unquoted identifier case): Oracle upper-cases the unquoted index and
    // constraint names, this server lower-cases them.
    Rows indexes
        = Query("SELECT c.column_name, i.index_name, i.uniqueness FROM user_ind_columns c, user_indexes i "
                "where c.index_name=i.index_name and c.table_name=i.table_name and i.TABLE_NAME='FM_TYPES'  "
                "and i.TABLE_OWNER='FERRYTEST' order by 2, c.column_position");
    const Rows expectedIndexes = {
        { "BORN", "ix_born_fm_types", "NONUNIQUE" },
        { "CODE", "ix_born_fm_types", "NONUNIQUE" },
        { "ID", "pk_fm_types", "UNIQUE" },
        { "NAME", "ux_name_fm_types", "UNIQUE" },
    };
    EXPECT_EQ(indexes, expectedIndexes);

    Rows keys = Query("SELECT cols.column_name FROM all_constraints cons, all_cons_columns cols "
                      "WHERE cons.constraint_type = 'P' AND cons.constraint_name = cols.constraint_name "
                      "AND cons.table_name = cols.table_name AND cons.owner = cols.owner "
                      "AND cons.table_name='FM_TYPES' AND cons.owner='FERRYTEST' ");
    EXPECT_EQ(keys, Rows { { "ID" } });

    Rows types = Query("SELECT COLUMN_NAME,DATA_TYPE FROM ALL_TAB_COLUMNS WHERE "
                       "TABLE_NAME='FM_TYPES'  and OWNER='FERRYTEST'  order by COLUMN_ID");
    ASSERT_EQ(types.size(), expected.size());
    EXPECT_EQ(types[0], (Row { "ID", "NUMBER" }));
}

// What a reader of these columns learns through ODBC: the SQL type, size and digits by which the
// data layer picks its field types.
TEST_F(OracleDialectServer, DescribesOracleColumnsWithOdbcTypes)
{
    DropTable("FM_DESCRIBE");
    Run("create table " + Qualified("FM_DESCRIBE")
        + " (\"P\" number(15,2), \"I\" number(10), \"F\" number(1), \"V\" varchar2(20),"
          " \"W\" nvarchar2(50), \"D\" date, \"T\" timestamp, \"B\" blob, \"C\" clob, \"N\" nclob,"
          " \"R\" raw(16))");
    struct Case {
        const char *Column;
        std::vector<SQLSMALLINT> Types; // any of them
        SQLULEN Size; // 0: not checked
        SQLSMALLINT Digits;
    };
    const Case cases[] = {
        { "P", { SQL_NUMERIC, SQL_DECIMAL }, 15, 2 },
        { "I", { SQL_NUMERIC, SQL_DECIMAL }, 10, 0 },
        { "F", { SQL_NUMERIC, SQL_DECIMAL }, 1, 0 },
        { "V", { SQL_VARCHAR, SQL_WVARCHAR }, 20, 0 },
        { "W", { SQL_VARCHAR, SQL_WVARCHAR }, 50, 0 },
        { "D", { SQL_TYPE_TIMESTAMP }, 19, 0 },
        { "T", { SQL_TYPE_TIMESTAMP }, 26, 6 },
        { "B", { SQL_LONGVARBINARY }, 0, 0 },
        { "C", { SQL_LONGVARCHAR, SQL_WLONGVARCHAR }, 0, 0 },
        { "N", { SQL_LONGVARCHAR, SQL_WLONGVARCHAR }, 0, 0 },
        { "R", { SQL_LONGVARBINARY, SQL_VARBINARY }, 0, 0 },
    };
    Statement select(Connection);
    ASSERT_TRUE(Succeeded(select.ExecDirect("select * from " + Qualified("FM_DESCRIBE")))) << select.Errors();
    SQLUSMALLINT position = 0;
    for (const Case &c : cases) {
        SQLCHAR name[64];
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        ASSERT_TRUE(Succeeded(SQLDescribeCol(
            select.Get(), ++position, name, sizeof name, &nameLength, &type, &size, &digits, &nullable)));
        EXPECT_STREQ(reinterpret_cast<char *>(name), c.Column);
        EXPECT_NE(std::find(c.Types.begin(), c.Types.end(), type), c.Types.end()) << c.Column << ": " << type;
        if (c.Size) {
            EXPECT_EQ(size, c.Size) << c.Column;
            EXPECT_EQ(digits, c.Digits) << c.Column;
        }
    }
}

TEST_F(OracleDialectServer, AnswersTheSessionQueries)
{
    EXPECT_EQ(Scalar("select SYS_CONTEXT('USERENV','CURRENT_SCHEMA') CURRENT_SCHEMA from dual"), Schema);
    std::string now = Scalar("select sysdate from dual");
    EXPECT_EQ(now.size(), std::strlen("2024-01-31 10:11:12")) << now;

    Rows users = Query("select username from sys.all_users  union all  select 'PUBLIC' username "
                       "from dual  order by 1");
    std::vector<std::string> names;
    for (const Row &row : users)
        names.push_back(row[0].value_or("<null>"));
    EXPECT_NE(std::find(names.begin(), names.end(), Schema), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "PUBLIC"), names.end());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST_F(OracleDialectServer, ConvertsDateTextWithOracleFormats)
{
    DropTable("FM_DATES");
    Run("create table " + Qualified("FM_DATES")
        + " (\"ID\" number(10), \"D\" date, \"T\" timestamp, \"Z\" timestamp with time zone)");
    struct Case {
        const char *Column;
        const char *Expression;
        std::string Expected;
    };
    // A format without a date takes the current year and month and day 1, as in Oracle.
    const std::string thisMonth = Scalar("select to_char(sysdate,'YYYY-MM') from dual");
    const Case cases[] = {
        { "D", "to_date('2024-01-31 10:11:12','yyyy-mm-dd hh24:mi:ss')", "2024-01-31 10:11:12" },
        { "D", "to_date('2024-01-31T10:11:12','YYYY-MM-DD\"T\"HH24:MI:SS')", "2024-01-31 10:11:12" },
        { "D", "to_date('10:11:12','HH24:MI:SS')", thisMonth + "-01 10:11:12" },
        { "D", "to_date('31/01/2024','DD/MM/YYYY')", "2024-01-31 00:00:00" },
        { "T", "to_timestamp('2024-01-31 10:11:12.123456','YYYY-MM-DD HH24:MI:SS.FF')",
            "2024-01-31 10:11:12.123456" },
        { "Z", "to_timestamp_tz('2024-01-31 10:11:12 +02:00','YYYY-MM-DD HH24:MI:SS TZH:TZM')",
            "2024-01-31 08:11:12" },
    };
    int id = 0;
    for (const Case &c : cases) {
        ++id;
        Run("insert into " + Qualified("FM_DATES") + " (\"ID\",\"" + c.Column + "\") values ("
            + std::to_string(id) + "," + c.Expression + ")");
        std::string column = std::string(c.Column) == "Z"
            ? "to_char(\"Z\" at time zone 'UTC','YYYY-MM-DD HH24:MI:SS')"
            : "\"" + std::string(c.Column) + "\"";
        EXPECT_EQ(Scalar("select " + column + " from " + Qualified("FM_DATES")
                      + " where \"ID\"=" + std::to_string(id)),
            c.Expected)
            << c.Expression;
    }

    // What the stand-ins give and refuse, read back as text. A format without a year takes the
    // current one, without a month the current month; quoted text and weekday names in a format
    // count for neither; DATE drops the fraction by rounding; FF in either case means six digits.
    const std::string thisYear = thisMonth.substr(0, 4);
    const std::pair<const char *, std::string> values[] = {
        { "to_date('2024-01-31 10:11:12.5','YYYY-MM-DD HH24:MI:SS.FF')", "2024-01-31 10:11:13" },
        { "to_date('2024','YYYY')", "2024" + thisMonth.substr(4) + "-01 00:00:00" },
        { "to_date('12','MM')", thisYear + "-12-01 00:00:00" },
        { "to_date('15','DD')", thisMonth + "-15 00:00:00" },
        { "to_date('Wed 31/01/2024','DY DD/MM/YYYY')", "2024-01-31 00:00:00" },
        { "to_date('10:11 Y','HH24:MI \"Y\"')", thisMonth + "-01 10:11:00" },
        { "to_date('31-JAN-2024','DD-MON-YYYY')", "2024-01-31 00:00:00" },
        { "to_date('2024-01-31 10:11','YYYY-MM-DD HH24:MI:SS')", "2024-01-31 10:11:00" },
        { "to_date('0005-03-04','YYYY-MM-DD')", "0005-03-04 00:00:00" },
        { "to_date('2024 12','YYYY DDD')", "2024-01-12 00:00:00" },
        { "to_date('2024 7','YYYY J')", "4714-12-01 00:00:00 BC" },
        { "to_date('2459000','J')", "2020-05-30 00:00:00" },
        { "to_timestamp('2024-01-31 10:11:12.123','yyyy-mm-dd hh24:mi:ss.ff')", "2024-01-31 10:11:12.123" },
        { "to_timestamp('2024-01-31 10:11:12.12','YYYY-MM-DD HH24:MI:SS.FF3')", "2024-01-31 10:11:12.12" },
        { "to_timestamp('10:11:12.25','HH24:MI:SS.FF')", thisMonth + "-01 10:11:12.25" },
        { "to_char(to_timestamp_tz('2024-01-31 10:11:12.5 +02:00','YYYY-MM-DD HH24:MI:SS.FF TZH:TZM') at time zone 'UTC',"
          "'YYYY-MM-DD HH24:MI:SS.FF3')", "2024-01-31 08:11:12.500" },
        { "coalesce(to_char(to_date(null,'YYYY'),'YYYY'),'null')", "null" },
    };
    for (const auto &[expression, expected] : values)
        EXPECT_EQ(Scalar(std::string("select ") + expression + " from dual"), expected) << expression;
    const char *const refused[] = {
        "to_date('2024-13-01','YYYY-MM-DD')",
        "to_date('abc','YYYY-MM-DD')",
        "to_date('2024-02-30','YYYY-MM-DD')",
        "to_date('25:00:00','HH24:MI:SS')",
        "to_timestamp('2024-01-31 10:61:00','YYYY-MM-DD HH24:MI:SS')",
        "to_timestamp_tz('2024-01-32','YYYY-MM-DD')",
    };
    for (const char *expression : refused)
        EXPECT_TRUE(TryRun(std::string("select ") + expression + " from dual")) << expression << " was accepted";

    // The writers bind the date text and leave the conversion to the server.
    Statement insert(Connection);
    ASSERT_TRUE(Succeeded(insert.Prepare("insert into " + Qualified("FM_DATES")
        + " (\"ID\",\"D\") \r\n  values (?,to_date(?,'yyyy-mm-dd hh24:mi:ss')) ")))
        << insert.Errors();
    SQLINTEGER bound = 99;
    char text[] = "2024-02-29 23:59:58";
    SQLLEN textLength = SQL_NTS;
    SQLBindParameter(insert.Get(), 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &bound, 0, nullptr);
    SQLBindParameter(insert.Get(), 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 30, 0, text, 0, &textLength);
    ASSERT_TRUE(Succeeded(SQLExecute(insert.Get()))) << insert.Errors();
    EXPECT_EQ(
        Scalar("select \"D\" from " + Qualified("FM_DATES") + " where \"ID\"=99"), "2024-02-29 23:59:58");
}

// The functions of the check after a load, with the results Oracle documents for them: the
// examples of ASCIISTR, the standard test vectors of MD5, SHA1 and SHA256, hexadecimal TO_NUMBER
// and TO_CHAR of a number without a format.
TEST_F(OracleDialectServer, ComputesTheFunctionsOfTheLoadCheckAsOracleDoes)
{
    const std::pair<std::string, std::string> values[] = {
        {"asciistr('ABÄCDE')", "AB\\00C4CDE"},
        {"asciistr('Skåne')", "Sk\\00E5ne"},
        {"asciistr('a\\b')", "a\\005Cb"},
        {"asciistr('\xF0\x9F\x98\x80')", "\\D83D\\DE00"},
        {"asciistr('plain, text; 1')", "plain, text; 1"},
        {"coalesce(asciistr(null), 'null')", "null"},
        {"rawtohex(standard_hash('abc','MD5'))", "900150983CD24FB0D6963F7D28E17F72"},
        {"rawtohex(standard_hash('abc'))", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"rawtohex(standard_hash('abc','SHA256'))", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {"rawtohex(standard_hash('', 'MD5'))", "D41D8CD98F00B204E9800998ECF8427E"},
        {"rawtohex(standard_hash(hextoraw('0001FF'),'MD5'))", "FFBB8CD5A232B7D906904533E9609F48"},
        {"to_char(to_number('FF','XX'))", "255"},
        {"to_char(to_number('900150983CD24FB','XXXXXXXXXXXXXXX'))", "648541476951500027"},
        {"to_char(to_number('ffffffffffffffffffff','XXXXXXXXXXXXXXXXXXXX'))", "1208925819614629174706175"},
        {"to_char(0.5)", ".5"},
        {"to_char(-0.25)", "-.25"},
        {"to_char(cast(1.50 as number(10,2)))", "1.5"},
        {"to_char(100)", "100"},
        {"to_char(0)", "0"},
        {"to_char(cast(-7 as number))", "-7"},
    };
    for (const auto &[expression, expected] : values)
        EXPECT_EQ(Scalar("select " + expression + " from dual"), expected) << expression;
}

TEST_F(OracleDialectServer, MergeUsingDualInsertsThenUpdates)
{
    DropTable("FM_MERGE");
    Run("create table " + Qualified("FM_MERGE")
        + " (\"ID\" number(15) not null , \"NAME\" nvarchar2(50), \"AMOUNT\" number(15,2),"
          " CONSTRAINT pk_FM_MERGE PRIMARY KEY(\"ID\"))");

    // The upsert statement as the helper writes it, with the key's marker twice.
    Statement merge(Connection);
    ASSERT_TRUE(Succeeded(merge.Prepare("MERGE INTO " + Qualified("FM_MERGE")
        + " USING dual ON (\"ID\"=?)\r\n"
          "WHEN MATCHED THEN UPDATE SET \"NAME\"=?,\"AMOUNT\"=?\r\n"
          "WHEN NOT MATCHED THEN INSERT (\"ID\",\"NAME\",\"AMOUNT\")\r\n"
          "VALUES (?,?,?)")))
        << merge.Errors();

    // Keys longer than nine digits are bound as text by the writers, shorter ones as integers.
    struct Case {
        const char *Key;
        bool KeyAsText;
        const char *Name;
        const char *Amount;
    };
    const Case cases[] = {
        { "7", false, "first", "12.5" },
        { "7", false, "second", "13.255" },
        { "123456789012", true, "long key", "1" },
        { "123456789012", true, "long key again", "2" },
    };
    for (const Case &c : cases) {
        SQLINTEGER key = std::stoi(c.KeyAsText ? "0" : c.Key);
        std::string keyText = c.Key;
        std::u16string name(c.Name, c.Name + std::strlen(c.Name));
        std::string amount = c.Amount;
        SQLLEN nts = SQL_NTS;
        for (SQLUSMALLINT position : { 1, 4 }) {
            if (c.KeyAsText)
                SQLBindParameter(merge.Get(), position, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 20, 0,
                    keyText.data(), 0, &nts);
            else
                SQLBindParameter(
                    merge.Get(), position, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &key, 0, nullptr);
        }
        for (SQLUSMALLINT position : { 2, 5 })
            SQLBindParameter(merge.Get(), position, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 50, 0,
                name.data(), 0, &nts);
        for (SQLUSMALLINT position : { 3, 6 })
            SQLBindParameter(merge.Get(), position, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 20, 0,
                amount.data(), 0, &nts);
        ASSERT_TRUE(Succeeded(SQLExecute(merge.Get()))) << c.Name << "\n" << merge.Errors();
        SQLLEN changed = 0;
        SQLRowCount(merge.Get(), &changed);
        EXPECT_EQ(changed, 1) << c.Name;
    }
    EXPECT_EQ(Query("select \"ID\",\"NAME\",\"AMOUNT\" from " + Qualified("FM_MERGE") + " order by \"ID\""),
        (Rows { { "7", "second", "13.26" }, { "123456789012", "long key again", "2.00" } }));

    Run("truncate table " + Qualified("FM_MERGE"));
    EXPECT_EQ(Scalar("select count(*) from " + Qualified("FM_MERGE")), "0");
}

// The batch writer's path: one INSERT executed for a whole array of column-wise bound rows.
class ArrayInsert {
public:
    ArrayInsert(SQLHDBC connection, const std::string &table, SQLULEN rows)
        : Insert(connection)
        , Ids(rows)
        , Amounts(rows)
        , Names(rows * NameWidth, 0)
        , NameLengths(rows, SQL_NTS)
        , Dates(rows * DateWidth, 0)
        , DateLengths(rows, SQL_NTS)
        , Status(rows)
    {
        Prepared = Succeeded(Insert.Prepare("insert into " + table
            + " (\"ID\",\"AMOUNT\",\"NAME\",\"BORN\") \r\n"
              "  values (?,?,?,to_date(?,'YYYY-MM-DD HH24:MI:SS')) "));
        SQLHSTMT h = Insert.Get();
        SQLSetStmtAttr(
            h, SQL_ATTR_PARAM_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN), 0);
        SQLSetStmtAttr(h, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0);
        SQLSetStmtAttr(h, SQL_ATTR_PARAM_STATUS_PTR, Status.data(), 0);
        SQLSetStmtAttr(h, SQL_ATTR_PARAMS_PROCESSED_PTR, &Processed, 0);
        SQLBindParameter(h, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, Ids.data(), 0, nullptr);
        SQLBindParameter(h, 2, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, Amounts.data(), 0, nullptr);
        SQLBindParameter(h, 3, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, NameWidth - 1, 0, Names.data(),
            NameWidth * sizeof(SQLWCHAR), NameLengths.data());
        SQLBindParameter(h, 4, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, DateWidth - 1, 0, Dates.data(),
            DateWidth, DateLengths.data());
    }

    void SetRow(SQLULEN row, int id)
    {
        Ids[row] = id;
        Amounts[row] = id / 4.0;
        std::u16string name = u"Zeile Nr. " + std::u16string(1, u'\u00e4') + u" ";
        for (char digit : std::to_string(id))
            name += static_cast<char16_t>(digit);
        std::copy(name.begin(), name.end(), Names.begin() + row * NameWidth);
        std::snprintf(&Dates[row * DateWidth], DateWidth, "2024-01-%02d 10:11:%02d", 1 + id % 28, id % 60);
    }

    SQLRETURN Execute() { return SQLExecute(Insert.Get()); }

    static constexpr SQLULEN NameWidth = 40;
    static constexpr SQLULEN DateWidth = 24;
    Statement Insert;
    std::vector<SQLINTEGER> Ids;
    std::vector<double> Amounts;
    std::vector<SQLWCHAR> Names;
    std::vector<SQLLEN> NameLengths;
    std::vector<char> Dates;
    std::vector<SQLLEN> DateLengths;
    std::vector<SQLUSMALLINT> Status;
    SQLULEN Processed = 0;
    bool Prepared = false;
};

TEST_F(OracleDialectServer, ArrayInsertWritesAllRowsOrFailsWithTheKeyViolation)
{
    DropTable("FM_ARRAY");
    Run("create table " + Qualified("FM_ARRAY")
        + " (\"ID\" number(10) not null , \"AMOUNT\" number(15,2), \"NAME\" nvarchar2(50),"
          " \"BORN\" date, CONSTRAINT pk_FM_ARRAY PRIMARY KEY(\"ID\"))");

    constexpr SQLULEN rows = 10000;
    ArrayInsert batch(Connection, Qualified("FM_ARRAY"), rows);
    ASSERT_TRUE(batch.Prepared) << batch.Insert.Errors();
    for (SQLULEN i = 0; i < rows; ++i)
        batch.SetRow(i, static_cast<int>(i) + 1);
    ASSERT_TRUE(Succeeded(batch.Execute())) << batch.Insert.Errors();
    EXPECT_EQ(batch.Processed, rows);
    EXPECT_EQ(Scalar("select count(*) from " + Qualified("FM_ARRAY")), "10000");
    EXPECT_EQ(
        Query("select \"AMOUNT\",\"NAME\",\"BORN\" from " + Qualified("FM_ARRAY") + " where \"ID\"=4321"),
        (Rows { { "1080.25", "Zeile Nr. \xc3\xa4 4321", "2024-01-10 10:11:01" } }));

    // The next group repeats key 17 in its middle: the array fails with the driver's error and
    // marks that row.
    for (SQLULEN i = 0; i < rows; ++i)
        batch.SetRow(i, static_cast<int>(rows + i) + 1);
    batch.SetRow(rows / 2, 17);
    const std::string count = "select count(*) from " + Qualified("FM_ARRAY");

    // In a transaction of its own the group stands or falls as a whole, so a row-by-row retry
    // after the failure never meets rows of it that were already written.
    SQLSetConnectAttr(Connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    EXPECT_EQ(batch.Execute(), SQL_ERROR);
    std::string errors = batch.Insert.Errors();
    EXPECT_NE(errors.find("23505"), std::string::npos) << errors;
    EXPECT_NE(errors.find("pk_fm_array"), std::string::npos) << errors;
    EXPECT_EQ(batch.Status[rows / 2], SQL_PARAM_ERROR);
    EXPECT_EQ(batch.Status[0], SQL_PARAM_SUCCESS);
    SQLEndTran(SQL_HANDLE_DBC, Connection, SQL_ROLLBACK);
    SQLSetConnectAttr(Connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    EXPECT_EQ(Scalar(count), "10000");

    // In autocommit mode the driver runs the rows one after another and keeps those before the
    // failing one (known difference: array execution in autocommit mode).
    EXPECT_EQ(batch.Execute(), SQL_ERROR);
    EXPECT_EQ(Scalar(count), std::to_string(rows + rows / 2));
}

TEST_F(OracleDialectServer, FailedStatementLeavesTheTransactionUsable)
{
    DropTable("FM_TX");
    Run("create table " + Qualified("FM_TX")
        + " (\"ID\" number(10) not null , CONSTRAINT pk_FM_TX PRIMARY KEY(\"ID\"))");
    SQLSetConnectAttr(Connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    Run("insert into " + Qualified("FM_TX") + " (\"ID\") values (1)");
    EXPECT_TRUE(TryRun("insert into " + Qualified("FM_TX") + " (\"ID\") values (1)"));
    Run("insert into " + Qualified("FM_TX") + " (\"ID\") values (2)");
    ASSERT_TRUE(Succeeded(SQLEndTran(SQL_HANDLE_DBC, Connection, SQL_COMMIT)));
    SQLSetConnectAttr(Connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    EXPECT_EQ(Scalar("select count(*) from " + Qualified("FM_TX")), "2");
}

TEST_F(OracleDialectServer, NumberKeepsItsPrecisionAndScale)
{
    DropTable("FM_NUMBERS");
    Run("create table " + Qualified("FM_NUMBERS")
        + " (\"ID\" number(10), \"P\" number(15,2), \"B\" number(1), \"N\" number)");
    struct Case {
        const char *Column;
        const char *Value;
        const char *Stored; // nullptr: Oracle rejects the value, and so does this server
    };
    const Case cases[] = {
        { "P", "12.345", "12.35" },
        { "P", "-0.004", "0.00" },
        { "N", "123456789012345678901234567890.5", "123456789012345678901234567890.5" },
        { "B", "1", "1" },
        { "ID", "12345678901", nullptr },
        { "B", "12", nullptr },
        { "P", "'7.5'", "7.50" },
    };
    int row = 0;
    for (const Case &c : cases) {
        ++row;
        std::string insert = "insert into " + Qualified("FM_NUMBERS") + " (\"ID\",\"" + c.Column
            + "\") values (" + std::to_string(row) + "," + c.Value + ")";
        if (std::string(c.Column) == "ID")
            insert = "insert into " + Qualified("FM_NUMBERS") + " (\"ID\") values (" + c.Value + ")";
        std::optional<std::string> error = TryRun(insert);
        if (!c.Stored) {
            EXPECT_TRUE(error) << insert;
            continue;
        }
        ASSERT_FALSE(error) << *error;
        EXPECT_EQ(Scalar("select \"" + std::string(c.Column) + "\" from " + Qualified("FM_NUMBERS")
                      + " where \"ID\"=" + std::to_string(row)),
            c.Stored);
    }
    // Keys and comparisons work across the number types.
    EXPECT_EQ(Scalar("select count(*) from " + Qualified("FM_NUMBERS")
                  + " where \"ID\" between 1 and 2.5 and \"ID\" <> 3"),
        "2");
}

TEST_F(OracleDialectServer, RefusesWhatOracleRefuses)
{
    DropTable("FM_LIMITS");
    DropTable("FM_LIMITS_2");
    Run("create table " + Qualified("FM_LIMITS") + " (\"ID\" number(10), \"N\" number, \"P\" number(38,2),"
        " CONSTRAINT pk_FM_LIMITS PRIMARY KEY(\"ID\"))");
    struct Case {
        const char *Rule;
        std::string Sql;
        const char *Error; // the ORA- number at the start of the refusal; nullptr: accepted
    };
    DropTable("FM_LIMITS_B");
    Run("create table " + Qualified("FM_LIMITS_B") + " (\"B\" blob)");
    const std::string table = Qualified("FM_LIMITS");
    const Case cases[] = {
        { "largest NUMBER", "insert into " + table + " (\"ID\",\"N\") values (1, 9.99e125)", nullptr },
        { "NUMBER overflow", "insert into " + table + " (\"ID\",\"N\") values (2, 1e300)", "ORA-01426" },
        { "negative NUMBER overflow", "insert into " + table + " (\"ID\",\"N\") values (3, -1e126)", "ORA-01426" },
        { "NUMBER(39)", "create table " + Qualified("FM_LIMITS_2") + " (\"A\" number(39))", "ORA-01727" },
        { "NUMBER(0)", "create table " + Qualified("FM_LIMITS_2") + " (\"A\" number(0,0))", "" },
        { "index on the key's columns", "create index ix_id_fm_limits on " + table + " (\"ID\")", "ORA-01408" },
        { "first index on N", "create index ix_n_fm_limits on " + table + " (\"N\")", nullptr },
        { "second index on N", "create unique index ix_n2_fm_limits on " + table + " (\"N\")", "ORA-01408" },
        { "index on N, P", "create index ix_np_fm_limits on " + table + " (\"N\",\"P\")", nullptr },
        { "index on P, N", "create index ix_pn_fm_limits on " + table + " (\"P\",\"N\")", nullptr },
        { "30-byte name", "create table " + Qualified("FM_LIMITS_2") + " (\"A23456789012345678901234567890\" number)", nullptr },
        { "31-byte column name", "alter table " + Qualified("FM_LIMITS_2") + " add \"B234567890123456789012345678901\" number", "ORA-00972" },
        { "31-byte table name", "create table " + Qualified("FM_LIMITS_345678901234567890123") + " (\"A\" number)", "ORA-00972" },
        { "31-byte index name", "create index ix_45678901234567890123456789012 on " + table + " (\"P\")", "ORA-00972" },
        { "double quote in a table name", "create table " + Qualified("FM_LIMITS_\"\"Q") + " (\"A\" number)", "ORA-03001" },
        { "double quote in a column name", "create table " + Qualified("FM_LIMITS_3") + " (\"A\"\"B\" number)", "ORA-03001" },
        { "CLOB into BLOB", "insert into " + Qualified("FM_LIMITS_B") + " (\"B\") values (TO_CLOB('0A0B'))", "bytea" },
        { "HEXTORAW into BLOB", "insert into " + Qualified("FM_LIMITS_B") + " (\"B\") values (HEXTORAW('0A0B'))", nullptr },
        { "HEXTORAW of no hex", "insert into " + Qualified("FM_LIMITS_B") + " (\"B\") values (HEXTORAW('0A0'))", "ORA-01465" },
    };
    for (const Case &c : cases) {
        const std::optional<std::string> error = TryRun(c.Sql);
        if (!c.Error) {
            EXPECT_FALSE(error) << c.Rule << ": " << *error;
            continue;
        }
        ASSERT_TRUE(error) << c.Rule << " was accepted";
        EXPECT_NE(error->find(c.Error), std::string::npos) << c.Rule << ": " << *error;
    }
    EXPECT_EQ(Scalar("select count(*) from " + table), "1");
    EXPECT_EQ(Scalar("select encode(\"B\", 'hex') from " + Qualified("FM_LIMITS_B")), "0a0b");
    DropTable("FM_LIMITS_2");
    DropTable("FM_LIMITS_B");
}

TEST_F(OracleDialectServer, LongValuesTravelAsLongData)
{
    DropTable("FM_LOBS");
    Run("create table " + Qualified("FM_LOBS")
        + " (\"ID\" number(10), \"PHOTO\" blob, \"NOTES\" nclob, \"HASH\" raw(16))");
    std::string photo(300000, '\0');
    for (size_t i = 0; i < photo.size(); ++i)
        photo[i] = static_cast<char>((i * 7) % 256);
    std::u16string notes;
    for (int i = 0; i < 50000; ++i)
        notes += u"\u00e4\u20ac\u4e2d-";

    Statement insert(Connection);
    ASSERT_TRUE(Succeeded(insert.Prepare("insert into " + Qualified("FM_LOBS")
        + " (\"ID\",\"PHOTO\",\"NOTES\",\"HASH\") \r\n  values (1,?,?,?) ")))
        << insert.Errors();
    unsigned char hash[16];
    for (unsigned i = 0; i < sizeof hash; ++i)
        hash[i] = static_cast<unsigned char>(255 - i * 3);
    SQLLEN hashLength = sizeof hash;
    SQLBindParameter(insert.Get(), 3, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY, sizeof hash, 0, hash,
        sizeof hash, &hashLength);
    SQLLEN photoLength = SQL_LEN_DATA_AT_EXEC(static_cast<SQLLEN>(photo.size()));
    SQLLEN notesLength = SQL_LEN_DATA_AT_EXEC(static_cast<SQLLEN>(notes.size() * sizeof(SQLWCHAR)));
    SQLBindParameter(insert.Get(), 1, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY, photo.size(), 0,
        reinterpret_cast<SQLPOINTER>(1), 0, &photoLength);
    SQLBindParameter(insert.Get(), 2, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WLONGVARCHAR, notes.size(), 0,
        reinterpret_cast<SQLPOINTER>(2), 0, &notesLength);
    SQLRETURN rc = SQLExecute(insert.Get());
    ASSERT_EQ(rc, SQL_NEED_DATA) << insert.Errors();
    SQLPOINTER which = nullptr;
    while ((rc = SQLParamData(insert.Get(), &which)) == SQL_NEED_DATA) {
        const char *data = reinterpret_cast<intptr_t>(which) == 1
            ? photo.data()
            : reinterpret_cast<const char *>(notes.data());
        size_t size = reinterpret_cast<intptr_t>(which) == 1 ? photo.size() : notes.size() * sizeof(SQLWCHAR);
        for (size_t offset = 0; offset < size; offset += 65536)
            ASSERT_TRUE(Succeeded(SQLPutData(insert.Get(), const_cast<char *>(data + offset),
                static_cast<SQLLEN>(std::min<size_t>(65536, size - offset)))))
                << insert.Errors();
    }
    ASSERT_TRUE(Succeeded(rc)) << insert.Errors();

    Statement select(Connection);
    ASSERT_TRUE(
        Succeeded(select.ExecDirect("select \"PHOTO\",\"NOTES\",\"HASH\" from " + Qualified("FM_LOBS"))))
        << select.Errors();
    ASSERT_TRUE(Succeeded(SQLFetch(select.Get()))) << select.Errors();
    std::string readPhoto;
    std::u16string readNotes;
    char chunk[50000];
    SQLLEN indicator = 0;
    while (Succeeded(rc = SQLGetData(select.Get(), 1, SQL_C_BINARY, chunk, sizeof chunk, &indicator)))
        readPhoto.append(chunk,
            indicator == SQL_NO_TOTAL || indicator > SQLLEN(sizeof chunk) ? sizeof chunk
                                                                          : static_cast<size_t>(indicator));
    while (Succeeded(rc = SQLGetData(select.Get(), 2, SQL_C_WCHAR, chunk, sizeof chunk, &indicator))) {
        size_t bytes = indicator == SQL_NO_TOTAL || indicator >= SQLLEN(sizeof chunk)
            ? sizeof chunk - sizeof(SQLWCHAR)
            : static_cast<size_t>(indicator);
        readNotes.append(reinterpret_cast<const char16_t *>(chunk), bytes / sizeof(SQLWCHAR));
    }
    unsigned char readHash[32];
    ASSERT_TRUE(Succeeded(SQLGetData(select.Get(), 3, SQL_C_BINARY, readHash, sizeof readHash, &indicator)));
    EXPECT_EQ(indicator, SQLLEN(sizeof hash));
    EXPECT_EQ(std::memcmp(readHash, hash, sizeof hash), 0);
    EXPECT_TRUE(readPhoto == photo) << "blob of " << readPhoto.size() << " bytes came back";
    EXPECT_TRUE(readNotes == notes) << "nclob of " << readNotes.size() << " characters came back";
}

// Each known difference from Oracle, met on purpose: the statement Oracle runs and this server
// does not, or the answer that differs. docs/testing.md explains each one.
TEST_F(OracleDialectServer, KnownDifferences)
{
    DropTable("FM_DIFF");
    Run("create table " + Qualified("FM_DIFF") + " (\"ID\" number(10), \"NAME\" varchar2(20))");
    struct Case {
        const char *Difference;
        std::string Sql;
    };
    const Case rejected[] = {
        { "bare sysdate in a DEFAULT clause",
            "create table " + Qualified("FM_DIFF2") + " (\"D\" date DEFAULT sysdate )" },
        { "bare sysdate outside dual",
            "insert into " + Qualified("FM_DIFF") + " (\"ID\") select 1 from " + Qualified("FM_DIFF")
                + " where sysdate is not null" },
        { "ROWNUM", "select * from " + Qualified("FM_DIFF") + " where ROWNUM <= 10" },
        { "TIMESTAMP WITH LOCAL TIME ZONE",
            "create table " + Qualified("FM_DIFF2") + " (\"T\" timestamp with local time zone)" },
        { "LONG RAW", "create table " + Qualified("FM_DIFF2") + " (\"L\" long raw)" },
    };
    for (const Case &c : rejected)
        EXPECT_TRUE(TryRun(c.Sql)) << c.Difference << " now works: update docs/testing.md";

    // Time stamps with an offset: Oracle keeps the value's own offset, so the writers' nested
    // conversion of zoned text into a DATE keeps 10:11:12; this server turns it into the session's
    // time zone (UTC).
    EXPECT_EQ(Scalar("select TO_DATE(to_char(TO_TIMESTAMP_TZ('2024-01-31T10:11:12.123+02:00',"
                     "'YYYY-MM-DD\"T\"HH24:MI:SS.FF3TZH:TZM'),'YYYY-MM-DD HH24:MI:SS'),"
                     "'YYYY-MM-DD HH24:MI:SS') from dual"),
        "2024-01-31 08:11:12");

    // Empty string versus NULL: Oracle stores '' as NULL, this server keeps an empty string.
    Run("insert into " + Qualified("FM_DIFF") + " (\"ID\",\"NAME\") values (1,'')");
    EXPECT_EQ(Scalar("select count(*) from " + Qualified("FM_DIFF") + " where \"NAME\" is null"), "0");

    // Unquoted identifier case: Oracle folds to upper case, this server to lower case, so an
    // unquoted name does not find a table created with a quoted upper-case name.
    EXPECT_TRUE(TryRun("select * from FERRYTEST.FM_DIFF"));
    // Result column labels come back in lower case.
    Statement statement(Connection);
    ASSERT_TRUE(Succeeded(statement.ExecDirect("select \"ID\" as ID from " + Qualified("FM_DIFF"))));
    SQLCHAR label[64];
    SQLSMALLINT labelLength = 0;
    SQLColAttribute(statement.Get(), 1, SQL_DESC_LABEL, label, sizeof label, &labelLength, nullptr);
    EXPECT_STREQ(reinterpret_cast<char *>(label), "id");
}

} // namespace
