// Destination tables made from real Access tables (generated ones and the shared samples): the
// mapped CREATE TABLE and CREATE INDEX run on the Oracle-dialect test server, and a transfer
// then fills the new table with every row.
#include "../catalogue/Support.h"
#include "../engine/EngineSupport.h"
#include "db/SqlExecutor.h"
#include "db/oracle/OracleTableCreator.h"
#include "platform/Error.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetSampleTable.h"
#include "platform/jet/JetTableDescription.h"
#include "platform/jet/JetTableWriter.h"
#include "schema/CreateDestTableCommand.h"
#include "schema/TableInfoMapper.h"
#include "schema/TableStruct.h"

#include "platform/data/Query.h"

#include <QFileInfo>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const QString kOwner = QStringLiteral("FERRYTEST");

//! Generated sources: the sample table of every type, and a table with long and repeated names.
QStringList Fixtures()
{
    const QString dir = WorkDir();
    const QString mdb = dir + QStringLiteral("/tables.mdb");
    {
        TJetDatabase db(mdb, TJetFormat::Jet4);
        jet::sample::WriteSampleTable(db, QStringLiteral("Sample"), 120);
        TJetTableWriter &names = db.CreateTable(jet::description::ParseTableDescription(
            QStringLiteral("Order Details (old)"),
            QStringLiteral("Line Number:long:pk,quantity_ordered_by_the_customer_A:integer:index,"
                           "quantity_ordered_by_the_customer_B:double:index,Unit Price ($):currency,Remark:memo")));
        for (int r = 0; r < 30; ++r) {
            std::vector<TJetValue> row;
            for (const TJetColumn &column : names.Definition().Columns)
                row.push_back(jet::description::GeneratedValue(column, column.Name == QLatin1String("Line Number"), r));
            names.AddRow(row);
        }
        db.Close();
    }
    const QString accdb = dir + QStringLiteral("/tables.accdb");
    {
        TJetDatabase db(accdb, TJetFormat::Ace12);
        jet::sample::WriteSampleTable(db, QStringLiteral("Every Type"), 40);
        db.Close();
    }
    return {mdb, accdb};
}

//! Rows of an Access table holding a Double that Oracle's NUMBER cannot hold.
int RowsBeyondNumberRange(TConnection &access, const QString &table)
{
    TQuery query(&access);
    query.SetSQL(QStringLiteral("select * from [") + table + QLatin1Char(']'));
    query.Open();
    int rows = 0;
    for (; !query.Eof(); query.Next()) {
        bool beyond = false;
        for (int i = 0; i < query.FieldCount(); ++i) {
            const TField &field = query.Fields()[i];
            if (field.DataType() == TFieldType::ftFloat && !field.IsNull())
                beyond = beyond || !(std::fabs(field.AsFloat()) < 1e126) || (field.AsFloat() != 0 && std::fabs(field.AsFloat()) < 1e-130);
        }
        rows += beyond ? 1 : 0;
    }
    return rows;
}

class CreateOnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitEngineProcess();
        oracle = OpenOracle();
        executor.SetConnection(&oracle->Connection);
    }

    //! The mapped table of an Access table created on the server under a name of its own.
    //! Returns the error of the creation, empty when it went through.
    QString Create(TOpenDatabase &access, const QString &table, const QString &destTable, std::unique_ptr<TTableInfo> *mapped = nullptr)
    {
        RunStatement(oracle->Connection, QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(destTable));
        TCreateDestTableCommand command(*access.Dictionary, executor, std::make_unique<TOracleTableCreator>());
        if (mapped)
            *mapped = TTableInfoMapper(*access.Dictionary).Map(QStringLiteral("Access"), QString(), table, QStringLiteral("Oracle"), kOwner, destTable);
        QString error;
        try {
            EXPECT_EQ(command.CreateFromSourceTable(QStringLiteral("Access"), QString(), table, QStringLiteral("Oracle"), kOwner, destTable), destTable);
            command.CreateIndexes();
        } catch (const Error &e) {
            error = e.Message() + QStringLiteral("\n") + command.Creator().GetSQLText();
        }
        // What the test server took must also be what Oracle takes.
        EXPECT_EQ(OracleLimitFaults(QStringList{command.Creator().CreateSQL} + command.Creator().IndexSQL), QStringList())
            << command.Creator().GetSQLText().toStdString();
        return error;
    }

    //! Copies every row of the Access table into the created table through the row loop.
    void ExpectEveryRowArrives(TOpenDatabase &access, const QString &table, const QString &destTable)
    {
        TDBTableStruct dest;
        dest.SetDictionary(oracle->Dictionary.get());
        dest.Schema = kOwner;
        dest.TableName = destTable;
        dest.LoadType = QStringLiteral("Append");
        dest.FillStruct();
        for (const QString &field : dest.SelectedFields)
            if (dest.IsDateTimeField(field))
                dest.FieldFormats.SetValue(field, OracleDateFormat());
        TCopyOptions options;
        options.ErrorsToAllow = 1000;
        const TCopyRun run = CopyTable(access.Connection, table, oracle->Connection, WriteTableOf(dest), options);
        const int rows = CountRows(access.Connection, access.Dictionary->GetQualifiedName(QString(), table));
        // A Double maps to NUMBER, which holds magnitudes from 1E-130 to below 1E126: a row with a
        // larger or smaller one (or NaN) is refused by the writer or the database (ORA-01426), never
        // stored changed. Every other row arrives.
        const int beyond = RowsBeyondNumberRange(access.Connection, table);
        EXPECT_TRUE(run.Succeeded) << run.ErrorText.toStdString() << run.Errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(run.ErrorRows, beyond) << run.Errors.join(QLatin1Char('\n')).left(3000).toStdString();
        for (const QString &error : run.Errors)
            EXPECT_TRUE(error.contains(QStringLiteral("for an Oracle NUMBER")) || error.contains(QStringLiteral("ORA-01426"))
                        || error.contains(QStringLiteral("Bad File")))
                << error.left(3000).toStdString();
        EXPECT_EQ(CountRows(oracle->Connection, oracle->Dictionary->GetQualifiedName(kOwner, destTable)), rows - beyond);
    }

    std::unique_ptr<TOpenDatabase> oracle;
    TUniSqlExecutor executor;
};

} // namespace

