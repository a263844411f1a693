// Tables To Tables from an Access file whose tables carry a design (required columns, default
// values, descriptions, validation rules) into the test server: the tables the run makes carry it, the catalogue
// shows it, the database refuses a row that breaks it, and what cannot be carried is named in
// the output. The fixture's design properties are written by our Jet writer in the layout of a
// real Jet 4 file (tests/data-access AccessDesignPropertyTest compares the two).
#include "SessionSupport.h"

#include "platform/IniFile.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetTableWriter.h"
#include "session/DestBatchDBOptions.h"
#include "session/DestSetContainOptions.h"
#include "session/DestSetOptions.h"
#include "session/ItemMapOptions.h"
#include "session/SourceItemsOptions.h"
#include "session/SourceSetChoiceOptions.h"
#include "session/SourceSetOptions.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using T = TJetColumnType;

const std::vector<std::pair<QString, QString>> kTables = {{QStringLiteral("Parts"), QStringLiteral("DsParts")},
                                                          {QStringLiteral("Notes"), QStringLiteral("DsNotes")}};

TJetColumn Column(const char *name, T type, int size = 0, bool notNull = false)
{
    TJetColumn column;
    column.Name = QLatin1String(name);
    column.Type = type;
    column.Size = size;
    column.NotNull = notNull;
    return column;
}

//! Parts: a key, a required name that refuses empty text, required Yes/No, defaults of every
//! kind the translation knows and one it does not, descriptions with quotes. Notes: a required
//! code that Access lets hold empty text, and a row with empty text in it.
QString MakeDesignFile(const QString &folder)
{
    InitSessionProcess();
    const QString file = folder + QStringLiteral("/design.mdb");
    TJetDatabase db(file, TJetFormat::Jet4);
    TJetTableDef parts;
    parts.Name = QStringLiteral("Parts");
    parts.Columns = {Column("Id", T::LongInteger, 0, true), Column("Name", T::Text, 40, true), Column("Price", T::Currency),
                     Column("Qty", T::Integer),         Column("InStock", T::Boolean, 0, true), Column("Note", T::Text, 20),
                     Column("Code", T::Text, 10)};
    TJetIndex key;
    key.Name = QStringLiteral("PrimaryKey");
    key.Columns = {{0, true}};
    key.Primary = key.Unique = true;
    parts.Indexes = {key};
    parts.Properties = {{QString(), QStringLiteral("Description"), QStringLiteral("Parts we sell, by the shop's own name")},
                        {QStringLiteral("Name"), QStringLiteral("AllowZeroLength"), QStringLiteral("no")},
                        {QStringLiteral("Name"), QStringLiteral("Description"), QStringLiteral("What the customer's invoice says")},
                        {QStringLiteral("Price"), QStringLiteral("DefaultValue"), QStringLiteral("2*3.5")},
                        {QStringLiteral("Qty"), QStringLiteral("DefaultValue"), QStringLiteral("=-1")},
                        {QStringLiteral("InStock"), QStringLiteral("DefaultValue"), QStringLiteral("Yes")},
                        {QStringLiteral("Note"), QStringLiteral("DefaultValue"), QStringLiteral("\"n/a\" & \"!\"")},
                        {QStringLiteral("Code"), QStringLiteral("DefaultValue"), QStringLiteral("Left(\"abc\",2)")},
                        {QStringLiteral("Price"), QStringLiteral("ValidationRule"), QStringLiteral("Between 0 And 1000")},
                        {QStringLiteral("Price"), QStringLiteral("ValidationText"), QStringLiteral("0 to 1000")},
                        {QStringLiteral("Qty"), QStringLiteral("ValidationRule"), QStringLiteral("Is Null Or >=-1")},
                        {QStringLiteral("Code"), QStringLiteral("ValidationRule"), QStringLiteral("Like \"B#\"")},
                        {QString(), QStringLiteral("ValidationRule"), QStringLiteral("[Price]>0 Or [Name] Like \"Free*\"")}};
    TJetTableWriter &partsWriter = db.CreateTable(parts);
    partsWriter.AddRow({int64_t(1), QStringLiteral("Bolt"), TJetCurrency{5000}, int64_t(10), true, QStringLiteral("x"), QStringLiteral("B1")});
    partsWriter.AddRow({int64_t(2), QStringLiteral("Nut"), TJetCurrency{2500}, std::monostate{}, false, std::monostate{}, std::monostate{}});

    TJetTableDef notes;
    notes.Name = QStringLiteral("Notes");
    notes.Columns = {Column("Id", T::LongInteger, 0, true), Column("Code", T::Text, 10, true)};
    notes.Indexes = {key};
    TJetTableWriter &notesWriter = db.CreateTable(notes);
    notesWriter.AddRow({int64_t(1), QStringLiteral("A")});
    notesWriter.AddRow({int64_t(2), QString()});
    db.Close();
    return file;
}

