// The "Oracle" provider against the Oracle-dialect test server (data source ORATEST): prepared
// and array statements, MERGE, scripts, long values, catalogue reads and connection errors.
#include "TestSupport.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/MetaData.h"
#include "platform/data/Query.h"
#include "platform/data/Script.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QString Table(const char *name)
{
    return QStringLiteral("\"FERRYTEST\".\"%1\"").arg(QString::fromLatin1(name));
}

class OracleOdbc : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection.ProviderName = QStringLiteral("Oracle");
        connection.Server = QStringLiteral("ORATEST");
        connection.Username = QStringLiteral("FERRYTEST");
        connection.Password = QStringLiteral("ferrytest");
        try {
            connection.Connect();
        } catch (const std::exception &e) {
            FAIL() << "cannot reach the test server (start it with scripts/oracle-testdb start): " << e.what();
        }
    }

    void Run(const QString &sql)
    {
        TQuery query(&connection);
        query.SetSQL(sql);
        query.Execute();
    }

    QStringList Rows(const QString &sql)
    {
        return QueryRows(connection, sql);
    }

    TConnection connection;
};

} // namespace

TEST_F(OracleOdbc, PreparedInsertBindsARepeatedNameOnce)
{
    Run(QStringLiteral("drop table if exists ") + Table("DA_REPEAT"));
    Run(QStringLiteral("create table ") + Table("DA_REPEAT") + QStringLiteral(" (\"A\" NUMBER(10), \"B\" NVARCHAR2(20), \"C\" NUMBER(10))"));
    TQuery insert(&connection);
    insert.SetSQL(QStringLiteral("insert into ") + Table("DA_REPEAT") + QStringLiteral(" (\"A\",\"B\",\"C\") values (:id, 'x:y' || :n, :ID)"));
    ASSERT_EQ(insert.Params().Count(), 2);
    insert.Prepare();
    for (int i = 1; i <= 3; ++i) {
        insert.ParamByName(QStringLiteral("id")).SetAsInteger(i);
        insert.ParamByName(QStringLiteral("n")).SetAsString(QStringLiteral("-%1").arg(i));
        insert.Execute();
        EXPECT_EQ(insert.RowsAffected(), 1);
    }
    EXPECT_EQ(Rows(QStringLiteral("select \"A\",\"B\",\"C\" from ") + Table("DA_REPEAT") + QStringLiteral(" order by 1")),
              QStringList({QStringLiteral("1|x:y-1|1"), QStringLiteral("2|x:y-2|2"), QStringLiteral("3|x:y-3|3")}));
}