TEST_F(CreateOnServer, GeneratedTablesAreCreatedWithKeysAndIndexesAndTakeEveryRow)
{
    const QStringList files = Fixtures();
    int n = 0;
    for (const QString &file : files) {
        auto access = OpenAccess(file);
        for (const QString &table : access->Dictionary->GetTables(QString())) {
            SCOPED_TRACE((file + QStringLiteral(" / ") + table).toStdString());
            const QString dest = QStringLiteral("TB_GEN_%1").arg(++n);
            std::unique_ptr<TTableInfo> mapped;
            ASSERT_EQ(Create(*access, table, dest, &mapped), QString());
            auto created = oracle->Dictionary->GetTableInfo(kOwner, dest);
            EXPECT_EQ(created->FieldNames.size(), mapped->FieldNames.size());
            EXPECT_FALSE(created->PrimaryKeys.IsEmpty());
            // Indexes not on the key are created too (names in lower case here; see docs/testing.md).
            for (int i = 0; i < mapped->Indexes.Count(); ++i) {
                bool onKey = false;
                for (const QString &column : mapped->Indexes.Columns(i))
                    onKey = onKey || mapped->PrimaryKeys.BoolValue(column);
                if (!onKey) {
                    EXPECT_GT(created->Indexes.Count(), 0) << mapped->Indexes.Name(i).toStdString();
                }
            }
            if (table == QLatin1String("Order Details (old)")) {
                // Two names that share their first 30 characters stay apart; both keep their types.
                EXPECT_EQ(created->FieldNames, QStringList({QStringLiteral("Line Number"), QStringLiteral("quantity_ordered_by_the_custom"),
                                                            QStringLiteral("quantity_ordered_by_the_cust_2"), QStringLiteral("Unit Price ($)"),
                                                            QStringLiteral("Remark")}));
                // An Access Integer is reported as a smallint and stays a number.
                EXPECT_EQ(created->FieldTypes.Value(QStringLiteral("quantity_ordered_by_the_custom")), QStringLiteral("number(,)"));
                EXPECT_EQ(created->FieldTypes.Value(QStringLiteral("quantity_ordered_by_the_cust_2")), QStringLiteral("number(,)"));
                EXPECT_EQ(created->PrimaryKeys.Names(), QStringList{QStringLiteral("Line Number")});
                EXPECT_EQ(created->Indexes.Count(), 3); // the key's own index and the two others
            }
            ExpectEveryRowArrives(*access, table, dest);
        }
    }
}

