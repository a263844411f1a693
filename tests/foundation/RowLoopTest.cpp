// The session executor and the row loop, driven by in-memory readers and writers.
#include "MemorySession.h"

#include "engine/ConvertSessionExecutor.h"
#include "engine/GridDataConverter.h"
#include "platform/Log.h"
#include "session/ConvertMiscOptions.h"
#include "session/ConvertRowsSelectOptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QStringList kNames{QStringLiteral("NAME"), QStringLiteral("N")};

class RowLoop : public ::testing::Test {
protected:
    //! A session of `rowCounts.size()` items; each item gets its own writer unless shared.
    void Build(const std::vector<int> &rowCounts, const QString &convertType = QStringLiteral("TableSetToTableSet"), bool shared = false)
    {
        auto sourceSet = std::make_unique<TMemorySourceSet>();
        auto destSet = std::make_unique<TMemoryDestSet>();
        auto itemMap = std::make_unique<TMemoryItemMap>();
        itemMap->Shared = shared;
        for (size_t i = 0; i < rowCounts.size(); ++i) {
            const QString table = QStringLiteral("T%1").arg(i + 1);
            auto reader = std::make_unique<TMemoryReader>(table, kNames, NumberedRows(rowCounts[i]), dir.filePath(table.toLower() + QStringLiteral("_bad.csv")));
            readers.push_back(reader.get());
            sourceSet->Items.push_back(std::make_unique<TMemorySourceItem>(std::move(reader), table));
            if (!shared || i == 0) {
                writers.push_back(std::make_unique<TMemoryWriter>(kNames));
                destSet->Items.push_back(std::make_unique<TMemoryDestItem>(writers.back().get(), QStringLiteral("D%1").arg(i + 1)));
            }
        }
        sources = sourceSet.get();
        dests = destSet.get();
        map = itemMap.get();
        session = std::make_unique<TConvertSession>(TConvertTypeOptions::CreateByConvertType(convertType), std::move(sourceSet), std::move(destSet), std::move(itemMap));
        executor.SetSession(session.get());
        executor.SetOutputer(&outputer);
    }

    bool Run() { return executor.Execute(); }

    QTemporaryDir dir;
    std::unique_ptr<TConvertSession> session;
    TMemorySourceSet *sources = nullptr;
    TMemoryDestSet *dests = nullptr;
    TMemoryItemMap *map = nullptr;
    std::vector<TMemoryReader *> readers;
    std::vector<std::unique_ptr<TMemoryWriter>> writers;
    TRecordingOutputer outputer;
    TConvertSessionExecutor executor;
};

QSet<QString> FailValues(int from, int to)
{
    QSet<QString> values;
    for (int i = from; i <= to; ++i)
        values.insert(QStringLiteral("r%1").arg(i));
    return values;
}

} // namespace

TEST_F(RowLoop, OneItemReportsItsLinesAndNoSummary)
{
    Build({3}, QStringLiteral("TableToTable"));
    outputer.FileName = dir.filePath(QStringLiteral("run.log"));
    ASSERT_TRUE(Run());
    EXPECT_EQ(writers[0]->Rows.size(), 3);
    EXPECT_EQ(writers[0]->Rows[2], (QStringList{QStringLiteral("r3"), QStringLiteral("3")}));
    ASSERT_EQ(outputer.Lines.size(), 7) << outputer.Lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(outputer.Lines[0], QStringLiteral("Start Convert"));
    EXPECT_EQ(outputer.Lines[1], QStringLiteral("From Table: T1"));
    EXPECT_EQ(outputer.Lines[2], QStringLiteral("To Table: DEST"));
    EXPECT_TRUE(outputer.Lines[3].startsWith(QStringLiteral("3 records    Elapsed: 00:00:")));
    // The item's check: a destination that is no database table is not read back, and says so.
    EXPECT_EQ(outputer.Lines[4], QStringLiteral("Rows read 3, written 3, refused 0. Not verified: the destination is not a database table"));
    EXPECT_EQ(outputer.Lines[5], QStringLiteral("Total Convert Records: 3"));
    EXPECT_EQ(outputer.Lines[6], QStringLiteral("End Convert"));
    EXPECT_EQ(readers[0]->CloseCount, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("t1_bad.csv")))) << "a clean run leaves no bad-row file";

    QFile log(outputer.FileName);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(QLatin1Char('\n')), 7);
}

