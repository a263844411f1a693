// Names, CREATE TABLE and CREATE INDEX texts of the table creators.
#include "../catalogue/Printers.h"
#include "db/DBDictionary.h"
#include "db/SqlExecutor.h"
#include "db/access/AccessTableCreator.h"
#include "db/oracle/OracleTableCreator.h"
#include "platform/AppConfig.h"
#include "platform/Error.h"
#include "schema/CreateDestTableCommand.h"
#include "schema/CreateTableDialog.h"
#include "schema/DestTableCreator.h"
#include "schema/TableStruct.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

//! Keeps the statements instead of running them, and fails on the one it is told to.
class TRecordingExecutor : public TSqlExecutor {
public:
    bool Execute(const QString &sql) override
    {
        Statements << sql;
        if (!FailOn.isEmpty() && sql.contains(FailOn))
            throw Error(QStringLiteral("refused: ") + FailOn);
        return true;
    }
    QStringList Statements;
    QString FailOn;
};

TTableInfo Table(const QString &name, const QStringList &types)
{
    TTableInfo info;
    info.TableName = name;
    info.FieldTypes.SetLines(types);
    for (const QString &line : types)
        info.FieldNames << line.section(QLatin1Char('='), 0, 0);
    return info;
}

} // namespace

TEST(TableNames, CleaningAndChecks)
{
    TOracleTableCreator oracle;
    TAccessTableCreator access;
    const struct {
        const TTableCreator &creator;
        bool table;
        const char *name;
        const char *clean;
    } cases[] = {
        {access, true, " Order Details (old) ", "Order_Details_old"},
        {oracle, true, " Order Details (old) ", "ORDER_DETAILS_OLD"},
        {oracle, true, "[Sales]", "SALES"},
        {oracle, true, "a<br/>b", "A_B"},
        {oracle, false, "orders.order.id", "ORDER_ID"},
        {oracle, false, "x.items.item", "ITEM"},
        {oracle, false, "a-b.bc", "A_BC"},
        {oracle, false, "Unit Price ($)", "UNIT_PRICE_"},
        {oracle, false, "a_name_that_is_longer_than_thirty_characters", "A_NAME_THAT_IS_LONGER_THAN_THI"},
        {access, false, "Ship/Via", "Ship_Via"},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(c.table ? c.creator.CleanTableName(name) : c.creator.CleanFieldName(name), QString::fromUtf8(c.clean)) << c.name;
    }
    EXPECT_EQ(QString(oracle.CleanTableName(QStringLiteral("A（B）"))), QStringLiteral("A_B_"));

    EXPECT_EQ(oracle.CheckTableName(QString(31, QLatin1Char('T'))), QStringLiteral("Table Name length can not > 30."));
    EXPECT_EQ(oracle.CheckIndexName(QString(31, QLatin1Char('I'))), QStringLiteral("Index Name length can not > 30."));
    EXPECT_EQ(access.CheckFieldName(QString(65, QLatin1Char('F'))), QStringLiteral("Field Name length can not > 64."));
    EXPECT_EQ(oracle.CheckFieldName(QStringLiteral("a b(c)")), QStringLiteral("Field Name can not contain char \" ( )   \"."));
    EXPECT_EQ(oracle.CheckTableName(QStringLiteral("ORDERS")), QString());
}