std::unique_ptr<TConvertSession> DesignSession(TSessionWorld &world)
{
    for (const auto &table : kTables)
        RunSql(world.Oracle(), QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\" cascade").arg(table.second));
    auto session = world.NewSession(QStringLiteral("TableSetToTableSet"));
    auto &set = dynamic_cast<TNItemSourceSetOptions &>(*session->SourceSetOptions);
    auto &map = dynamic_cast<TNToNItemMapOptions &>(*session->ItemMapOptions);
    map.Items.clear();
    QStringList sources;
    for (const auto &table : kTables) {
        sources << table.first;
        map.Items.push_back({true, table.first, table.second});
    }
    dynamic_cast<TSchemaChoiceOptions &>(*set.Choice).ItemsOptions->Items = sources;
    dynamic_cast<TSchemaContainOptions &>(*dynamic_cast<TNItemDestSetOptions &>(*session->DestSetOptions).ContainOptions).BatchOptions->LoadType =
        QStringLiteral("Append");
    return session;
}

void DropTables(TSessionWorld &world)
{
    for (const auto &table : kTables)
        RunSql(world.Oracle(), QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\" cascade").arg(table.second));
}

//! "COLUMN nullable" of a table in column order, from ALL_TAB_COLUMNS, with " default" where
//! the column has one. The test server spells DATA_DEFAULT its own way (docs/testing.md, known
//! difference "DATA_DEFAULT"), so the values are checked by what an insert gets.
QStringList Columns(TConnection &oracle, const QString &table)
{
    QStringList lines;
    for (const QStringList &row :
         ReadRows(oracle,
                  QStringLiteral("select column_name, nullable, data_default from all_tab_columns where owner = 'FERRYTEST' and table_name = '%1' "
                                 "order by column_id")
                      .arg(table),
                  {TNorm::Text, TNorm::Text, TNorm::Text}))
        lines << row.value(0) + QLatin1Char(' ') + row.value(1) + (row.value(2).trimmed().isEmpty() ? QString() : QStringLiteral(" default"));
    return lines;
}

QStringList Comments(TConnection &oracle, const QString &table)
{
    QStringList lines;
    for (const QStringList &row : ReadRows(oracle,
                                           QStringLiteral("select comments from all_tab_comments where owner = 'FERRYTEST' and table_name = '%1' "
                                                          "and comments is not null")
                                               .arg(table),
                                           {TNorm::Text}))
        lines << QStringLiteral("table: ") + row.value(0);
    for (const QStringList &row : ReadRows(oracle,
                                           QStringLiteral("select column_name, comments from all_col_comments where owner = 'FERRYTEST' and "
                                                          "table_name = '%1' and comments is not null order by column_name")
                                               .arg(table),
                                           {TNorm::Text, TNorm::Text}))
        lines << row.join(QStringLiteral(": "));
    return lines;
}

