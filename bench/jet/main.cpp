// jet_bench [ROWS] [FILE] [--all-columns]
// Writes the sample table with ROWS rows (default 1,000,000) and 12 of its columns (every column
// with --all-columns, which adds long Memo and OLE values) and prints the time taken, the file
// size and the process's peak memory. Writing streams: the peak must not grow with ROWS beyond
// the index key runs, which are bounded too.

#include "platform/Error.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetSampleTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool allColumns = args.removeAll(QStringLiteral("--all-columns")) > 0;
    const int64_t rows = args.size() > 0 ? args.at(0).toLongLong() : 1000000;
    const QString file = args.size() > 1 ? args.at(1) : QDir::temp().filePath(QStringLiteral("jet_bench.mdb"));

    namespace s = jet::sample;
    std::vector<int> columns;
    if (!allColumns)
        columns = {s::Id, s::Flag, s::Short, s::Long, s::Money, s::Real, s::Float, s::When, s::Name, s::Note, s::Guid, s::Amount};

    const auto start = std::chrono::steady_clock::now();
    try {
        TJetDatabase db(file, TJetDatabase::FormatForPath(file));
        s::WriteSampleTable(db, QStringLiteral("Bench"), rows, columns);
        db.Close();
    } catch (const Error &e) {
        std::fprintf(stderr, "jet_bench: %s\n", e.what());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("rows: %lld, columns: %d\n", static_cast<long long>(rows), columns.empty() ? int(s::ColumnCount) : int(columns.size()));
    std::printf("file: %s (%.1f MB)\n", qPrintable(file), double(QFileInfo(file).size()) / (1 << 20));
    std::printf("time: %.2f s (%.0f rows/s)\n", seconds, double(rows) / seconds);
    std::printf("peak memory: %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