TEST(TableCreator, CreateTableWithTheGuessedKeyAndRenamedColumns)
{
    TOracleTableCreator creator;
    const QString longA = QStringLiteral("a_column_name_of_thirty_one_ch_A");
    const QString longB = QStringLiteral("a_column_name_of_thirty_one_ch_B");
    TTableInfo info = Table(QStringLiteral("ORDERS"), {QStringLiteral("ID=number"), QStringLiteral("PLACED=date"), longA + QStringLiteral("=nvarchar2(10)"),
                                                       longB + QStringLiteral("=number(10,2)"), QStringLiteral("NOTE=")});
    info.Schema = QStringLiteral("FERRYTEST");
    info.PrimaryKeys.SetBool(QStringLiteral("ID"), true);
    info.NotNulls.SetBool(QStringLiteral("NOTE"), true);
    info.NotNulls.SetBool(longA, true);
    info.DefaultValues.SetValue(QStringLiteral("PLACED"), QStringLiteral(")"));
    info.Indexes.SetColumns(QStringLiteral("IX_A"), {longA});
    info.Indexes.SetColumns(QStringLiteral("IX_ORDERS"), {QStringLiteral("PLACED")});
    info.Indexes.SetColumns(QStringLiteral("IX_KEY"), {QStringLiteral("ID")});
    info.Indexes.SetColumns(QStringLiteral("IX_B"), {longB});
    info.IndexTypes.SetLines({QStringLiteral("IX_A=UNIQUE"), QStringLiteral("IX_ORDERS=NON_UNIQUE"), QStringLiteral("IX_KEY=UNIQUE"),
                              QStringLiteral("IX_B=UNIQUE")});
    creator.SetTableInfo(&info);
    creator.BuildSQL();
    const QString a30 = longA.left(30);
    const QString b28 = longB.left(28) + QStringLiteral("_2");
    EXPECT_EQ(creator.CreateSQL, QStringLiteral("create table \"FERRYTEST\".\"ORDERS\" (\r\n"
                                                "\"ID\" number not null ,\r\n"
                                                "\"PLACED\" date DEFAULT sysdate ,\r\n"
                                                "\"%1\" nvarchar2(10) not null ,\r\n"
                                                "\"%2\" number(10,2),\r\n"
                                                "\"NOTE\" nvarchar2(255),\r\n"
                                                "CONSTRAINT pk_ORDERS PRIMARY KEY(\"ID\")\r\n)")
                                     .arg(a30, b28));
    // The catalogue's NOT NULL does not travel, but for keys and for a column that alone makes a
    // unique index and holds no NULL in the source (B may hold NULLs: forcing a value there would
    // refuse its rows).
    EXPECT_EQ(info.NotNulls.Names(), QStringList({QStringLiteral("ID"), longA}));
    EXPECT_EQ(creator.IndexSQL,
              QStringList({QStringLiteral("create unique index IX_A_ORDERS on \"FERRYTEST\".\"ORDERS\" (\"%1\")").arg(a30),
                           QStringLiteral("create index IX_ORDERS on \"FERRYTEST\".\"ORDERS\" (\"PLACED\")"),
                           QStringLiteral("create unique index IX_B_ORDERS on \"FERRYTEST\".\"ORDERS\" (\"%1\")").arg(b28)}));
}

TEST(TableCreator, TablesWithoutKeyAndRepeatedIndexNames)
{
    TOracleTableCreator creator;
    TTableInfo info = Table(QStringLiteral("T"), {QStringLiteral("A=number"), QStringLiteral("B=number(1)"), QStringLiteral("C=timestamp"),
                                                  QStringLiteral("E=number(1)"), QStringLiteral("F=number(1)"), QStringLiteral("D=nvarchar2(5)")});
    info.DefaultValues.SetLines({QStringLiteral("B=True"), QStringLiteral("C=x"), QStringLiteral("D=it's"), QStringLiteral("A=0"),
                                 QStringLiteral("E==No"), QStringLiteral("F=1 or 1")});
    info.Indexes.SetColumns(QStringLiteral("IX_A"), {QStringLiteral("A")});
    info.Indexes.SetColumns(QStringLiteral("IX.A"), {QStringLiteral("B")});
    info.Indexes.SetColumns(QStringLiteral("IX_A_t"), {QStringLiteral("C")});
    info.IndexTypes.SetLines({QStringLiteral("IX_A=NON_UNIQUE"), QStringLiteral("IX.A=NON_UNIQUE"), QStringLiteral("IX_A_t=NON_UNIQUE")});
    creator.SetTableInfo(&info);
    creator.BuildSQL();
    EXPECT_EQ(creator.CreateSQL, QStringLiteral("create table \"T\" (\r\n"
                                                "\"A\" number DEFAULT '0' ,\r\n"
                                                "\"B\" number(1) DEFAULT 1 ,\r\n"
                                                "\"C\" timestamp DEFAULT CURRENT_TIMESTAMP ,\r\n"
                                                "\"E\" number(1) DEFAULT 0 ,\r\n"
                                                "\"F\" number(1) DEFAULT '1 or 1' ,\r\n"
                                                "\"D\" nvarchar2(5) DEFAULT 'it''s' \r\n)"));
    ASSERT_EQ(creator.IndexSQL.size(), 3);
    // IX.A_T and IX_A_t stand for IX_A_T too (names are compared without regard to case) and are
    // told apart by a number.
    QStringList names;
    for (const QString &sql : creator.IndexSQL)
        names << sql.section(QLatin1Char(' '), 2, 2);
    EXPECT_EQ(names, QStringList({"IX_A_T", "IX_A_T_2", "IX_A_t_3"}));

    // Names from outside stay names: a table name cannot add to the constraint clause.
    TTableInfo odd = Table(QStringLiteral("O'Brien) x"), {QStringLiteral("K=number")});
    odd.PrimaryKeys.SetBool(QStringLiteral("K"), true);
    creator.SetTableInfo(&odd);
    creator.BuildSQL();
    EXPECT_TRUE(creator.CreateSQL.endsWith(QStringLiteral("CONSTRAINT pk_OBrienx PRIMARY KEY(\"K\")\r\n)"))) << creator.CreateSQL.toStdString();
}