TEST_F(OracleOdbc, ArrayInsertOfMixedTypesWithNullsInEveryColumn)
{
    Run(QStringLiteral("drop table if exists ") + Table("DA_ARRAY"));
    Run(QStringLiteral("create table ") + Table("DA_ARRAY")
        + QStringLiteral(" (\"ID\" NUMBER(10), \"AMOUNT\" NUMBER(14,4), \"RATIO\" FLOAT, \"NAME\" NVARCHAR2(60), "
                         "\"BORN\" DATE, \"STAMP\" TIMESTAMP, \"FLAG\" NUMBER(1), \"CODE\" RAW(8), \"NOTE\" NCLOB)"));
    const int rows = 1000;
    TQuery insert(&connection);
    insert.SetSQL(QStringLiteral("insert into ") + Table("DA_ARRAY")
                  + QStringLiteral(" values (:ID, :AMOUNT, :RATIO, :NAME, to_date(:BORN,'YYYY-MM-DD HH24:MI:SS'), :STAMP, :FLAG, "
                                   ":CODE, :NOTE)"));
    TParams &p = insert.Params();
    p.ParamByName(QStringLiteral("ID")).SetDataType(TFieldType::ftInteger);
    p.ParamByName(QStringLiteral("AMOUNT")).SetDataType(TFieldType::ftCurrency);
    p.ParamByName(QStringLiteral("RATIO")).SetDataType(TFieldType::ftFloat);
    p.ParamByName(QStringLiteral("NAME")).SetDataType(TFieldType::ftWideString);
    p.ParamByName(QStringLiteral("BORN")).SetDataType(TFieldType::ftDateTime);
    p.ParamByName(QStringLiteral("STAMP")).SetDataType(TFieldType::ftTimeStamp);
    p.ParamByName(QStringLiteral("FLAG")).SetDataType(TFieldType::ftBoolean);
    p.ParamByName(QStringLiteral("CODE")).SetDataType(TFieldType::ftVarBytes);
    p.ParamByName(QStringLiteral("NOTE")).SetDataType(TFieldType::ftWideMemo);
    p.SetArraySize(rows);
    QStringList expected;
    for (int r = 0; r < rows; ++r) {
        // Row r leaves column r % 9 NULL, so every column has NULLs and values.
        const int nullColumn = r % 9;
        QStringList values;
        auto set = [&](int column, const char *name, auto &&fill, const QString &text) {
            TValue &v = p.ParamByName(QString::fromLatin1(name)).Item(r);
            if (column == nullColumn) {
                v.SetNull();
                values << QStringLiteral("NULL");
            } else {
                fill(v);
                values << text;
            }
        };
        set(0, "ID", [&](TValue &v) { v.SetInteger(r); }, QString::number(r));
        set(1, "AMOUNT", [&](TValue &v) { v.SetCurrency(qint64(r) * 12345 - 5000000); },
            CurrencyToText(qint64(r) * 12345 - 5000000));
        set(2, "RATIO", [&](TValue &v) { v.SetFloat(r / 7.0); }, DoubleToText(r / 7.0));
        const QString name = QStringLiteral("Zeile \u00e4\u20ac %1 'q'").arg(r);
        set(3, "NAME", [&](TValue &v) { v.SetText(name); }, name);
        const QString born = QStringLiteral("2024-%1-%2 10:11:%3").arg(1 + r % 12, 2, 10, QLatin1Char('0')).arg(1 + r % 28, 2, 10, QLatin1Char('0')).arg(r % 60, 2, 10, QLatin1Char('0'));
        set(4, "BORN", [&](TValue &v) { v.SetText(born); }, born);
        TTimeStamp stamp{1999, 12, 31, 23, 59, r % 60, std::uint32_t(r) * 1000};
        TValue stampValue;
        stampValue.SetDateTime(stamp);
        set(5, "STAMP", [&](TValue &v) { v.SetDateTime(stamp); }, stampValue.AsString());
        set(6, "FLAG", [&](TValue &v) { v.SetBoolean(r % 2); }, QString::number(r % 2));
        const QByteArray code = QByteArray::fromHex(QByteArray::number(0x10000000 + r, 16) + "00FF");
        set(7, "CODE", [&](TValue &v) { v.SetBytes(code); }, BytesToHex(code));
        const QString note = QStringLiteral("note %1 ").arg(r).repeated(1 + r % 5);
        set(8, "NOTE", [&](TValue &v) { v.SetText(note); }, note);
        expected << values.join(QLatin1Char('|'));
    }
    insert.Execute(rows);
    EXPECT_EQ(insert.RowsAffected(), rows);
    const QStringList actual = Rows(QStringLiteral("select * from ") + Table("DA_ARRAY"));
    ASSERT_EQ(actual.size(), rows);
    QStringList sortedExpected = expected;
    QStringList sortedActual = actual;
    sortedExpected.sort();
    sortedActual.sort();
    for (int r = 0; r < rows; ++r)
        ASSERT_EQ(sortedActual[r], sortedExpected[r]);
}

TEST_F(OracleOdbc, ArrayWithOneBadRowFailsNamingItAndWritesNothing)
{
    Run(QStringLiteral("drop table if exists ") + Table("DA_BADROW"));
    Run(QStringLiteral("create table ") + Table("DA_BADROW") + QStringLiteral(" (\"ID\" NUMBER(10) primary key, \"NAME\" VARCHAR2(10))"));
    TQuery insert(&connection);
    insert.SetSQL(QStringLiteral("insert into ") + Table("DA_BADROW") + QStringLiteral(" values (:ID, :NAME)"));
    insert.Params().SetArraySize(100);
    for (int r = 0; r < 100; ++r) {
        // Row 58 (1-based) repeats the key of row 57.
        insert.ParamByName(QStringLiteral("ID")).Item(r).SetInteger(r == 57 ? 56 : r);
        insert.ParamByName(QStringLiteral("NAME")).Item(r).SetText(QStringLiteral("n%1").arg(r));
    }
    try {
        insert.Execute(100);
        ADD_FAILURE() << "the duplicate key went through";
    } catch (const Error &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("failed at row 58"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("SQLSTATE 23505"))) << e.what();
    }
    ASSERT_EQ(insert.RowErrors().size(), 1u);
    EXPECT_EQ(insert.RowErrors()[0].Row, 57);
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from ") + Table("DA_BADROW")), QStringList({QStringLiteral("0")}));
    // The same rows without the bad one go in: the failed array left nothing behind.
    insert.ParamByName(QStringLiteral("ID")).Item(57).SetInteger(57);
    insert.Execute(100);
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from ") + Table("DA_BADROW")), QStringList({QStringLiteral("100")}));
}

