// Runs the value parsers over a million generated values each and prints values per second.
// Usage: bench-parse [count]

#include "parsing/NumberFormatParser.h"
#include "parsing/OracleDateFormatParser.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct TSample {
    QString Text;
    QString Format;
};

std::vector<TSample> DateSamples(int count)
{
    const TSample layouts[] = {
        {QStringLiteral("2024-01-%1 10:11:12"), QStringLiteral("YYYY-MM-DD HH24:MI:SS")},
        {QStringLiteral("2024-01-%1 10:11:12.1234567"), QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF7")},
        {QStringLiteral("01/%1/2024"), QStringLiteral("MM/DD/YYYY")},
        {QStringLiteral("%1 Jan 2024"), QStringLiteral("DD MON YYYY")},
        {QStringLiteral("453%1"), QStringLiteral("EXCEL DATE")},
        {QStringLiteral("2024-01-%1T10:11:12.123Z"), QStringLiteral("detect per record")},
    };
    std::vector<TSample> samples;
    samples.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const TSample &layout = layouts[i % std::size(layouts)];
        samples.push_back({layout.Text.arg(10 + i % 19), layout.Format});
    }
    return samples;
}

std::vector<QString> NumberSamples(int count)
{
    const QString texts[] = {QStringLiteral("12345"), QStringLiteral("1,234.56"), QStringLiteral("1.234,56"),
                             QStringLiteral("-17.5"), QStringLiteral("yes"),      QStringLiteral("$12.50"),
                             QStringLiteral("1E5"),   QStringLiteral("NumberLong(42)")};
    std::vector<QString> samples;
    samples.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        samples.push_back(texts[i % std::size(texts)]);
    return samples;
}

void Measure(const char *what, int count, const std::function<void()> &run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-20s %10d values %8.3f s %12.0f values/s\n", what, count, seconds, count / seconds);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000000;
    const std::vector<TSample> dates = DateSamples(count);
    const std::vector<QString> numbers = NumberSamples(count);
    TOracleDateFormatParser parser;
    const TNumberFormatParser numberParser;
    size_t sink = 0;

    Measure("date detection", count, [&] {
        for (const TSample &sample : dates)
            sink += parser.Detect(sample.Text).size();
    });
    Measure("date conversion", count, [&] {
        for (const TSample &sample : dates)
            sink += parser.ConvertValue(sample.Text, sample.Format).size();
    });
    Measure("number conversion", count, [&] {
        for (const QString &text : numbers)
            sink += numberParser.Convert(text, numberParser.DetectFormat(text), TNumberTarget::SQL).size();
    });
    return sink == 0 ? 1 : 0;
}