TEST(TableCreator, AColumnNamedWithACommaIsOneIndexColumn)
{
    TOracleTableCreator creator;
    TTableInfo info = Table(QStringLiteral("T"), {QStringLiteral("a,b=number"), QStringLiteral("a=number"), QStringLiteral("b=number")});
    info.NotNulls.SetBool(QStringLiteral("a,b"), true);
    info.Indexes.SetColumns(QStringLiteral("IX_AB"), {QStringLiteral("a,b")});
    info.IndexTypes.SetValue(QStringLiteral("IX_AB"), QStringLiteral("UNIQUE"));
    creator.SetTableInfo(&info);
    creator.BuildSQL();
    ASSERT_EQ(creator.IndexSQL.size(), 1);
    EXPECT_TRUE(creator.IndexSQL[0].endsWith(QStringLiteral("(\"a,b\")"))) << creator.IndexSQL[0].toStdString();
    // Alone in a unique index, the NOT NULL column stays NOT NULL.
    EXPECT_TRUE(creator.CreateSQL.contains(QStringLiteral("\"a,b\" number not null"))) << creator.CreateSQL.toStdString();
}

TEST(TableCreator, OneIndexPerColumnListAndNamesOracleTakes)
{
    TOracleTableCreator creator;
    // Names of 30 bytes at most (Ü takes two), starting with a letter, no reserved word.
    TTableInfo info = Table(QStringLiteral("Übersicht_Größenänderung"),
                            {QStringLiteral("ID=number"), QStringLiteral("A=number"), QStringLiteral("B=number"), QStringLiteral("C=number")});
    info.PrimaryKeys.SetBool(QStringLiteral("ID"), true);
    info.Indexes.SetColumns(QStringLiteral("_A"), {QStringLiteral("A")});
    info.Indexes.SetColumns(QStringLiteral("A_desc"), {QStringLiteral("A")});
    info.Indexes.SetColumns(QStringLiteral("AB"), {QStringLiteral("A"), QStringLiteral("B")});
    info.Indexes.SetColumns(QStringLiteral("AB_u"), {QStringLiteral("A"), QStringLiteral("B")});
    info.Indexes.SetColumns(QStringLiteral("BA"), {QStringLiteral("B"), QStringLiteral("A")});
    info.Indexes.SetColumns(QStringLiteral("Übersicht_Größenänderung"), {QStringLiteral("C")});
    info.Indexes.SetColumns(QStringLiteral("KeyAgain"), {QStringLiteral("id")});
    info.IndexTypes.SetLines({QStringLiteral("_A=NON_UNIQUE"), QStringLiteral("A_desc=NON_UNIQUE"), QStringLiteral("AB=NON_UNIQUE"),
                              QStringLiteral("AB_u=UNIQUE"), QStringLiteral("BA=NON_UNIQUE"),
                              QStringLiteral("Übersicht_Größenänderung=NON_UNIQUE"), QStringLiteral("KeyAgain=UNIQUE")});
    creator.SetTableInfo(&info);
    creator.BuildSQL();
    const QString on = QStringLiteral(" on \"Übersicht_Größenänderung\" ");
    // The ascending and descending index on A, and the two on (A,B), become one each (unique when
    // either is); the one on the key's column is left to the key.
    // A name cut to the limit ends in a mark of its whole text (four hexadecimal digits); one
    // that fits once its leading "_" is gone is only cut.
    const QString mark = QStringLiteral("_[0-9A-F]{4}");
    const QStringList expected = {QStringLiteral("^create index A_Übersicht_Größenänderun") + on + QStringLiteral("\\(\"A\"\\)$"),
                                  QStringLiteral("^create unique index AB_Übersicht_Größen[^ ]*") + mark + on + QStringLiteral("\\(\"A\",\"B\"\\)$"),
                                  QStringLiteral("^create index BA_Übersicht_Größen[^ ]*") + mark + on + QStringLiteral("\\(\"B\",\"A\"\\)$"),
                                  QStringLiteral("^create index Übersicht_Größenänderung") + on + QStringLiteral("\\(\"C\"\\)$")};
    ASSERT_EQ(creator.IndexSQL.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(QRegularExpression(expected[i]).match(creator.IndexSQL[i]).hasMatch()) << creator.IndexSQL[i].toStdString();
    for (const QString &sql : creator.IndexSQL)
        EXPECT_LE(sql.section(QLatin1Char(' '), -4, -4).toUtf8().size(), 30) << sql.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("CONSTRAINT pk_Übersicht_Größen[^ ]*") + mark + QStringLiteral(" PRIMARY KEY")).match(creator.CreateSQL).hasMatch())
        << creator.CreateSQL.toStdString();
    // Every index without a statement of its own is named, with the reason; the key's own index
    // (the first on exactly the key's columns) is the key.
    const QString table = QStringLiteral("Table Übersicht_Größenänderung: index ");
    EXPECT_EQ(creator.LeftOutIndexes,
              QStringList({table + QStringLiteral("A_desc (A) is not created, because index _A is on the same columns and the destination keeps "
                                                  "one index per column list."),
                           table + QStringLiteral("AB_u (A, B) is not created, because index AB is on the same columns and the destination "
                                                  "keeps one index per column list (that index is made unique).")}));

    // A reserved word or a name without a letter to start with gets one.
    TTableInfo plain = Table(QStringLiteral("T"), {QStringLiteral("A=number"), QStringLiteral("B=number")});
    plain.Indexes.SetColumns(QStringLiteral("ORDER_T"), {QStringLiteral("A")});
    plain.Indexes.SetColumns(QStringLiteral("_1"), {QStringLiteral("B")});
    plain.IndexTypes.SetLines({QStringLiteral("ORDER_T=NON_UNIQUE"), QStringLiteral("_1=NON_UNIQUE")});
    TTableInfo reserved = Table(QStringLiteral("ORDER"), {QStringLiteral("A=number")});
    reserved.Indexes.SetColumns(QStringLiteral("ORDER"), {QStringLiteral("A")});
    reserved.IndexTypes.SetLines({QStringLiteral("ORDER=NON_UNIQUE")});
    creator.SetTableInfo(&reserved);
    creator.BuildSQL();
    EXPECT_EQ(creator.IndexSQL, QStringList{QStringLiteral("create index ORDER_X on \"ORDER\" (\"A\")")});
    creator.SetTableInfo(&plain);
    creator.BuildSQL();
    EXPECT_EQ(creator.IndexSQL, QStringList({QStringLiteral("create index ORDER_T on \"T\" (\"A\")"),
                                             QStringLiteral("create index T on \"T\" (\"B\")")}));

    // Column names are cut by bytes too, never inside a character.
    EXPECT_EQ(creator.CleanFieldName(QString(20, QChar(0x00DC))), QString(15, QChar(0x00DC)));
    EXPECT_EQ(creator.CheckFieldName(QString(16, QChar(0x00DC))), QStringLiteral("Field Name length can not > 30."));
}