TEST_F(OracleOdbc, MergeWithTheKeyMarkerTwice)
{
    Run(QStringLiteral("drop table if exists ") + Table("DA_MERGE"));
    Run(QStringLiteral("create table ") + Table("DA_MERGE") + QStringLiteral(" (\"ID\" NUMBER(10) primary key, \"NAME\" VARCHAR2(20))"));
    TQuery merge(&connection);
    merge.SetSQL(QStringLiteral("MERGE INTO ") + Table("DA_MERGE")
                 + QStringLiteral(" USING dual ON (\"ID\"=:ID)\r\nWHEN MATCHED THEN UPDATE SET \"NAME\"=:NAME\r\n"
                                  "WHEN NOT MATCHED THEN INSERT (\"ID\",\"NAME\")\r\nVALUES (:ID,:NAME)"));
    ASSERT_EQ(merge.Params().Count(), 2);
    for (const char *name : {"first", "second"}) {
        merge.ParamByName(QStringLiteral("ID")).SetAsInteger(7);
        merge.ParamByName(QStringLiteral("NAME")).SetAsString(QString::fromLatin1(name));
        merge.Execute();
    }
    EXPECT_EQ(Rows(QStringLiteral("select \"ID\",\"NAME\" from ") + Table("DA_MERGE")), QStringList({QStringLiteral("7|second")}));
}

TEST_F(OracleOdbc, ScriptStopsAtTheFailingStatementAndNamesIt)
{
    Run(QStringLiteral("drop table if exists ") + Table("DA_SCRIPT"));
    TScript script(&connection);
    script.SQL = QStringLiteral("create table ") + Table("DA_SCRIPT") + QStringLiteral(" (\"X\" NUMBER(5));\n")
        + QStringLiteral("insert into ") + Table("DA_SCRIPT") + QStringLiteral(" values ('not a number');\n")
        + QStringLiteral("insert into ") + Table("DA_SCRIPT") + QStringLiteral(" values (1);\n");
    QStringList failed;
    script.OnError = [&](const QString &statement, const QString &, TErrorAction &) { failed << statement; };
    EXPECT_THROW(script.Execute(), Error);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0].contains(QStringLiteral("'not a number'")));
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from ") + Table("DA_SCRIPT")), QStringList({QStringLiteral("0")}));
}

TEST_F(OracleOdbc, BlobAndNclobOfOneMegabyteRoundTrip)
{
    Run(QStringLiteral("drop table if exists ") + Table("DA_LOB"));
    Run(QStringLiteral("create table ") + Table("DA_LOB") + QStringLiteral(" (\"ID\" NUMBER(5), \"B\" BLOB, \"N\" NCLOB)"));
    QByteArray bytes(1 << 20, Qt::Uninitialized);
    QRandomGenerator random(42);
    for (char &c : bytes)
        c = char(random.bounded(256));
    QString text;
    text.reserve(1 << 20);
    while (text.size() < (1 << 20))
        text += QStringLiteral("Grüße \u20ac \U0001F600 line\r\n");
    text.truncate(1 << 20);
    if (text.back().isHighSurrogate())
        text.chop(1);
    TQuery insert(&connection);
    insert.SetSQL(QStringLiteral("insert into ") + Table("DA_LOB") + QStringLiteral(" values (:ID, :B, :N)"));
    insert.ParamByName(QStringLiteral("ID")).SetAsInteger(1);
    insert.ParamByName(QStringLiteral("B")).SetAsBlob(bytes);
    insert.ParamByName(QStringLiteral("N")).SetAsWideMemo(text);
    insert.Execute();
    TQuery select(&connection);
    select.SetSQL(QStringLiteral("select \"B\", \"N\" from ") + Table("DA_LOB") + QStringLiteral(" where \"ID\" = :ID"));
    select.ParamByName(QStringLiteral("ID")).SetAsInteger(1);
    select.Open();
    ASSERT_FALSE(select.Eof());
    EXPECT_TRUE(IsBinaryLobFieldType(select.Fields()[0].DataType()));
    EXPECT_TRUE(IsTextLobFieldType(select.Fields()[1].DataType()));
    EXPECT_TRUE(select.Fields()[0].AsBytes() == bytes);
    EXPECT_TRUE(select.Fields()[1].AsString() == text);
}

