// The Oracle catalogue reader against the Oracle-dialect test server.
#include "Printers.h"
#include "Support.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

const QString kOwner = QStringLiteral("FERRYTEST");

class OracleCatalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        db = OpenOracle().release();
        for (const char *table : {"CAT_ORDERS", "CAT O'Brien"})
            RunStatement(db->Connection, QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(QString::fromUtf8(table)));
        RunStatement(db->Connection, QStringLiteral("create table \"FERRYTEST\".\"CAT_ORDERS\" (\"ID\" number(10,0) not null, \"AMOUNT\" number(12,2),"
                                           " \"NAME\" nvarchar2(40) not null, \"CODE\" varchar2(8), \"PLACED\" date, \"QTY\" number default 0,"
                                           " \"NOTE\" clob, CONSTRAINT pk_CAT_ORDERS PRIMARY KEY(\"ID\"))"));
        RunStatement(db->Connection, QStringLiteral("create unique index IX_CODE_CAT_ORDERS on \"FERRYTEST\".\"CAT_ORDERS\" (\"CODE\")"));
        RunStatement(db->Connection, QStringLiteral("create index IX_NP_CAT_ORDERS on \"FERRYTEST\".\"CAT_ORDERS\" (\"NAME\",\"PLACED\")"));
        RunStatement(db->Connection, QStringLiteral("create table \"FERRYTEST\".\"CAT O'Brien\" (\"K\" number(5,0) not null, \"V\" varchar2(10),"
                                           " CONSTRAINT pk_CAT_OBRIEN PRIMARY KEY(\"K\"))"));
    }
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }

    static TOpenDatabase *db;
};

TOpenDatabase *OracleCatalogue::db = nullptr;

} // namespace

TEST_F(OracleCatalogue, SchemasAndTables)
{
    TDBDictionary &dict = *db->Dictionary;
    EXPECT_TRUE(dict.SupportsSchemas());
    EXPECT_EQ(dict.GetCurrentSchema(), kOwner);
    const QStringList schemas = dict.GetSchemas();
    EXPECT_TRUE(schemas.contains(kOwner));
    EXPECT_TRUE(schemas.contains(QStringLiteral("PUBLIC")));
    const QStringList tables = dict.GetTables(kOwner);
    EXPECT_TRUE(tables.contains(QStringLiteral("CAT_ORDERS")));
    EXPECT_TRUE(tables.contains(QStringLiteral("CAT O'Brien")));
    EXPECT_EQ(dict.GetDropTableSQL(kOwner, QStringLiteral("CAT O'Brien")), QStringLiteral("drop table \"FERRYTEST\".\"CAT O'Brien\""));
}

TEST_F(OracleCatalogue, TableInfoOfColumnsIndexesAndKeys)
{
    auto info = db->Dictionary->GetTableInfo(kOwner, QStringLiteral("CAT_ORDERS"));
    EXPECT_EQ(info->FieldTypes.Lines(),
              QStringList({QStringLiteral("ID=number(10,0)"), QStringLiteral("AMOUNT=number(12,2)"), QStringLiteral("NAME=nvarchar2(40)"),
                           QStringLiteral("CODE=varchar2(8)"), QStringLiteral("PLACED=date"), QStringLiteral("QTY=number(,)"),
                           QStringLiteral("NOTE=clob")}));
    EXPECT_EQ(info->NotNulls.Lines(),
              QStringList({QStringLiteral("ID=-1"), QStringLiteral("AMOUNT=0"), QStringLiteral("NAME=-1"), QStringLiteral("CODE=0"),
                           QStringLiteral("PLACED=0"), QStringLiteral("QTY=0"), QStringLiteral("NOTE=0")}));
    EXPECT_EQ(info->DefaultValues.Lines(), QStringList{QStringLiteral("QTY=0")});
    EXPECT_EQ(info->PrimaryKeys.Lines(), QStringList{QStringLiteral("ID=-1")});
    // Unquoted index names are kept in lower case by the test server (docs/testing.md, unquoted
    // identifier case); Oracle would list them in upper case.
    EXPECT_EQ(info->Indexes.ColumnsOf(QStringLiteral("ix_code_cat_orders")), QStringList{QStringLiteral("CODE")});
    EXPECT_EQ(info->IndexTypes.Value(QStringLiteral("ix_code_cat_orders")), QStringLiteral("UNIQUE"));
    EXPECT_EQ(info->Indexes.ColumnsOf(QStringLiteral("ix_np_cat_orders")), QStringList({QStringLiteral("NAME"), QStringLiteral("PLACED")}));
    EXPECT_EQ(info->IndexTypes.Value(QStringLiteral("ix_np_cat_orders")), QStringLiteral("NON_UNIQUE"));
    EXPECT_EQ(db->Dictionary->GetDBFieldTypes(kOwner, QStringLiteral("CAT_ORDERS")).Value(QStringLiteral("AMOUNT")), QStringLiteral("NUMBER"));
    const QStringList keys = db->Dictionary->GetUniqueKeyColumns(kOwner, QStringLiteral("CAT_ORDERS"));
    EXPECT_TRUE(keys.contains(QStringLiteral("CODE")));
    EXPECT_FALSE(keys.contains(QStringLiteral("NAME")));
}