//! The check constraints the run gave a table (names in lower case: the test server lists
//! unquoted names so, docs/testing.md). The test server's own checks that stand for NUMBER's
//! limits ("ORA-01426 …") are not the run's.
QStringList Checks(TConnection &oracle, const QString &table)
{
    QStringList names;
    for (const QStringList &row : ReadRows(oracle,
                                           QStringLiteral("select constraint_name from all_constraints where owner = 'FERRYTEST' and table_name = "
                                                          "'%1' and constraint_type = 'C' order by constraint_name")
                                               .arg(table),
                                           {TNorm::Text}))
        if (row.value(0).startsWith(QLatin1String("ck_"), Qt::CaseInsensitive))
            names << row.value(0).toLower();
    return names;
}

} // namespace

TEST(SessionRun, TablesMadeByTheRunCarryRequiredColumnsDefaultsAndDescriptions)
{
    TSessionWorld world(MakeDesignFile(FreshFolder(QStringLiteral("session-design"))));
    auto session = DesignSession(world);
    const TSessionRun run = RunSession(*session);
    const QString output = run.Lines.join(QLatin1Char('\n'));

    EXPECT_EQ(Columns(world.Oracle(), QStringLiteral("DsParts")),
              QStringList({QStringLiteral("Id N"), QStringLiteral("Name N"), QStringLiteral("Price Y default"), QStringLiteral("Qty Y default"),
                           QStringLiteral("InStock N default"), QStringLiteral("Note Y default"), QStringLiteral("Code Y")}))
        << output.toStdString();
    EXPECT_EQ(Comments(world.Oracle(), QStringLiteral("DsParts")),
              QStringList({QStringLiteral("table: Parts we sell, by the shop's own name"), QStringLiteral("Name: What the customer's invoice says")}));
    // The default Access computes with a function Oracle has not is left out, by name.
    EXPECT_TRUE(output.contains(QLatin1String("Table Parts: the default value Left(\"abc\",2) of column Code has no counterpart in Oracle; the "
                                              "column is created without a default.")))
        << output.toStdString();

    // The validation rules of Price, Qty and the table are check constraints; Code's uses
    // Access's digit class, which Oracle's LIKE has not: named in the output, left out.
    EXPECT_EQ(Checks(world.Oracle(), QStringLiteral("DsParts")),
              QStringList({QStringLiteral("ck_dsparts"), QStringLiteral("ck_dsparts_price"), QStringLiteral("ck_dsparts_qty")}))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("Table Parts: the validation rule Like \"B#\" of column Code has no counterpart in Oracle; the table is "
                                              "created without it.")))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("Table Parts: the validation rule Between 0 And 1000 of column Price (Oracle keeps no message with a "
                                              "check constraint; the source's text \"0 to 1000\" is not carried)")))
        << output.toStdString();
    EXPECT_FALSE(RefusalOf(world.Oracle(), QStringLiteral("insert into \"FERRYTEST\".\"DsParts\" (\"Id\", \"Name\", \"Price\") values (5, 'Gear', 5000)"))
                     .isEmpty());
    EXPECT_FALSE(RefusalOf(world.Oracle(), QStringLiteral("insert into \"FERRYTEST\".\"DsParts\" (\"Id\", \"Name\", \"Price\") values (6, 'Gear', 0)"))
                     .isEmpty());
    RunSql(world.Oracle(), QStringLiteral("insert into \"FERRYTEST\".\"DsParts\" (\"Id\", \"Name\", \"Price\") values (7, 'Free gear', 0)"));

    // The rules hold: a part without a name is refused; one given no price, quantity or stock
    // flag takes the defaults.
    EXPECT_FALSE(RefusalOf(world.Oracle(), QStringLiteral("insert into \"FERRYTEST\".\"DsParts\" (\"Id\", \"Name\") values (3, null)")).isEmpty());
    RunSql(world.Oracle(), QStringLiteral("insert into \"FERRYTEST\".\"DsParts\" (\"Id\", \"Name\") values (4, 'Washer')"));
    EXPECT_EQ(ReadRows(world.Oracle(), QStringLiteral("select \"Price\", \"Qty\", \"InStock\", \"Note\" from \"FERRYTEST\".\"DsParts\" where \"Id\" = 4"),
                       {TNorm::Approx, TNorm::Exact, TNorm::Exact, TNorm::Text}),
              QList<QStringList>({{QStringLiteral("7"), QStringLiteral("-1"), QStringLiteral("1"), QStringLiteral("n/a!")}}));

    // Notes.Code is required but takes empty text in Access; Oracle keeps '' as NULL, so NOT
    // NULL would refuse the row with empty text: the column stays nullable, the output says
    // why, and both rows arrive.
    EXPECT_EQ(Columns(world.Oracle(), QStringLiteral("DsNotes")), QStringList({QStringLiteral("Id N"), QStringLiteral("Code Y")}));
    EXPECT_TRUE(output.contains(QLatin1String("Table DsNotes: column Code is required but may hold empty text in the source; the destination keeps "
                                              "empty text as NULL, so the column is not made NOT NULL there (it would refuse those rows).")))
        << output.toStdString();
    EXPECT_EQ(ReadRows(world.Oracle(), QStringLiteral("select \"Id\", \"Code\" from \"FERRYTEST\".\"DsNotes\" order by 1"), {TNorm::Exact, TNorm::Text}),
              QList<QStringList>({{QStringLiteral("1"), QStringLiteral("A")}, {QStringLiteral("2"), QString()}}));
    EXPECT_TRUE(run.Succeeded) << output.toStdString();
    EXPECT_EQ(run.FailedItems, 0) << output.toStdString();
    DropTables(world);
}