TEST(TableCreator, GeneratedNamesAreUniqueInTheSchema)
{
    // Two tables whose names differ only past the limit: Oracle keeps index and constraint names
    // per schema, so cut alike they would collide (ORA-02264, ORA-00955).
    TOracleTableCreator creator;
    auto archive = [](const QString &name) {
        TTableInfo info = Table(name, {QStringLiteral("ID=number"), QStringLiteral("Datum=date")});
        info.Schema = QStringLiteral("UNIQ");
        info.PrimaryKeys.SetBool(QStringLiteral("ID"), true);
        info.Indexes.SetColumns(QStringLiteral("Datum"), {QStringLiteral("Datum")});
        info.IndexTypes.SetValue(QStringLiteral("Datum"), QStringLiteral("NON_UNIQUE"));
        return info;
    };
    QStringList names;
    for (const QString &table : {QStringLiteral("Kundenbestellungen_Archiv_A1"), QStringLiteral("Kundenbestellungen_Archiv_A2"),
                                 QStringLiteral("Kundenbestellungen_Archiv_A1")}) {
        TTableInfo info = archive(table);
        creator.SetTableInfo(&info);
        creator.BuildSQL();
        const QString key = creator.CreateSQL.section(QStringLiteral("CONSTRAINT "), 1).section(QLatin1Char(' '), 0, 0);
        ASSERT_EQ(creator.IndexSQL.size(), 1);
        names << key << creator.IndexSQL[0].section(QLatin1Char(' '), 2, 2);
    }
    for (const QString &name : names)
        EXPECT_LE(name.toUtf8().size(), 30) << name.toStdString();
    // Each table its own names; the first table built again keeps the ones it had.
    EXPECT_EQ(QStringList(names.mid(0, 4)).removeDuplicates(), 0) << names.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(names.mid(4), names.mid(0, 2));

    // A double quote cannot be part of an Oracle name: it becomes "_".
    TTableInfo quoted = Table(QStringLiteral("Say \"Hi\""), {QStringLiteral("A\"B=number")});
    creator.SetTableInfo(&quoted);
    creator.BuildSQL();
    EXPECT_EQ(creator.CreateSQL, QStringLiteral("create table \"Say _Hi_\" (\r\n\"A_B\" number\r\n)"));
}