TEST_F(OracleCatalogue, NamesWithQuotesAndBlanksReadTheirOwnTable)
{
    // The same table given plainly, quoted, and with blanks around it.
    for (const QString &name : {QStringLiteral("CAT O'Brien"), QStringLiteral("\"CAT O'Brien\""), QStringLiteral("  CAT O'Brien ")}) {
        auto info = db->Dictionary->GetTableInfo(QStringLiteral("\"FERRYTEST\""), name);
        EXPECT_EQ(info->FieldTypes.Lines(), QStringList({QStringLiteral("K=number(5,0)"), QStringLiteral("V=varchar2(10)")})) << name.toStdString();
        EXPECT_EQ(info->PrimaryKeys.Lines(), QStringList{QStringLiteral("K=-1")});
    }
    // A name built to widen the condition finds nothing.
    auto injected = db->Dictionary->GetTableInfo(kOwner, QStringLiteral("x' or '1'='1"));
    EXPECT_TRUE(injected->FieldNames.isEmpty());
    EXPECT_EQ(db->Dictionary->GetFieldNames(kOwner, QStringLiteral("CAT O'Brien")), QStringList({QStringLiteral("K"), QStringLiteral("V")}));
    EXPECT_TRUE(db->Dictionary->GetFieldNames(kOwner, QStringLiteral("CAT_MISSING")).isEmpty());
}

TEST_F(OracleCatalogue, IndexesAndKeysOfAnotherSchemaInColumnPositionOrder)
{
    // The user's own USER_ views do not list another schema's indexes; key and index columns
    // come in their position, not in the table's column order.
    RunStatement(db->Connection, QStringLiteral("create schema if not exists \"CAT_OTHER\""));
    RunStatement(db->Connection, QStringLiteral("drop table if exists \"CAT_OTHER\".\"CAT_LINES\""));
    RunStatement(db->Connection, QStringLiteral("create table \"CAT_OTHER\".\"CAT_LINES\" (\"A\" number(5,0) not null, \"B\" number(5,0) not null,"
                                                " \"C\" varchar2(8), \"D\" date, CONSTRAINT pk_CAT_LINES PRIMARY KEY(\"B\",\"A\"))"));
    RunStatement(db->Connection, QStringLiteral("create index IX_DC_CAT_LINES on \"CAT_OTHER\".\"CAT_LINES\" (\"D\",\"C\")"));
    auto info = db->Dictionary->GetTableInfo(QStringLiteral("CAT_OTHER"), QStringLiteral("CAT_LINES"));
    EXPECT_EQ(info->Indexes.ColumnsOf(QStringLiteral("ix_dc_cat_lines")), QStringList({QStringLiteral("D"), QStringLiteral("C")}));
    EXPECT_EQ(info->PrimaryKeys.Lines(), QStringList({QStringLiteral("B=-1"), QStringLiteral("A=-1")}));
    RunStatement(db->Connection, QStringLiteral("drop table \"CAT_OTHER\".\"CAT_LINES\""));
}

TEST_F(OracleCatalogue, ARunReadsATableOnceAndAgainAfterItsStructureChanges)
{
    TDBDictionary &dict = *db->Dictionary;
    RunStatement(db->Connection, QStringLiteral("drop table if exists \"FERRYTEST\".\"CAT_CACHED\""));
    RunStatement(db->Connection, QStringLiteral("create table \"FERRYTEST\".\"CAT_CACHED\" (\"A\" number(5,0))"));
    QStringList reads;
    db->Connection.StatementObserver = [&reads](const QString &sql) {
        if (sql.contains(QLatin1String("ALL_TAB_COLUMNS")) || sql.contains(QLatin1String("where 1=0")))
            reads << sql;
    };
    const auto observer = qScopeGuard([&] { db->Connection.StatementObserver = nullptr; });
    {
        const TDBDictionary::TCacheScope scope(dict);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(dict.GetDBFieldTypes(kOwner, QStringLiteral("CAT_CACHED")).Lines(), QStringList{QStringLiteral("A=NUMBER")});
            EXPECT_EQ(dict.GetFieldNames(kOwner, QStringLiteral("CAT_CACHED")), QStringList{QStringLiteral("A")});
        }
        EXPECT_EQ(reads.size(), 2) << reads.join(QLatin1Char('\n')).toStdString();
        // The run changes the table itself: what was kept is read again.
        RunStatement(db->Connection, QStringLiteral("alter table \"FERRYTEST\".\"CAT_CACHED\" add \"B\" varchar2(4)"));
        EXPECT_EQ(dict.GetDBFieldTypes(kOwner, QStringLiteral("CAT_CACHED")).Lines(),
                  QStringList({QStringLiteral("A=NUMBER"), QStringLiteral("B=VARCHAR2")}));
        EXPECT_EQ(dict.GetFieldNames(kOwner, QStringLiteral("CAT_CACHED")), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
        EXPECT_EQ(dict.GetTableInfo(kOwner, QStringLiteral("CAT_CACHED"))->FieldNames, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
        // Rows written in between change nothing the catalogue says.
        RunStatement(db->Connection, QStringLiteral("insert into \"FERRYTEST\".\"CAT_CACHED\" (\"A\") values (1)"));
        reads.clear();
        dict.GetDBFieldTypes(kOwner, QStringLiteral("CAT_CACHED"));
        dict.GetTableInfo(kOwner, QStringLiteral("CAT_CACHED"));
        EXPECT_TRUE(reads.isEmpty()) << reads.join(QLatin1Char('\n')).toStdString();
    }
    // Outside a run every call reads afresh: another program may have changed the table.
    reads.clear();
    dict.GetDBFieldTypes(kOwner, QStringLiteral("CAT_CACHED"));
    dict.GetDBFieldTypes(kOwner, QStringLiteral("CAT_CACHED"));
    EXPECT_EQ(reads.size(), 2);
    RunStatement(db->Connection, QStringLiteral("drop table \"FERRYTEST\".\"CAT_CACHED\""));
}
