// The outputers and progress monitors of a run: what the log file, the window's progress view,
// the item grid and a terminal line show of the same session.
#include "MemorySession.h"

#include "engine/BatchOutputer.h"
#include "engine/ConvertSessionExecutor.h"
#include "engine/GridDataConverter.h"
#include "engine/ProgressMonitor.h"
#include "platform/TickCount.h"
#include "session/ConvertMiscOptions.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>

namespace {

const QStringList kNames{QStringLiteral("NAME"), QStringLiteral("N")};

//! A session of one item per row count, each with its own writer.
struct ThreeTables {
    explicit ThreeTables(const std::vector<int> &rowCounts)
    {
        auto sourceSet = std::make_unique<TMemorySourceSet>();
        auto destSet = std::make_unique<TMemoryDestSet>();
        for (size_t i = 0; i < rowCounts.size(); ++i) {
            const QString table = QStringLiteral("T%1").arg(i + 1);
            sourceSet->Items.push_back(std::make_unique<TMemorySourceItem>(
                std::make_unique<TMemoryReader>(table, kNames, NumberedRows(rowCounts[i]), dir.filePath(table + QStringLiteral("_bad.csv"))), table));
            writers.push_back(std::make_unique<TMemoryWriter>(kNames));
            destSet->Items.push_back(std::make_unique<TMemoryDestItem>(writers.back().get(), QStringLiteral("D%1").arg(i + 1)));
        }
        session = std::make_unique<TConvertSession>(TConvertTypeOptions::CreateByConvertType(QStringLiteral("TableSetToTableSet")), std::move(sourceSet),
                                                    std::move(destSet), std::make_unique<TMemoryItemMap>());
        executor.SetSession(session.get());
    }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<TMemoryWriter>> writers;
    std::unique_ptr<TConvertSession> session;
    TConvertSessionExecutor executor;
};

struct RecordingDisplay : TProgressDisplay {
    void ShowProgressView(const TProgressView &view) override
    {
        Last = view;
        ++Shown;
    }
    TProgressView Last;
    int Shown = 0;
};

struct RecordingBox : TOutputBox {
    void Clear() override { Lines.clear(); }
    void AppendLine(const QString &text) override { Lines.append(text); }
    QStringList Lines;
};

//! A grid of item rows: source names in column 0, status 1, rows 2, destination 3 (a list).
struct MemoryGrid : TBatchGrid {
    explicit MemoryGrid(QStringList sources) : Sources(std::move(sources)) {}
    int RowCount() const override { return int(Sources.size()); }
    QString CellText(int column, int row) const override
    {
        if (column == 0)
            return Sources[row];
        auto it = Cells.find({column, row});
        return it == Cells.end() ? QString() : it->second;
    }
    void SetCellText(int column, int row, const QString &text) override { Cells[{column, row}] = text; }
    TGridColumnKind ColumnKind(int column) const override { return column == 3 ? TGridColumnKind::List : TGridColumnKind::Text; }
    QStringList ColumnItems(int) const override { return Items; }
    void AddColumnItem(int, const QString &item) override { Items.append(item); }
    void SetCellIndex(int column, int row, int index) override { Cells[{column, row}] = QString::number(index); }
    void SetColourHandler(ColourHandler handler) override { Colour = std::move(handler); }

    QStringList Sources;
    QStringList Items{QStringLiteral("D2")};
    std::map<std::pair<int, int>, QString> Cells;
    ColourHandler Colour;
};

} // namespace

TEST(Outputers, ProgressStepGrowsWithTheTotalUpToTheCap)
{
    const std::vector<std::pair<int, int>> cases{{-1, 1}, {99, 1}, {250, 10}, {999, 10}, {1000, 100}, {9999, 100}, {10001, 101}, {50000, 500}, {500000, 1000}};
    for (const auto &[total, step] : cases)
        EXPECT_EQ(ProgressStepFor(total), step) << total;
}

