// What Access files hold reaches the destination whole and as it is stored: every row of a table
// whose definition counts fewer, Single values as the decimals they stand for on every path, and
// the reader's decisions about columns in the run's output.
#include "EngineSupport.h"

#include "engine/SqlWriter.h"
#include "platform/data/Query.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetTableWriter.h"

#include <QFile>
#include <cstring>
#include <gtest/gtest.h>

namespace {

TWriteTable OracleDest(const QString &table, std::vector<TWriteColumn> columns)
{
    TWriteTable dest;
    dest.DBKind = QStringLiteral("Oracle");
    dest.Schema = QStringLiteral("FERRYTEST");
    dest.Table = table;
    dest.WriteMode = QStringLiteral("Append");
    dest.Columns = std::move(columns);
    return dest;
}

TJetColumn Column(const char *name, TJetColumnType type, int size = 0)
{
    TJetColumn c;
    c.Name = QString::fromLatin1(name);
    c.Type = type;
    c.Size = size;
    return c;
}

//! Sets the row count kept in the definition of the file's user table whose first column is
//! named "Id"; false when there is no such table.
bool SetStoredRowCount(const QString &file, quint32 rows)
{
    QFile raw(file);
    if (!raw.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = raw.readAll();
    bool found = false;
    for (qsizetype page = 0; page + 4096 <= bytes.size(); page += 4096) {
        auto *p = reinterpret_cast<unsigned char *>(bytes.data() + page);
        const int columns = p[45] | (p[46] << 8);
        const int realIndexes = p[51] | (p[52] << 8);
        if (p[0] != 0x02 || p[40] != 0x4E || std::memcmp(p + 63 + realIndexes * 12 + columns * 25, "\x04\x00I\x00", 4) != 0)
            continue;
        for (int i = 0; i < 4; ++i)
            p[16 + i] = (unsigned char)(rows >> (8 * i));
        found = true;
    }
    raw.seek(0);
    raw.write(bytes);
    return found;
}

class AccessSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitEngineProcess();
        oracle = ConnectOracle();
        ASSERT_TRUE(oracle->Connected());
    }
    std::unique_ptr<TConnection> oracle;
};

TEST_F(AccessSource, ATableHoldingMoreRowsThanItsDefinitionCountsArrivesWhole)
{
    // Real files keep a count that can be behind the rows their pages hold; it is only for
    // progress. The run reads to the end of the table and says once that the two differ.
    const QString file = FreshFolder(QStringLiteral("stale-count")) + QStringLiteral("/source.mdb");
    constexpr int Rows = 700;
    {
        TJetDatabase db(file, TJetFormat::Jet4);
        TJetTableWriter &writer = db.CreateTable({QStringLiteral("Counted"), {Column("Id", TJetColumnType::LongInteger),
                                                                            Column("Name", TJetColumnType::Text, 40)}, {}});
        for (int i = 1; i <= Rows; ++i)
            writer.AddRow({int64_t(i), QStringLiteral("row %1 of several pages").arg(i)});
        db.Close();
    }
    ASSERT_TRUE(SetStoredRowCount(file, 250));
    auto access = ConnectAccess(file);
    const TWriteTable dest = OracleDest(QStringLiteral("EN_COUNTED"), {{QStringLiteral("Id"), TFieldType::ftInteger, QStringLiteral("NUMBER"), {}, {}},
                                                                       {QStringLiteral("Name"), TFieldType::ftWideString, QStringLiteral("NVARCHAR2"), {}, {}}});
    Recreate(*oracle, dest.Table, QStringLiteral("\"Id\" NUMBER(10), \"Name\" NVARCHAR2(40)"));
    const TCopyRun run = CopyTable(*access, QStringLiteral("Counted"), *oracle, dest);
    ASSERT_TRUE(run.Succeeded) << run.ErrorText.toStdString();
    EXPECT_EQ(run.ConvertedRows, Rows);
    EXPECT_EQ(CountRows(*oracle, QStringLiteral("\"FERRYTEST\".\"EN_COUNTED\"")), Rows);
    EXPECT_EQ(run.Lines.filter(QStringLiteral("Table Counted holds 700 rows, but its definition says 250; every row is read.")).size(), 1)
        << run.Lines.join(QLatin1Char('\n')).toStdString();
    // A query over the table sees every row too.
    TQuery count(access.get());
    count.SetSQL(QStringLiteral("select count(*) from [Counted] where [Id] > 0"));
    count.Open();
    EXPECT_EQ(count.Fields()[0].AsInteger(), Rows);
}

