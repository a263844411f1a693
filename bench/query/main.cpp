// Runs an Access join with GROUP BY through the query engine and prints its time beside the
// time mdb-export takes to read the two tables alone.
//
//   bench-query [--rows N]   N rows in the large table (default 1,000,000; the small one has
//                            10,000); the last lines are "ratio: X" (mdb-export time / query
//                            time) and "peak-rss-mb: Y" (the query's process)
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetTableDescription.h"
#include "platform/jet/JetTableWriter.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr qint64 kSmallRows = 10000;

const char *const kQuery =
    "SELECT s.[Key], s.Label, Count(*) AS Orders, Sum(b.Amount) AS Total "
    "FROM Big AS b INNER JOIN Small AS s ON b.[Key] = s.[Key] GROUP BY s.[Key], s.Label";

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void MakeFile(const QString &file, qint64 rows)
{
    TJetDatabase db(file, TJetFormat::Jet4);
    {
        const TJetTableDef def = jet::description::ParseTableDescription(
            QStringLiteral("Big"), QStringLiteral("Id:long:pk,Key:long,Amount:currency,Name:text(20)"));
        TJetTableWriter &big = db.CreateTable(def);
        for (qint64 i = 1; i <= rows; ++i)
            big.AddRow({int64_t(i), int64_t((i * 7919) % kSmallRows + 1), TJetCurrency{(i * 104729) % 100000000},
                        QStringLiteral("row %1").arg(i)});
        big.Finish();
    }
    const TJetTableDef def = jet::description::ParseTableDescription(QStringLiteral("Small"), QStringLiteral("Key:long:pk,Label:text(30)"));
    TJetTableWriter &small = db.CreateTable(def);
    for (qint64 i = 1; i <= kSmallRows; ++i)
        small.AddRow({int64_t(i), QStringLiteral("group %1").arg(i)});
    small.Finish();
    db.Close();
}

//! The query in this process: prints its rows, seconds and peak memory for the parent.
int RunQuery(const QString &file)
{
    const auto start = Clock::now();
    TConnection connection;
    connection.ProviderName = QStringLiteral("Access");
    connection.Database = file;
    connection.Connect();
    TQuery query(&connection);
    query.SetSQL(QString::fromLatin1(kQuery));
    query.Open();
    qint64 rows = 0;
    qint64 characters = 0;
    for (; !query.Eof(); query.Next()) {
        for (int i = 0; i < query.FieldCount(); ++i)
            characters += query.Fields()[i].AsString().size();
        ++rows;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%lld %.3f %.1f %lld\n", static_cast<long long>(rows), Seconds(start), usage.ru_maxrss / 1024.0,
                static_cast<long long>(characters));
    return 0;
}

double Export(const QString &file, const QString &table)
{
    const auto start = Clock::now();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("mdb-export"), {file, table});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        throw Error(QStringLiteral("mdb-export failed on %1 %2").arg(file, table));
    return Seconds(start);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 2 && args[0] == QLatin1String("--query-only"))
            return RunQuery(args[1]);
        qint64 rows = 1000000;
        if (args.size() == 2 && args[0] == QLatin1String("--rows"))
            rows = args[1].toLongLong();
        else if (!args.isEmpty())
            throw Error(QStringLiteral("Usage: bench-query [--rows N]"));
        QTemporaryDir temp;
        const QString file = temp.filePath(QStringLiteral("bench-query.mdb"));
        MakeFile(file, rows);
        std::printf("query: %s\n", kQuery);
        std::printf("tables: Big %lld rows, Small %lld rows\n", static_cast<long long>(rows), static_cast<long long>(kSmallRows));
        const double exportTime = Export(file, QStringLiteral("Big")) + Export(file, QStringLiteral("Small"));
        // The query runs in a process of its own so that its peak memory is its own.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--query-only"), file});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            throw Error(QStringLiteral("the query failed: ") + QString::fromLocal8Bit(child.readAllStandardError()));
        const QStringList result = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        if (result.size() != 4)
            throw Error(QStringLiteral("unexpected output of the query run"));
        const double queryTime = result[1].toDouble();
        std::printf("result rows: %s\n", result[0].toLatin1().constData());
        std::printf("query: %.2f s\n", queryTime);
        std::printf("mdb-export of both tables: %.2f s\n", exportTime);
        std::printf("ratio: %.2f\n", exportTime / queryTime);
        std::printf("peak-rss-mb: %.0f\n", result[2].toDouble());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