TEST_F(RowLoop, ErrorLimitStopsAfterTheFirstErrorOverIt)
{
    Build({100}, QStringLiteral("TableToTable"));
    session->MiscOptions->ErrorsToAllow = 50;
    writers[0]->FailValues = FailValues(10, 100);
    Run();
    TConvertStatus &status = *executor.Converter->Status;
    EXPECT_EQ(status.ErrorRows, 51);
    EXPECT_EQ(writers[0]->WriteCount, 9 + 51);
    EXPECT_EQ(writers[0]->Rows.size(), 9);
    EXPECT_EQ(status.Message, QStringLiteral("Maxinum error count (50) exceeded. "));
    EXPECT_TRUE(outputer.Lines.contains(status.Message));
    const QString notice = QStringLiteral("Please see the Bad File: ") + dir.filePath(QStringLiteral("t1_bad.csv")) + QLatin1Char('.');
    EXPECT_EQ(outputer.Lines.filter(notice).size(), 1);
    EXPECT_TRUE(outputer.Lines.contains(QStringLiteral("On record index 61, ") + notice));
    QFile bad(dir.filePath(QStringLiteral("t1_bad.csv")));
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    EXPECT_EQ(bad.readAll().count('\n'), 51);
}

TEST_F(RowLoop, NoErrorLimitRunsToTheEnd)
{
    Build({100}, QStringLiteral("TableToTable"));
    session->MiscOptions->ErrorsToAllow = 0;
    writers[0]->FailValues = FailValues(1, 80);
    Run();
    EXPECT_EQ(writers[0]->WriteCount, 100);
    EXPECT_EQ(executor.Converter->Status->ErrorRows, 80);
    EXPECT_EQ(executor.Converter->Status->ConvertedRows, 20);
}

TEST_F(RowLoop, PartWindowConvertsTheRowsAfterTheSkippedOnes)
{
    Build({100}, QStringLiteral("TableToTable"));
    session->RowsSelectOptions->LoadRowsType = QStringLiteral("PART");
    session->RowsSelectOptions->SkipRows = 10;
    session->RowsSelectOptions->LoadRows = 5;
    Run();
    ASSERT_EQ(writers[0]->Rows.size(), 5);
    EXPECT_EQ(writers[0]->Rows.first().first(), QStringLiteral("r11"));
    EXPECT_EQ(writers[0]->Rows.last().first(), QStringLiteral("r15"));
    EXPECT_EQ(executor.Converter->Status->ConvertedRows, 5);
    EXPECT_FALSE(outputer.Lines.contains(QStringLiteral("Convert Failed")));
}

TEST_F(RowLoop, RowSelectionEdges)
{
    struct Case {
        const char *type;
        int skip, load, rows;
        bool fails;
        int written;
    } cases[] = {
        {"Part", 100, 5, 100, true, 0},   // skip equal to the total
        {"Part", 150, 5, 100, true, 0},   // skip beyond it
        {"Part", 0, 0, 10, false, 0},     // an empty window reads nothing
        {"All", 10, 0, 20, false, 20},    // the window is off: every row
        {"part", 95, 10, 100, false, 5},  // the window is cut by the end of the source
    };
    for (const auto &c : cases) {
        outputer.Lines.clear();
        readers.clear();
        writers.clear();
        Build({c.rows}, QStringLiteral("TableToTable"));
        session->RowsSelectOptions->LoadRowsType = QString::fromUtf8(c.type);
        session->RowsSelectOptions->SkipRows = c.skip;
        session->RowsSelectOptions->LoadRows = c.load;
        Run();
        EXPECT_EQ(writers[0]->Rows.size(), c.written) << c.type << " skip " << c.skip;
        EXPECT_EQ(outputer.Lines.contains(QStringLiteral("Convert Failed")), c.fails) << c.type << " skip " << c.skip;
        if (c.fails) {
            EXPECT_TRUE(outputer.Lines.contains(QStringLiteral("Error: Skip rows (%1) >= Total rows (%2)").arg(c.skip).arg(c.rows)));
        }
    }
}

TEST_F(RowLoop, StopDuringTheThirdOfFiveItems)
{
    Build({10, 10, 10, 10, 10});
    // Stop arrives from the window while row 4 of the third item is written.
    writers[2]->FailSetValue = QStringLiteral("r4");
    executor.Converter->Status->OnError = nullptr;
    struct StopOnError : TRecordingOutputer {
        TConvertSessionExecutor *executor = nullptr;
        void OutputError() override
        {
            TRecordingOutputer::OutputError();
            executor->Stop();
        }
    } stopper;
    stopper.executor = &executor;
    executor.SetOutputer(&stopper);
    Run();
    EXPECT_EQ(writers[0]->Rows.size(), 10);
    EXPECT_EQ(writers[1]->Rows.size(), 10);
    EXPECT_EQ(writers[2]->Rows.size(), 3);
    EXPECT_EQ(readers[3]->OpenCount, 0) << "no fourth item starts";
    EXPECT_TRUE(stopper.Lines.contains(QStringLiteral("Stopped")));
    EXPECT_TRUE(stopper.Lines.contains(QStringLiteral("Converted 3 tables")));
    EXPECT_TRUE(stopper.Lines.contains(QStringLiteral("Succeeded 2 tables")));
    EXPECT_TRUE(stopper.Lines.contains(QStringLiteral("Failed (partly) 1 tables")));
    EXPECT_TRUE(stopper.Lines.contains(QStringLiteral("DB: mem, Table: T3")));
    EXPECT_FALSE(executor.Stopped) << "reset when the item loop ends";
}