TEST(Outputers, WindowMonitorShowsPercentOrAnOpenTotal)
{
    RecordingDisplay display;
    TGUIProgressMonitor monitor;
    monitor.Bind(&display);
    monitor.StartTick = TickCountMs();
    monitor.SetMax(200);
    monitor.SetStep(ProgressStepFor(200));
    monitor.SetProgress(15);
    EXPECT_TRUE(display.Last.ProgressText.isEmpty()) << "15 is not a multiple of the step 10";
    monitor.SetProgress(50);
    EXPECT_EQ(display.Last.PercentText, QStringLiteral("25 %"));
    EXPECT_EQ(display.Last.BarPosition, 50);
    EXPECT_TRUE(display.Last.ProgressText.startsWith(QStringLiteral("50 records / 200 records    Elapsed: 00:00:00    Remaining: ")));

    monitor.Reset();
    monitor.SetMax(-1);
    monitor.SetStep(ProgressStepFor(-1));
    monitor.SetProgress(7);
    EXPECT_TRUE(display.Last.PercentText.isEmpty());
    EXPECT_EQ(display.Last.ProgressText, QStringLiteral("7 records / > 7 records    Elapsed: 00:00:00    Remaining: 00:00:00"));
    EXPECT_EQ(display.Last.BarMaximum, 8) << "an unknown total keeps the bar one step ahead";
    monitor.SetDone(9);
    EXPECT_EQ(display.Last.BarMaximum, 9);
    EXPECT_EQ(display.Last.BarPosition, 9);
}

TEST(Outputers, WindowRunFillsTheOutputBoxTheViewAndTheItemGrid)
{
    ThreeTables run({4, 5, 3});
    run.writers[1]->FailValues = {QStringLiteral("r2"), QStringLiteral("r4"), QStringLiteral("r5")};
    RecordingDisplay display;
    RecordingBox box;
    TProgressConvertOutputer outputer;
    outputer.Bind(&display, &box);
    outputer.FileName = run.dir.filePath(QStringLiteral("window.log"));
    MemoryGrid grid({QStringLiteral("T1"), QStringLiteral("t2"), QStringLiteral("T3")});
    auto batch = std::make_unique<TGridBatchOutputer>(0, 1, 2, 3);
    batch->Bind(&grid);
    run.executor.SetOutputer(&outputer);
    run.executor.SetBatchOutputer(batch.get());
    ASSERT_TRUE(run.executor.Execute());

    // The second item: two rows written, three refused.
    const QString second = box.Lines.filter(QStringLiteral("2 records,    Elapsed: ")).value(0);
    EXPECT_TRUE(second.endsWith(QStringLiteral(".    From Table: T2,    To Table: DEST.    3 rows can not convert."))) << second.toStdString();
    EXPECT_EQ(box.Lines.mid(box.Lines.size() - 2), (QStringList{QStringLiteral("Failed (partly) tables:"), QStringLiteral("DB: mem, Table: T2")}));
    QFile log(outputer.FileName);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(QRegularExpression(QStringLiteral("(^|\n)\\[\\d{4}-"))), box.Lines.size())
        << "every line also goes to the log file";
    EXPECT_EQ(display.Last.ProgressText.left(24), QStringLiteral("3 records,    Elapsed: 0"));
    EXPECT_EQ(display.Last.PercentText, QStringLiteral("100 %"));

    // The grid: each row found by its name (t2 without regard to case), coloured by status.
    EXPECT_EQ(grid.CellText(1, 0), QStringLiteral("Success"));
    EXPECT_EQ(grid.CellText(1, 1), QStringLiteral("Partly"));
    EXPECT_EQ(grid.CellText(2, 1), QStringLiteral("2"));
    EXPECT_EQ(grid.Items, (QStringList{QStringLiteral("D2"), QStringLiteral("D1"), QStringLiteral("D3")}));
    EXPECT_EQ(grid.CellText(3, 0), QStringLiteral("1"));
    EXPECT_EQ(grid.CellText(3, 1), QStringLiteral("0"));
    ASSERT_TRUE(grid.Colour);
    EXPECT_EQ(grid.Colour(1, 1), TStatusColour::Purple);
    EXPECT_EQ(grid.Colour(1, 0), TStatusColour::Green);
    EXPECT_EQ(grid.Colour(2, 0), TStatusColour::Default);
    grid.SetCellText(1, 2, QStringLiteral("Failed"));
    EXPECT_EQ(grid.Colour(1, 2), TStatusColour::Red);
    grid.SetCellText(1, 2, QStringLiteral("Waiting"));
    EXPECT_EQ(grid.Colour(1, 2), TStatusColour::Olive);
    batch.reset();
    EXPECT_FALSE(grid.Colour) << "the colours go with the outputer";
    EXPECT_EQ(run.executor.FailedItems, 0);
    EXPECT_EQ(run.executor.RefusedRows, 3);
}