TEST_F(AccessSource, SingleValuesArriveAsTheDecimalsTheyStandForOnEveryPath)
{
    // A Single keeps a binary fraction: 0.2 is 0.20000000298023224 as a double. What reaches
    // the destination is the shortest decimal that reads back as the same Single, whether the
    // value comes from a table read or a query, and goes into a bound parameter or a script.
    const QString folder = FreshFolder(QStringLiteral("singles"));
    const QString file = folder + QStringLiteral("/source.mdb");
    const std::vector<double> values = {0.2, 0.1, 1.1, -7.5e-6, 3.4e38, 16777216.0, 123.456};
    const QStringList texts = {"0.2", "0.1", "1.1", "-7.5e-06", "3.4e+38", "16777216", "123.456"};
    {
        TJetDatabase db(file, TJetFormat::Jet4);
        TJetTableWriter &writer = db.CreateTable({QStringLiteral("Singles"), {Column("Id", TJetColumnType::LongInteger),
                                                                            Column("V", TJetColumnType::Single)}, {}});
        for (size_t i = 0; i < values.size(); ++i)
            writer.AddRow({int64_t(i + 1), values[i]});
        db.Close();
    }
    auto access = ConnectAccess(file);
    for (const char *sql : {"select [V] from [Singles]", "select [V] from [Singles] where [Id] > 0 order by [Id]",
                            "select [V] as W from [Singles] where [V] <> 99"}) {
        SCOPED_TRACE(sql);
        TQuery query(access.get());
        query.SetSQL(QString::fromLatin1(sql));
        query.Open();
        QStringList read;
        for (; !query.Eof(); query.Next()) {
            read << query.Fields()[0].AsString();
            EXPECT_EQ(query.Fields()[0].Value().AsFloat(), texts[read.size() - 1].toDouble()) << read.last().toStdString();
        }
        EXPECT_EQ(read, texts);
    }

    // Bound parameters: the server keeps the exact decimal it was given.
    const TWriteTable dest = OracleDest(QStringLiteral("EN_SINGLES"), {{QStringLiteral("Id"), TFieldType::ftInteger, QStringLiteral("NUMBER"), {}, {}},
                                                                       {QStringLiteral("V"), TFieldType::ftFMTBcd, QStringLiteral("NUMBER"), {}, {}}});
    Recreate(*oracle, dest.Table, QStringLiteral("\"Id\" NUMBER(10), \"V\" NUMBER"));
    const TCopyRun run = CopyTable(*access, QStringLiteral("Singles"), *oracle, dest);
    ASSERT_TRUE(run.Succeeded) << run.ErrorText.toStdString();
    TQuery stored(oracle.get());
    stored.SetSQL(QStringLiteral("select \"V\" from \"FERRYTEST\".\"EN_SINGLES\" order by \"Id\""));
    stored.Open();
    QStringList kept;
    for (; !stored.Eof(); stored.Next())
        kept << Normalized(stored.Fields()[0].AsString(), TNorm::Approx);
    QStringList wanted;
    for (const QString &t : texts)
        wanted << Normalized(t, TNorm::Approx);
    EXPECT_EQ(kept, wanted);

    // The SQL script spells each value as that decimal.
    auto writer = std::make_unique<TSqlWriter>();
    writer->SetTableStruct(dest);
    writer->SetEncoding(QStringLiteral("UTF-8"));
    writer->SetFileName(folder + QStringLiteral("/singles.sql"));
    const QString scriptFile = writer->FileName;
    ASSERT_TRUE(CopyWith(*access, QStringLiteral("Singles"), std::move(writer)).Succeeded);
    QFile script(scriptFile);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(script.readAll());
    for (const QString &t : texts)
        EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.left(800).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("0.2000000"))) << text.left(800).toStdString();
}