TEST(TableCreator, BatchCreationRunsTheStatementsInOrderAndStopsAtAFailure)
{
    auto creator = std::make_unique<TOracleTableCreator>();
    TTableCreator *raw = creator.get();
    TRecordingExecutor executor;
    class TNoCatalogue : public TDBDictionary {
        QString GetConnectionDescription() const override { return {}; }
        QStringList GetSchemas() override { return {}; }
        QString GetCurrentSchema() override { return {}; }
        QStringList GetTables(const QString &) override { return {}; }
        QStringList GetViews(const QString &) override { return {}; }
    } none;
    TCreateDestTableCommand command(none, executor, std::move(creator));
    EXPECT_EQ(command.CreateFromFields(QStringLiteral("S"), QStringLiteral("new table"), {QStringLiteral("a b=number"), QStringLiteral("c")}),
              QStringLiteral("NEW_TABLE"));
    EXPECT_EQ(executor.Statements, QStringList{QStringLiteral("create table \"S\".\"NEW_TABLE\" (\r\n\"A_B\" number,\r\n\"C\" nvarchar2(255)\r\n)")});

    TTableInfo info = Table(QStringLiteral("T"), {QStringLiteral("A=number")});
    info.Indexes.SetColumns(QStringLiteral("IX_A"), {QStringLiteral("A")});
    raw->SetTableInfo(&info);
    executor.Statements.clear();
    executor.FailOn = QStringLiteral("create table");
    EXPECT_THROW(raw->CreateTableAndIndexes(), Error);
    EXPECT_EQ(executor.Statements.size(), 1);

    // A refused index does not keep the next one from being made; the failure names the
    // statement and carries the database's message.
    info.Indexes.SetColumns(QStringLiteral("IX_B"), {QStringLiteral("A"), QStringLiteral("A2")});
    info.FieldNames << QStringLiteral("A2");
    info.FieldTypes.SetValue(QStringLiteral("A2"), QStringLiteral("number"));
    executor.Statements.clear();
    executor.FailOn = QStringLiteral("create index IX_A_T");
    try {
        raw->CreateTableAndIndexes();
        ADD_FAILURE() << "the refused index went unreported";
    } catch (const Error &e) {
        EXPECT_TRUE(ErrorMessage(e).contains(QStringLiteral("create index IX_A_T on \"T\" (\"A\")"))) << ErrorMessage(e).toStdString();
        EXPECT_TRUE(ErrorMessage(e).contains(QStringLiteral("refused: create index IX_A_T"))) << ErrorMessage(e).toStdString();
    }
    EXPECT_EQ(executor.Statements.size(), 3) << executor.Statements.join(QLatin1Char('\n')).toStdString();
}