TEST_F(OracleOdbc, OneLongValueInAnArrayDoesNotWidenEveryRowsBuffer)
{
    // A 10 MB memo among 300 rows: buffers as wide as the longest value for every row would
    // take 6 GB, more than the process may have while the array runs.
    Run(QStringLiteral("drop table if exists ") + Table("DA_WIDE"));
    Run(QStringLiteral("create table ") + Table("DA_WIDE") + QStringLiteral(" (\"ID\" NUMBER(5), \"N\" NCLOB)"));
    const int rows = 300;
    TQuery insert(&connection);
    insert.SetSQL(QStringLiteral("insert into ") + Table("DA_WIDE") + QStringLiteral(" values (:ID, :N)"));
    insert.ParamByName(QStringLiteral("ID")).SetDataType(TFieldType::ftInteger);
    insert.ParamByName(QStringLiteral("N")).SetDataType(TFieldType::ftWideMemo);
    insert.Params().SetArraySize(rows);
    const QString big(10 << 20, QLatin1Char('m'));
    qint64 characters = 0;
    for (int r = 0; r < rows; ++r) {
        const QString text = r == 150 ? big : QStringLiteral("short %1").arg(r);
        characters += text.size();
        insert.ParamByName(QStringLiteral("ID")).Item(r).SetInteger(r);
        insert.ParamByName(QStringLiteral("N")).Item(r).SetText(text);
    }
    QFile statm(QStringLiteral("/proc/self/statm"));
    ASSERT_TRUE(statm.open(QIODevice::ReadOnly));
    const rlim_t now = rlim_t(statm.readLine().split(' ').value(0).toLongLong()) * rlim_t(sysconf(_SC_PAGESIZE));
    rlimit saved{};
    getrlimit(RLIMIT_AS, &saved);
    rlimit bounded = saved;
    bounded.rlim_cur = now + (rlim_t(1) << 30);
    setrlimit(RLIMIT_AS, &bounded);
    QString error;
    try {
        insert.Execute(rows, 0);
    } catch (const std::exception &e) {
        error = ErrorMessage(e);
    }
    setrlimit(RLIMIT_AS, &saved);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(Rows(QStringLiteral("select count(*), sum(length(\"N\")) from ") + Table("DA_WIDE")),
              QStringList({QStringLiteral("300|%1").arg(characters)}));
}