TEST_F(AccessSource, ColumnsCopiedAsBytesOrLinkNumbersAreNamedOnceInTheRunOutput)
{
    // A column of a kind the reader cannot decode is copied as its bytes, a complex column the
    // file does not describe as its link numbers: each decision reaches the run's output (the
    // wizard shows it, the run's log keeps it) once per column, though the run opens the table
    // more than once.
    const QString file = FreshFolder(QStringLiteral("odd-kinds")) + QStringLiteral("/source.mdb");
    {
        TJetDatabase db(file, TJetFormat::Jet4);
        TJetTableWriter &writer = db.CreateTable({QStringLiteral("Odd"), {Column("Id", TJetColumnType::LongInteger),
                                                                        Column("Blob", TJetColumnType::Binary, 8),
                                                                        Column("Tags", TJetColumnType::LongInteger)}, {}});
        writer.AddRow({int64_t(1), QByteArray("\x01\x02", 2), int64_t(5)});
        writer.AddRow({int64_t(2), TJetValue(), int64_t(6)});
        db.Close();
    }
    // Blob becomes a kind no Access version the reader knows has (0x15), Tags a complex column (0x12).
    {
        QFile raw(file);
        ASSERT_TRUE(raw.open(QIODevice::ReadWrite));
        QByteArray bytes = raw.readAll();
        int patched = 0;
        for (qsizetype page = 0; page + 4096 <= bytes.size(); page += 4096) {
            auto *p = reinterpret_cast<unsigned char *>(bytes.data() + page);
            const int columns = p[45] | (p[46] << 8);
            const int realIndexes = p[51] | (p[52] << 8);
            unsigned char *descriptors = p + 63 + realIndexes * 12;
            if (p[0] != 0x02 || columns != 3 || std::memcmp(descriptors + columns * 25, "\x04\x00I\x00", 4) != 0)
                continue;
            descriptors[25] = 0x15;
            descriptors[50] = 0x12;
            ++patched;
        }
        ASSERT_EQ(patched, 1);
        raw.seek(0);
        raw.write(bytes);
    }
    auto access = ConnectAccess(file);
    const TWriteTable dest = OracleDest(QStringLiteral("EN_ODD"), {{QStringLiteral("Id"), TFieldType::ftInteger, QStringLiteral("NUMBER"), {}, {}},
                                                                   {QStringLiteral("Blob"), TFieldType::ftOraBlob, QStringLiteral("BLOB"), {}, {}},
                                                                   {QStringLiteral("Tags"), TFieldType::ftOraClob, QStringLiteral("CLOB"), {}, {}}});
    Recreate(*oracle, dest.Table, QStringLiteral("\"Id\" NUMBER(10), \"Blob\" BLOB, \"Tags\" CLOB"));
    const TCopyRun run = CopyTable(*access, QStringLiteral("Odd"), *oracle, dest);
    ASSERT_TRUE(run.Succeeded) << run.ErrorText.toStdString();
    EXPECT_EQ(run.ConvertedRows, 2);
    const QString output = run.Lines.join(QLatin1Char('\n'));
    for (const char *line : {"Column Blob of table Odd is of a kind Ferrymark cannot read (type 0x15); its bytes are copied unchanged into a binary column.",
                             "Column Tags of table Odd is an attachment, multi-valued or version-history column whose values cannot be read"})
        EXPECT_EQ(run.Lines.filter(QString::fromLatin1(line)).size(), 1) << line << "\n" << output.toStdString();
}

} // namespace
