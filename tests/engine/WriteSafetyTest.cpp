// Values meant to break statements, failed groups, failed commits, a lost connection and a full
// disk: every row arrives unchanged or is counted as failed and kept in the bad-row file.
#include "EngineSupport.h"

#include "engine/ConvertSessionExecutor.h"
#include "engine/DBReader.h"
#include "engine/DBWriter.h"
#include "engine/SqlWriter.h"
#include "platform/AppConfig.h"
#include "platform/Paths.h"
#include "platform/data/Query.h"
#include "platform/data/Script.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetTableWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

//! One source row: the texts of A and B (NULL where null) and the date of D.
struct TRow {
    QString A;
    QString B;
    QDateTime D;
};

//! A table Id, A, B (Text 255), D (Date/Time) with the given rows, Id counting from 1.
QString MakeSource(const QString &name, const QList<TRow> &rows)
{
    const QString file = FreshFolder(name) + QStringLiteral("/source.mdb");
    TJetDatabase db(file, TJetFormat::Jet4);
    TJetTableDef def;
    def.Name = QStringLiteral("Rows");
    TJetColumn id;
    id.Name = QStringLiteral("Id");
    TJetColumn a;
    a.Name = QStringLiteral("A");
    a.Type = TJetColumnType::Text;
    a.Size = 255;
    TJetColumn b = a;
    b.Name = QStringLiteral("B");
    TJetColumn d;
    d.Name = QStringLiteral("D");
    d.Type = TJetColumnType::DateTime;
    def.Columns = {id, a, b, d};
    TJetTableWriter &writer = db.CreateTable(def);
    int64_t n = 0;
    for (const TRow &r : rows)
        writer.AddRow({++n, r.A.isNull() ? TJetValue{} : TJetValue{r.A}, r.B.isNull() ? TJetValue{} : TJetValue{r.B},
                       r.D.isValid() ? TJetValue{r.D} : TJetValue{}});
    writer.Finish();
    return file;
}

class WriteSafety : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitEngineProcess();
        oracle = ConnectOracle();
        ASSERT_TRUE(oracle->Connected());
    }

    //! The destination "A" and "B" VARCHAR2(40), "D" DATE; extra DDL after the columns.
    TWriteTable Dest(const QString &table, const QString &mode, const QString &extra = {})
    {
        Recreate(*oracle, table, QStringLiteral("\"Id\" NUMBER(10), \"A\" VARCHAR2(40), \"B\" VARCHAR2(40), \"D\" DATE") + extra);
        TWriteTable dest;
        dest.DBKind = QStringLiteral("Oracle");
        dest.Schema = QStringLiteral("FERRYTEST");
        dest.Table = table;
        dest.WriteMode = mode;
        dest.UpdateKey = QStringLiteral("Id");
        dest.Columns = {{QStringLiteral("Id"), TFieldType::ftInteger, QStringLiteral("NUMBER"), {}, {}},
                        {QStringLiteral("A"), TFieldType::ftString, QStringLiteral("VARCHAR2"), {}, {}},
                        {QStringLiteral("B"), TFieldType::ftString, QStringLiteral("VARCHAR2"), {}, {}},
                        {QStringLiteral("D"), TFieldType::ftDateTime, QStringLiteral("DATE"), OracleDateFormat(), {}}};
        return dest;
    }

    QList<QStringList> Stored(const QString &table)
    {
        return ReadRows(*oracle, QStringLiteral("select * from \"FERRYTEST\".\"%1\" order by \"Id\"").arg(table),
                        {TNorm::Exact, TNorm::Text, TNorm::Text, TNorm::Date});
    }

    std::unique_ptr<TConnection> oracle;
};

QString ReadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

const QDateTime kJan1900(QDate(1900, 1, 1), QTime(0, 0));
const QDateTime kDec1899(QDate(1899, 12, 31), QTime(0, 0));

//! Values chosen to break statements, the words and dates that used to become NULL, and, when
//! `failing` is set, row 5 too long for the destination and row 7 with a line break, also too
//! long: the array they are in fails and is sent again row by row.
QList<TRow> HostileRows(bool failing)
{
    QList<TRow> rows = {
        {QStringLiteral("x' || (select current_user) || '"), QStringLiteral("it'&s"), kJan1900},
        {QStringLiteral(":p_B_0"), QStringLiteral("'),(99,'injected"), kDec1899},
        {QStringLiteral("null"), QStringLiteral("(null)"), kJan1900},
        {QStringLiteral("NULL"), QString(), QDateTime()},
        {QStringLiteral("&x '&' \"q\""), QStringLiteral("-- not a comment"), QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7))},
        {QStringLiteral("five"), failing ? QStringLiteral("far too long for a column of forty characters") : QStringLiteral("five"), kJan1900},
        {QStringLiteral("six"), QStringLiteral("6"), kDec1899},
        {QStringLiteral("seven"), failing ? QStringLiteral("line\r\nbreak, \"quoted\" and much too long, surely") : QStringLiteral("7"), QDateTime()},
    };
    return rows;
}