TEST_F(OracleOdbc, ReadsTheCatalogueAndCountsRows)
{
    Run(QStringLiteral("drop table if exists ") + Table("DA_CAT"));
    Run(QStringLiteral("create table ") + Table("DA_CAT") + QStringLiteral(" (\"ID\" NUMBER(10) not null, \"NAME\" VARCHAR2(30))"));
    Run(QStringLiteral("create unique index \"UX_DA_CAT\" on ") + Table("DA_CAT") + QStringLiteral(" (\"NAME\")"));
    Run(QStringLiteral("insert into ") + Table("DA_CAT") + QStringLiteral(" values (1, 'a')"));
    Run(QStringLiteral("insert into ") + Table("DA_CAT") + QStringLiteral(" values (2, 'b')"));
    EXPECT_FALSE(connection.ServerVersion().isEmpty());

    auto meta = [&](const char *kind, const QStringList &columns) {
        TMetaData m(&connection);
        m.MetaDataKind = QString::fromLatin1(kind);
        m.SetRestriction(QStringLiteral("TABLE_SCHEMA"), QStringLiteral("FERRYTEST"));
        m.SetRestriction(QStringLiteral("TABLE_NAME"), QStringLiteral("DA_CAT"));
        m.Open();
        QStringList rows;
        for (; !m.Eof(); m.Next()) {
            QStringList values;
            for (const QString &c : columns)
                values << m.FieldByName(c).AsString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    };
    EXPECT_EQ(meta("Tables", {QStringLiteral("TABLE_NAME")}), QStringList({QStringLiteral("DA_CAT")}));
    EXPECT_EQ(meta("Columns", {QStringLiteral("COLUMN_NAME"), QStringLiteral("NULLABLE")}),
              QStringList({QStringLiteral("ID|0"), QStringLiteral("NAME|1")}));
    EXPECT_EQ(meta("Indexes", {QStringLiteral("INDEX_NAME"), QStringLiteral("UNIQUE")}), QStringList({QStringLiteral("UX_DA_CAT|1")}));
    EXPECT_EQ(meta("IndexColumns", {QStringLiteral("INDEX_NAME"), QStringLiteral("COLUMN_NAME")}),
              QStringList({QStringLiteral("UX_DA_CAT|NAME")}));

    TQuery query(&connection);
    query.SetSQL(QStringLiteral("select \"ID\" from ") + Table("DA_CAT") + QStringLiteral(" where \"ID\" >= :low"));
    query.FetchRows = 1;
    query.ParamByName(QStringLiteral("low")).SetAsInteger(1);
    query.Open();
    EXPECT_EQ(query.RecordCount(), 2);
    int seen = 0;
    for (; !query.Eof(); query.Next())
        ++seen;
    EXPECT_EQ(seen, 2);
}

TEST(OracleConnect, FailuresNameWhatWasAskedAndCarryTheDriverMessage)
{
    struct Case {
        QString server;
        const char *named;
    };
    const QList<Case> cases{
        {QStringLiteral("NO_SUCH_ALIAS"), "NO_SUCH_ALIAS"},
        // A server that is down: nothing listens on port 1.
        {QStringLiteral("DRIVER={PostgreSQL Unicode};Servername=127.0.0.1;Port=1;Database=ferrymark"), "Port=1"},
    };
    for (const Case &c : cases) {
        TConnection connection;
        connection.ProviderName = QStringLiteral("Oracle");
        connection.Server = c.server;
        connection.Username = QStringLiteral("FERRYTEST");
        connection.Password = QStringLiteral("secret-word");
        try {
            connection.Connect();
            ADD_FAILURE() << "connected to " << c.server.toStdString();
        } catch (const Error &e) {
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.named))) << e.what();
            EXPECT_FALSE(e.Message().contains(QStringLiteral("secret-word"))) << e.what();
        }
    }
}

// The null sink of the transfer benchmark: arrays are checked and filled as for the driver and
// then dropped; queries and statements without parameters still reach the server.
TEST_F(OracleOdbc, NullSinkFillsArraysAndDropsThem)
{
    Run(QStringLiteral("drop table if exists \"FERRYTEST\".\"DA_SINK\""));
    TConnection sink;
    sink.ProviderName = QStringLiteral("Oracle");
    sink.Server = QStringLiteral("ORATEST");
    sink.Username = QStringLiteral("FERRYTEST");
    sink.Password = QStringLiteral("ferrytest");
    sink.NullSink = true;
    sink.Connect();
    TQuery create(&sink);
    create.SetSQL(QStringLiteral("create table \"FERRYTEST\".\"DA_SINK\" (\"A\" number(10), \"B\" varchar2(10))"));
    create.Execute();

    TQuery insert(&sink);
    insert.SetSQL(QStringLiteral("insert into \"FERRYTEST\".\"DA_SINK\" (\"A\",\"B\") values (:a, :b)"));
    insert.Params().SetArraySize(3);
    for (int row = 0; row < 3; ++row) {
        insert.ParamByName(QStringLiteral("a")).Item(row).SetInteger(row);
        insert.ParamByName(QStringLiteral("b")).Item(row).SetText(QStringLiteral("text"));
    }
    sink.StartTransaction();
    insert.Execute(3);
    sink.Commit();
    EXPECT_EQ(insert.RowsAffected(), 3);
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from \"FERRYTEST\".\"DA_SINK\"")), QStringList{QStringLiteral("0")});

    // What a driver would never be given still fails: a number too long for its buffer.
    insert.ParamByName(QStringLiteral("a")).SetDataType(TFieldType::ftFMTBcd);
    insert.ParamByName(QStringLiteral("a")).Item(1).SetDecimal(QString(60, QLatin1Char('9')));
    EXPECT_THROW(insert.Execute(3), Error);
}