TEST_F(CreateOnServer, EveryTableOfTheSharedSamples)
{
    const QStringList files = SampleFiles();
    ASSERT_FALSE(files.isEmpty()) << "the shared Access samples are missing";
    int n = 0;
    for (const QString &file : files) {
        auto access = OpenAccess(file);
        for (const QString &table : access->Dictionary->GetTables(QString())) {
            SCOPED_TRACE((QFileInfo(file).fileName() + QStringLiteral(" / ") + table).toStdString());
            const QString dest = QStringLiteral("TB_SAMPLE_%1").arg(++n);
            std::unique_ptr<TTableInfo> mapped;
            const QString error = Create(*access, table, dest, &mapped);
            bool dateDefault = false;
            for (const QString &field : mapped->FieldNames)
                dateDefault = dateDefault || (mapped->FieldTypes.Value(field) == QLatin1String("date") && !mapped->DefaultValues.Value(field).isEmpty());
            if (dateDefault) {
                // Known difference "bare sysdate in a DEFAULT clause" (docs/testing.md): Oracle
                // takes DEFAULT sysdate, the test server refuses it.
                EXPECT_TRUE(error.contains(QLatin1String("DEFAULT"), Qt::CaseInsensitive)) << error.toStdString();
                continue;
            }
            ASSERT_EQ(error, QString());
            auto created = oracle->Dictionary->GetTableInfo(kOwner, dest);
            EXPECT_EQ(created->FieldNames.size(), mapped->FieldNames.size());
            ExpectEveryRowArrives(*access, table, dest);
        }
    }
}

TEST_F(CreateOnServer, IndexesBeyondTheKeysOwnColumnListAreMade)
{
    // A key on (A, B): the index on exactly (A, B) is the key's own; a unique index on A alone
    // (stricter than the key), one on (B, A) and one on (A, B, C) are rules and search paths of
    // their own and are made. A column named "Primary Key" does not stand in for the key.
    const QString table = QStringLiteral("FM_KEY_INDEXES");
    RunStatement(oracle->Connection, QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(table));
    TTableInfo info;
    info.Schema = kOwner;
    info.TableName = table;
    info.FieldNames = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("Primary Key")};
    info.FieldTypes.SetLines({QStringLiteral("A=number(10)"), QStringLiteral("B=number(10)"), QStringLiteral("C=number(10)"),
                              QStringLiteral("Primary Key=nvarchar2(20)")});
    info.PrimaryKeys.SetBool(QStringLiteral("A"), true);
    info.PrimaryKeys.SetBool(QStringLiteral("B"), true);
    info.Indexes.SetColumns(QStringLiteral("KeyAgain"), {QStringLiteral("a"), QStringLiteral("b")});
    info.Indexes.SetColumns(QStringLiteral("AOnly"), {QStringLiteral("A")});
    info.Indexes.SetColumns(QStringLiteral("BA"), {QStringLiteral("B"), QStringLiteral("A")});
    info.Indexes.SetColumns(QStringLiteral("ABC"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    info.IndexTypes.SetLines({QStringLiteral("KeyAgain=UNIQUE"), QStringLiteral("AOnly=UNIQUE"), QStringLiteral("BA=NON_UNIQUE"),
                              QStringLiteral("ABC=NON_UNIQUE")});
    TOracleTableCreator creator;
    creator.SetExecutor(&executor);
    creator.SetTableInfo(&info);
    ASSERT_NO_THROW(creator.CreateTableAndIndexes()) << creator.GetSQLText().toStdString();
    EXPECT_TRUE(creator.CreateSQL.contains(QStringLiteral(" PRIMARY KEY(\"A\",\"B\")"))) << creator.CreateSQL.toStdString();
    EXPECT_EQ(OracleLimitFaults(QStringList{creator.CreateSQL} + creator.IndexSQL), QStringList()) << creator.GetSQLText().toStdString();
    ASSERT_EQ(creator.IndexSQL.size(), 3) << creator.GetSQLText().toStdString();
    EXPECT_TRUE(creator.IndexSQL[0].startsWith(QStringLiteral("create unique index AOnly_"))) << creator.IndexSQL[0].toStdString();

    // The unique index on A holds on the server: a second row with the same A and another B is
    // refused, which the key alone would have let in.
    RunStatement(oracle->Connection, QStringLiteral("insert into \"FERRYTEST\".\"%1\" (\"A\",\"B\",\"C\") values (1, 1, 1)").arg(table));
    EXPECT_THROW(RunStatement(oracle->Connection, QStringLiteral("insert into \"FERRYTEST\".\"%1\" (\"A\",\"B\",\"C\") values (1, 2, 1)").arg(table)),
                 Error);
    TQuery indexes(&oracle->Connection);
    indexes.SetSQL(QStringLiteral("select count(*) from USER_INDEXES where TABLE_NAME = '%1'").arg(table));
    indexes.Open();
    EXPECT_EQ(indexes.Fields()[0].AsInteger(), 4); // the key's and the three others
    indexes.Close();
    RunStatement(oracle->Connection, QStringLiteral("drop table \"FERRYTEST\".\"%1\"").arg(table));
}