QStringList Expected(int id, const TRow &r)
{
    return {QString::number(id), r.A, r.B, r.D.isValid() ? r.D.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString()};
}

TEST_F(WriteSafety, ValuesArriveAsTheyAreOnEveryPathAndNeverChangeTheStatement)
{
    struct Case {
        const char *Mode;
        bool Failing;
    };
    // Arrays that succeed, an array that fails and is sent again row by row, one row at a time.
    const Case cases[] = {{"Append", false}, {"Append", true}, {"Upsert", false}, {"Upsert", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Mode) + (c.Failing ? " with failing rows" : ""));
        const QList<TRow> rows = HostileRows(c.Failing);
        auto access = ConnectAccess(MakeSource(QStringLiteral("hostile"), rows));
        TUniDBReader named;
        named.TableName = QStringLiteral("Rows");
        QFile::remove(named.GetBadFileName());
        const TCopyRun run = CopyTable(*access, QStringLiteral("Rows"), *oracle, Dest(QStringLiteral("EN_HOSTILE"), QString::fromLatin1(c.Mode)));
        const QList<QStringList> stored = Stored(QStringLiteral("EN_HOSTILE"));
        QList<QStringList> expected;
        for (int i = 0; i < rows.size(); ++i)
            if (!c.Failing || (i + 1 != 6 && i + 1 != 8))
                expected.append(Expected(i + 1, rows[i]));
        EXPECT_EQ(stored, expected);
        EXPECT_EQ(run.ConvertedRows, expected.size());
        EXPECT_EQ(run.ErrorRows, rows.size() - expected.size());
        if (!c.Failing) {
            EXPECT_FALSE(run.BadFileExists);
            continue;
        }
        // Error lines name the source's rows; the bad-row file keeps them whole, one CSV form.
        const QString errors = run.Errors.join(QLatin1Char('\n'));
        EXPECT_TRUE(errors.contains(QStringLiteral("At: 6, ")) || errors.contains(QStringLiteral("at:  Row 6"))) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("At: 8, ")) || errors.contains(QStringLiteral("at:  Row 8"))) << errors.toStdString();
        ASSERT_TRUE(run.BadFileExists);
        EXPECT_EQ(ReadFile(run.BadFile), QStringLiteral("\"6\",\"five\",\"far too long for a column of forty characters\",\"1900-01-01 00:00:00\"\r\n"
                                                         "\"8\",\"seven\",\"line\r\nbreak, \"\"quoted\"\" and much too long, surely\",\"\"\r\n"));
    }
}

TEST_F(WriteSafety, ScriptLiteralsAreExactAndRunToTheSameContent)
{
    const QList<TRow> rows = HostileRows(false);
    auto access = ConnectAccess(MakeSource(QStringLiteral("hostile-script"), rows));
    const TWriteTable dest = Dest(QStringLiteral("EN_HOSTILE_SQL"), QStringLiteral("Append"));
    auto writer = std::make_unique<TSqlWriter>();
    writer->SetTableStruct(dest);
    writer->SetEncoding(QStringLiteral("UTF-8"));
    writer->SetFileName(FreshFolder(QStringLiteral("hostile-script-out")) + QStringLiteral("/rows.sql"));
    const QString scriptFile = writer->FileName;
    const TCopyRun run = CopyWith(*access, QStringLiteral("Rows"), std::move(writer));
    EXPECT_EQ(run.ErrorRows, 0) << run.ErrorText.toStdString();
    const QString text = ReadFile(scriptFile);
    EXPECT_TRUE(text.contains(QStringLiteral("values (2,':p_B_0','''),(99,''injected',"))) << text.toStdString();
    TScript script(oracle.get());
    script.SQL = text;
    script.Execute();
    QList<QStringList> expected;
    for (int i = 0; i < rows.size(); ++i)
        expected.append(Expected(i + 1, rows[i]));
    EXPECT_EQ(Stored(QStringLiteral("EN_HOSTILE_SQL")), expected);
}