TEST(SessionRun, TheDesignSessionKeysAreOnUnlessTheFileTurnsThemOff)
{
    TSessionWorld world(MakeDesignFile(FreshFolder(QStringLiteral("session-design-off"))));
    auto session = DesignSession(world);
    const QString path = FreshFolder(QStringLiteral("session-design-file")) + QStringLiteral("/design.ula");
    session->SaveToFile(path);
    for (const char *key : {"CreateNotNulls", "CreateDefaults", "CreateComments", "CreateChecks"}) {
        EXPECT_EQ(TIniFile(path).ReadString(QStringLiteral("Load"), QLatin1String(key)), QStringLiteral("1")) << key;
        TIniFile(path).DeleteKey(QStringLiteral("Load"), QLatin1String(key));
    }
    // A file written before the keys existed carries the design too.
    auto old = world.Factory->LoadSession(path);
    auto &oldMap = dynamic_cast<TNToNItemMapOptions &>(*old->ItemMapOptions);
    EXPECT_TRUE(oldMap.CreateNotNulls && oldMap.CreateDefaults && oldMap.CreateComments && oldMap.CreateChecks);

    for (const char *key : {"CreateNotNulls", "CreateDefaults", "CreateComments", "CreateChecks"})
        TIniFile(path).WriteString(QStringLiteral("Load"), QLatin1String(key), QStringLiteral("0"));
    auto off = world.Factory->LoadSession(path);
    const TSessionRun run = RunSession(*off);
    const QString output = run.Lines.join(QLatin1Char('\n'));
    ASSERT_TRUE(run.Succeeded) << output.toStdString();
    // Only the key stays NOT NULL; no default, no comment; the empty code arrives as NULL.
    EXPECT_EQ(Columns(world.Oracle(), QStringLiteral("DsParts")),
              QStringList({QStringLiteral("Id N"), QStringLiteral("Name Y"), QStringLiteral("Price Y"), QStringLiteral("Qty Y"), QStringLiteral("InStock Y"),
                           QStringLiteral("Note Y"), QStringLiteral("Code Y")}))
        << output.toStdString();
    EXPECT_EQ(Comments(world.Oracle(), QStringLiteral("DsParts")), QStringList());
    EXPECT_EQ(Checks(world.Oracle(), QStringLiteral("DsParts")), QStringList());
    EXPECT_EQ(ReadRows(world.Oracle(), QStringLiteral("select count(*) from \"FERRYTEST\".\"DsNotes\""), {TNorm::Exact}).value(0).value(0),
              QStringLiteral("2"));
    DropTables(world);
}