TEST(Outputers, ErrorLimitShowsTheMessageAndCountsTheItemAsFailed)
{
    ThreeTables run({20});
    run.session->MiscOptions->ErrorsToAllow = 2;
    run.writers[0]->FailValues = {QStringLiteral("r3"), QStringLiteral("r4"), QStringLiteral("r5"), QStringLiteral("r6")};
    RecordingDisplay display;
    TProgressConvertOutputer outputer;
    outputer.Bind(&display, nullptr);
    run.executor.SetOutputer(&outputer);
    run.executor.Execute();
    EXPECT_EQ(display.Last.MessageText, QStringLiteral("Error, please see log.    Maxinum error count (2) exceeded. "));
    EXPECT_EQ(run.executor.FailedItems, 1);
    EXPECT_EQ(run.executor.RefusedRows, 3);
}

TEST(Outputers, BatchProgressCountsItemsThatDidNotFail)
{
    ThreeTables run({2, 2, 2});
    static_cast<TMemoryItemMap *>(run.session->ItemMapOptions)->FailSelectAt = 1;
    RecordingDisplay display;
    TRecordingOutputer lines;
    TProgressBatchOutputer batch;
    batch.Bind(&display, QStringLiteral("tables"));
    run.executor.SetOutputer(&lines);
    run.executor.SetBatchOutputer(&batch);
    run.executor.Execute();
    EXPECT_EQ(batch.DoneCount, 2);
    EXPECT_EQ(batch.ItemTotal, 3);
    EXPECT_TRUE(display.Last.ProgressText.startsWith(QStringLiteral("2 tables / 3 tables    Elapsed: "))) << display.Last.ProgressText.toStdString();
    EXPECT_TRUE(display.Last.ProgressText.endsWith(QStringLiteral("    Total Records: 4")));
    EXPECT_EQ(run.executor.FailedItems, 1);
    EXPECT_TRUE(lines.Lines.contains(QStringLiteral("Item on index: 1")));
}

TEST(Outputers, LogFileLinesOfAnItemWithRefusedRows)
{
    ThreeTables run({6});
    run.writers[0]->FailValues = {QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r6")};
    TLogConvertOutputer outputer;
    outputer.FileName = run.dir.filePath(QStringLiteral("cmd.log"));
    run.executor.SetOutputer(&outputer);
    run.executor.Execute();
    QFile log(outputer.FileName);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Each entry starts with its time stamp; a row error's text runs over several lines.
    const QRegularExpression stamp(QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3}\\] "));
    QStringList lines;
    for (QString line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (stamp.match(line).hasMatch())
            lines.append(line.remove(stamp));
    const qsizetype finish = lines.indexOf(QRegularExpression(QStringLiteral("3 records    Elapsed: .*")));
    ASSERT_GE(finish, 2) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lines[finish].endsWith(QStringLiteral(".  3 rows can not convert.")));
    EXPECT_EQ(lines[finish - 2], QStringLiteral("From Table: T1"));
    EXPECT_EQ(lines[finish - 1], QStringLiteral("To Table: DEST"));
}

TEST(Outputers, TerminalLineShowsRowsRateAndTheTimeToGo)
{
    std::FILE *out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    TTerminalProgressMonitor monitor(out);
    monitor.ShowProgressText(QStringLiteral("From Table: Orders"));
    monitor.StartTick = TickCountMs() - 2000;
    monitor.SetMax(1000);
    monitor.SetStep(10);
    monitor.SetProgress(400);
    monitor.SetProgress(500); // within the redraw interval: not drawn
    monitor.SetDone(1000);
    std::rewind(out);
    char buffer[512] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, out);
    std::fclose(out);
    const QString text = QString::fromLocal8Bit(buffer, qsizetype(n));
    const QStringList draws = text.split(QLatin1Char('\r'), Qt::SkipEmptyParts);
    ASSERT_EQ(draws.size(), 2) << text.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^From Table: Orders: 400 / 1000 rows, (199|200) rows/s, ETA 00:00:0[23]$")).match(draws[0]).hasMatch())
        << draws[0].toStdString();
    EXPECT_TRUE(draws[1].startsWith(QStringLiteral("From Table: Orders: 1000 / 1000 rows, ")));
    EXPECT_TRUE(draws[1].endsWith(QLatin1Char('\n')));
}