TEST_F(WriteSafety, ARefusedCommitKeepsItsWholeWindowAndFailsTheItem)
{
    // The duplicate of B is found only at the commit: none of the rows since the last commit
    // is stored, all of them go to the bad-row file, and none counts as written.
    QList<TRow> rows;
    for (int i = 1; i <= 30; ++i)
        rows.append({QStringLiteral("a%1").arg(i), i == 20 ? QStringLiteral("b10") : QStringLiteral("b%1").arg(i), QDateTime()});
    auto access = ConnectAccess(MakeSource(QStringLiteral("deferred"), rows));
    const TWriteTable dest = Dest(QStringLiteral("EN_DEFERRED"), QStringLiteral("Upsert"), QStringLiteral(", unique (\"B\") deferrable initially deferred"));
    const TCopyRun run = CopyTable(*access, QStringLiteral("Rows"), *oracle, dest);
    EXPECT_EQ(CountRows(*oracle, QStringLiteral("\"FERRYTEST\".\"EN_DEFERRED\"")), 0);
    EXPECT_EQ(run.ConvertedRows, 0);
    EXPECT_EQ(run.ErrorRows, 30);
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("Convert Failed"))) << run.Lines.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(run.BadFileExists);
    EXPECT_EQ(ReadFile(run.BadFile).count(QStringLiteral("\r\n")), 30);
}

TEST_F(WriteSafety, ALostConnectionEndsTheRunWithOneErrorAndKeepsTheUnwrittenRows)
{
    QList<TRow> rows;
    for (int i = 1; i <= 3000; ++i)
        rows.append({QStringLiteral("a%1").arg(i), QStringLiteral("b"), QDateTime()});
    const QString file = MakeSource(QStringLiteral("lost"), rows);
    for (const char *mode : {"Append", "Upsert"}) {
        SCOPED_TRACE(mode);
        auto writerConnection = ConnectOracle();
        auto access = ConnectAccess(file);
        const TWriteTable dest = Dest(QStringLiteral("EN_LOST"), QString::fromLatin1(mode));
        TQuery pid(writerConnection.get());
        pid.SetSQL(QStringLiteral("select pg_backend_pid() from dual"));
        pid.Open();
        const QString backend = pid.Fields()[0].AsString();
        pid.Close();
        TCopyOptions options;
        bool killed = false;
        options.OnProgress = [&](TConvertSessionExecutor &, int converted) {
            if (converted >= 1000 && !killed) {
                killed = true;
                RunSql(*oracle, QStringLiteral("select pg_terminate_backend(%1) from dual").arg(backend));
            }
        };
        const TCopyRun run = CopyTable(*access, QStringLiteral("Rows"), *writerConnection, dest, options);
        ASSERT_TRUE(killed);
        const int stored = CountRows(*oracle, QStringLiteral("\"FERRYTEST\".\"EN_LOST\""));
        EXPECT_EQ(stored, run.ConvertedRows);
        EXPECT_LT(stored, 3000);
        const QString all = run.Lines.join(QLatin1Char('\n')) + run.Errors.join(QLatin1Char('\n'));
        EXPECT_EQ(all.count(QStringLiteral("connection to the database was lost")), 1) << all.toStdString();
        // The rows read but not committed are in the bad-row file; no row after them was tried.
        ASSERT_TRUE(run.BadFileExists);
        const int kept = int(ReadFile(run.BadFile).count(QStringLiteral("\r\n")));
        EXPECT_EQ(kept, run.ErrorRows);
        EXPECT_GT(kept, 0);
        EXPECT_LE(stored + kept, 2001);
    }
}