TEST_F(RowLoop, ManyToOneOpensAndClosesTheSharedWriterOnce)
{
    Build({4, 5, 6}, QStringLiteral("TableSetToTable"), true);
    Run();
    ASSERT_EQ(writers.size(), 1u);
    EXPECT_EQ(writers[0]->BeforeWorkCount, 1);
    EXPECT_EQ(writers[0]->AfterWorkCount, 1);
    EXPECT_EQ(dests->Items[0]->PrepareCount, 1);
    EXPECT_EQ(writers[0]->Rows.size(), 15);
    EXPECT_EQ(executor.TotalConverted, 15);
}

TEST_F(RowLoop, FailuresAreContainedPerItem)
{
    Build({2, 2, 2});
    map->FailSelectAt = 1;
    readers[2]->FailReadAtRow = 2;
    EXPECT_TRUE(Run());
    const QStringList &lines = outputer.Lines;
    const qsizetype failed = lines.indexOf(QStringLiteral("Convert Failed"));
    ASSERT_GE(failed, 0);
    EXPECT_EQ(lines[failed + 1], QStringLiteral("ConvertSessionExecutor.Convert ConvertSession.ConfigOne(1) Exception"));
    EXPECT_EQ(lines[failed + 2], QStringLiteral("item 1 cannot be configured"));
    EXPECT_EQ(writers[2]->Rows.size(), 1) << "the third item runs after the second failed";
    EXPECT_TRUE(lines.contains(QStringLiteral("Failed (partly) 2 tables")));
    const qsizetype list = lines.indexOf(QStringLiteral("Failed (partly) tables:"));
    ASSERT_GE(list, 0);
    EXPECT_EQ(lines[list + 1], QStringLiteral("Item on index: 1"));
    EXPECT_EQ(lines[list + 2], QStringLiteral("DB: mem, Table: T3"));
}

TEST_F(RowLoop, StructureOnlyItemsRunNoConverter)
{
    Build({5, 5});
    dests->Items[0]->writesRows_ = false;
    dests->Items[1]->writesRows_ = false;
    int selected = 0;
    map->OnSelect = [&](int) { ++selected; };
    Run();
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(readers[0]->OpenCount + readers[1]->OpenCount, 0);
    EXPECT_EQ(writers[0]->BeforeWorkCount + writers[1]->BeforeWorkCount, 0);
    EXPECT_TRUE(outputer.Lines.contains(QStringLiteral("Total Convert Records: 0")));
}

TEST_F(RowLoop, AtMostFiveRowErrorsReachTheLog)
{
    Build({30}, QStringLiteral("TableToTable"));
    writers[0]->FailValues = FailValues(1, 30);
    TMemoryLogAppender errors;
    errors.SetErrorLevel();
    TLog::GetLogger().AddAppender(&errors);
    Run();
    TLog::GetLogger().RemoveAppender(&errors);
    EXPECT_EQ(errors.Lines.filter(QStringLiteral("row refused")).size(), 5);
    EXPECT_EQ(executor.Converter->Status->ErrorRows, 30);
}

TEST_F(RowLoop, FailedRowsGoToTheBadRowFileAsQuotedCsv)
{
    auto rows = NumberedRows(3);
    rows[1] = {QStringLiteral("say \"hi\"\r\nthere"), QStringLiteral("2")};
    Build({0}, QStringLiteral("TableToTable"));
    // Replace the reader's rows with ones holding a quote and a line break.
    auto reader = std::make_unique<TMemoryReader>(QStringLiteral("T1"), kNames, rows, dir.filePath(QStringLiteral("t1_bad.csv")));
    sources->Items[0]->Reader = std::move(reader);
    writers[0]->FailValues = {rows[1][0]};
    Run();
    QFile bad(dir.filePath(QStringLiteral("t1_bad.csv")));
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    // The value stays whole, its line break included, so that the row can be loaded again.
    EXPECT_EQ(bad.readAll(), QByteArray("\xEF\xBB\xBF\"say \"\"hi\"\"\r\nthere\",\"2\"\r\n"));
    EXPECT_EQ(writers[0]->Rows.size(), 2);
}

TEST_F(RowLoop, ReadErrorsCountAsFailedRows)
{
    Build({5}, QStringLiteral("TableToTable"));
    readers[0]->FailReadAtRow = 3;
    Run();
    EXPECT_EQ(writers[0]->Rows.size(), 4);
    EXPECT_EQ(executor.Converter->Status->ErrorRows, 1);
    EXPECT_TRUE(executor.Converter->Status->ErrorText.startsWith(QStringLiteral("Read Data Error, at:  Row 3\r\n")));
}