TEST(TableCreator, ConfiguredDefaultTypeAndKindValues)
{
    const QString saved = TAppConfig::Instance().DefaultFieldType;
    TAppConfig::Instance().DefaultFieldType = QStringLiteral("varchar2(100)");
    TOracleTableCreator configured;
    TAppConfig::Instance().DefaultFieldType = saved;
    EXPECT_EQ(configured.DefaultType, QStringLiteral("varchar2(100)"));
    EXPECT_EQ(configured.TypeModes, QStringList({QStringLiteral("nvarchar2(255)"), QStringLiteral("clob")}));
    TAccessTableCreator access;
    EXPECT_EQ(access.GetFieldTypeText(QStringLiteral("OLE Object")), QStringLiteral("LONGBINARY"));
    EXPECT_EQ(access.GetFieldTypeText(QStringLiteral("AutoNumber")), QStringLiteral("Counter"));
    EXPECT_EQ(access.TypeModes, QStringList({QStringLiteral("text(255)"), QStringLiteral("memo")}));
    EXPECT_FALSE(access.SupportsDefaultValue());
}

namespace {

//! Records what the create-table dialog was shown and answers as a user who creates the table.
class TShownDialog : public TCreateTableDialog {
public:
    void SetDictionary(TDBDictionary *) override {}
    void SetTableCreator(TTableCreator *creator) override { Creator = creator; }
    bool ShowForTableInfo(TTableInfo &info) override
    {
        Name = info.TableName;
        return true;
    }
    bool ShowForFields(const QString &tableName, const TNameValueList &fields) override
    {
        Name = tableName.isEmpty() ? QStringLiteral("NEW_ONE") : tableName;
        Fields = fields.Lines();
        return true;
    }
    QString GetCreatedTableName() const override { return Name; }

    TTableCreator *Creator = nullptr;
    QString Name;
    QStringList Fields;
};

} // namespace

TEST(DestTableCreator, FieldsOfANonTableSourceAndOfANewTable)
{
    TRecordingExecutor executor;
    class TNoCatalogue : public TDBDictionary {
        QString GetConnectionDescription() const override { return {}; }
        QStringList GetSchemas() override { return {}; }
        QString GetCurrentSchema() override { return {}; }
        QStringList GetTables(const QString &) override { return {}; }
        QStringList GetViews(const QString &) override { return {}; }
    } none;
    auto dialog = std::make_unique<TShownDialog>();
    TShownDialog &shown = *dialog;
    TDestTableCreator dest(none, executor, std::make_unique<TOracleTableCreator>(), std::move(dialog));
    TTableStruct query;
    query.SetSelectedFields({QStringLiteral("Name"), QStringLiteral("Count"), QStringLiteral("When")});
    query.FieldTypes = {{QStringLiteral("Name"), TFieldType::ftWideString}, {QStringLiteral("Count"), TFieldType::ftInteger},
                        {QStringLiteral("When"), TFieldType::ftDateTime}};
    EXPECT_TRUE(dest.ExecuteForFields(query, QStringLiteral("Oracle"), QStringLiteral("S"), QStringLiteral("RESULTS")));
    EXPECT_EQ(dest.GetCreatedTableName(), QStringLiteral("RESULTS"));
    EXPECT_EQ(shown.Fields, QStringList({QStringLiteral("Name=nvarchar2(255)"), QStringLiteral("Count=number"), QStringLiteral("When=date")}));
    ASSERT_NE(shown.Creator, nullptr);

    // Bare names get the creator's default type; a missing name its position, a repeated one a number.
    TCreateTableCommand command(std::make_unique<TShownDialog>());
    TOracleTableCreator creator;
    TTableCreateHelper helper;
    helper.FieldNames = {QStringLiteral("A"), QString(), QStringLiteral("B"), QStringLiteral("A")};
    command.SetTableCreateHelper(&helper);
    command.SetTableCreator(&creator);
    EXPECT_TRUE(command.ShowForFields());
    EXPECT_EQ(command.Fields().Names(), QStringList({QStringLiteral("A"), QStringLiteral("Field_1"), QStringLiteral("B"), QStringLiteral("A_2")}));

    auto fresh = std::make_unique<TShownDialog>();
    TShownDialog &newDialog = *fresh;
    TNewTableCreator created(none, executor, std::make_unique<TOracleTableCreator>(), std::move(fresh));
    EXPECT_TRUE(created.Execute());
    EXPECT_TRUE(newDialog.Fields.isEmpty());
    EXPECT_EQ(created.GetCreatedTableName(), QStringLiteral("NEW_ONE"));
}