TEST_F(WriteSafety, AFullDiskKeepsTheBadRowFileWholeAndNamesTheRowsItCouldNotKeep)
{
    // Every third row is too long for B: 200 rows are stored, 100 refused, and the refused ones
    // do not all fit into the bad-row file.
    QList<TRow> rows;
    QList<int> refused;
    for (int i = 1; i <= 300; ++i) {
        rows.append({QStringLiteral("a%1").arg(i), i % 3 == 0 ? QString(250, QLatin1Char('x')) : QStringLiteral("b%1").arg(i), QDateTime()});
        if (i % 3 == 0)
            refused.append(i);
    }
    auto access = ConnectAccess(MakeSource(QStringLiteral("disk-full"), rows));
    const TWriteTable dest = Dest(QStringLiteral("EN_FULL"), QStringLiteral("Append"));
    // Files of the process may grow to 16 KB: the bad-row file of 100 rows of 250 characters
    // cannot.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 16 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    const TCopyRun run = CopyTable(*access, QStringLiteral("Rows"), *oracle, dest);
    setrlimit(RLIMIT_FSIZE, &saved);
    const QString all = run.Lines.join(QLatin1Char('\n')) + run.Errors.join(QLatin1Char('\n'));
    const std::string shown = all.toStdString();

    // The rows reported are the rows stored.
    EXPECT_EQ(CountRows(*oracle, QStringLiteral("\"FERRYTEST\".\"EN_FULL\"")), 200);
    EXPECT_EQ(run.ConvertedRows, 200);
    EXPECT_EQ(run.ErrorRows, 100);
    EXPECT_FALSE(all.contains(QStringLiteral("Please see the Bad File"))) << shown;

    // The file holds whole lines only, the first refused rows in order.
    const QString text = ReadFile(run.BadFile);
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n"))) << "a line cut off at the end";
    QList<int> kept;
    for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const int id = line.section(QLatin1Char(','), 0, 0).remove(QLatin1Char('"')).toInt();
        EXPECT_EQ(line, QStringLiteral("\"%1\",\"a%1\",\"%2\",\"\"").arg(id).arg(QString(250, QLatin1Char('x'))));
        kept.append(id);
    }
    ASSERT_GT(kept.size(), 0);
    ASSERT_LT(kept.size(), 100);

    // The message names the file once and every refused row it misses, by its number in the source.
    EXPECT_EQ(run.Errors.join(QLatin1Char('\n')).count(QStringLiteral("Cannot write the bad-row file \"") + run.BadFile + QStringLiteral("\": ")), 1) << shown;
    QStringList lost;
    for (int id : refused.mid(kept.size()))
        lost.append(QString::number(id));
    EXPECT_EQ(kept, refused.mid(0, kept.size()));
    EXPECT_TRUE(run.Message.endsWith(QStringLiteral(". %1 refused rows are neither stored nor kept, rows %2 of the source. The refused rows before them are in the bad-row file.")
                                         .arg(lost.size())
                                         .arg(lost.join(QStringLiteral(", ")))))
        << run.Message.toStdString();
}

TEST_F(WriteSafety, ManyRefusedRowsAreSummedUpInTheLogWhileTheBadRowFileKeepsEveryOne)
{
    QList<TRow> rows;
    for (int i = 1; i <= 60; ++i)
        rows.append({QStringLiteral("a%1").arg(i), QString(50, QLatin1Char('x')), QDateTime()});
    auto access = ConnectAccess(MakeSource(QStringLiteral("many-errors"), rows));
    TAppConfig::Instance().LoggedRowErrors = 5;
    // Upsert writes row by row: one error per refused row.
    const TCopyRun run = CopyTable(*access, QStringLiteral("Rows"), *oracle, Dest(QStringLiteral("EN_MANY"), QStringLiteral("Upsert")));
    TAppConfig::Instance().LoggedRowErrors = 100;
    EXPECT_EQ(run.ErrorRows, 60);
    ASSERT_EQ(run.Errors.size(), 7) << run.Errors.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(run.Errors[i].contains(QStringLiteral("a%1").arg(i + 1))) << run.Errors[i].toStdString();
    EXPECT_EQ(run.Errors[5], QStringLiteral("More than 5 row errors in this item: the further ones are not listed; the bad-row file keeps every refused row."));
    EXPECT_TRUE(run.Errors[6].endsWith(QStringLiteral("Please see the Bad File: ") + run.BadFile + QLatin1Char('.'))) << run.Errors[6].toStdString();
    EXPECT_EQ(ReadFile(run.BadFile).count(QStringLiteral("\r\n")), 60);
}

TEST_F(WriteSafety, TheBadRowFileStaysInItsFolderAndAForeignFileIsLeftAlone)
{
    TUniDBReader reader;
    reader.TableName = QStringLiteral("../../x/y");
    const QString path = reader.GetBadFileName();
    const QString folder = QDir::cleanPath(DocumentsSubFolder(QStringLiteral("Ferrymark")));
    EXPECT_EQ(QFileInfo(path).absolutePath(), folder) << path.toStdString();
    reader.TableName = QStringLiteral("..");
    EXPECT_EQ(QFileInfo(reader.GetBadFileName()).absolutePath(), folder);

    // A clean run does not remove a file of the bad-row file's name that it did not write.
    QList<TRow> rows = {{QStringLiteral("a"), QStringLiteral("b"), QDateTime()}};
    auto access = ConnectAccess(MakeSource(QStringLiteral("foreign"), rows));
    reader.TableName = QStringLiteral("Rows");
    QFile foreign(reader.GetBadFileName());
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly | QIODevice::Truncate));
    foreign.write("someone else's\n");
    foreign.close();
    TCopyOptions keep;
    keep.KeepBadFile = true;
    const TCopyRun run = CopyTable(*access, QStringLiteral("Rows"), *oracle, Dest(QStringLiteral("EN_FOREIGN"), QStringLiteral("Append")), keep);
    EXPECT_EQ(run.ErrorRows, 0);
    EXPECT_EQ(ReadFile(reader.GetBadFileName()), QStringLiteral("someone else's\n"));
    QFile::remove(reader.GetBadFileName());
}

} // namespace
