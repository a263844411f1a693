// Time of the session-file work that grows with a value: a name of megabytes cut to the
// destination's limit, escaped and read back, a table map of many entries written and read, and
// the lookups a Tables To Tables run makes per item (the item's place in the map, its place among
// the chosen tables).
// Each size is measured, then twice that size: the second time should be about twice the first.
// Usage: bench-session [megabytes of the name] [entries of the table map]

#include "db/DBObjectFactory.h"
#include "db/TableCreator.h"
#include "db/oracle/OracleDBClassInit.h"
#include "platform/IniFile.h"
#include "session/ItemMapDestColumnOptions.h"
#include "session/ItemMapOptions.h"
#include "session/DBToDBSessionObjectFactory.h"
#include "session/ItemMapOptions.h"
#include "session/OptionText.h"
#include "session/SourceItemsOptions.h"
#include "session/SourceSetChoiceOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

double Seconds(const std::function<void()> &run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(const char *what, qsizetype size, double seconds)
{
    std::printf("%-34s %10lld %9.3f s\n", what, static_cast<long long>(size), seconds);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 2;
    const int entries = argc > 2 ? std::atoi(argv[2]) : 200000;
    RegisterOracleDBClasses();
    QTemporaryDir folder;
    const QString file = folder.path() + QStringLiteral("/bench.ula");
    const std::unique_ptr<TTableCreator> creator = TDBObjectFactory::CreateTableCreator(QStringLiteral("Oracle"));

    for (int scale = 1; scale <= 2; ++scale) {
        const QString name = QString(qsizetype(megabytes) * 1024 * 1024 * scale, QChar(0x00E9)) + QStringLiteral(";|=");
        QString fitted;
        Report("cut a name to the limit (chars)", name.size(), Seconds([&] { fitted = creator->FitName(name, creator->GetMaxTableNameLength()); }));
        QString back;
        Report("escape and read back a name", name.size(), Seconds([&] { back = UnescapeMapPiece(EscapeMapPiece(name)); }));
        if (back != name || fitted.toUtf8().size() > creator->GetMaxTableNameLength())
            std::printf("wrong result\n");
    }
    for (int scale = 1; scale <= 2; ++scale) {
        const int count = entries * scale;
        std::vector<TItemMapItem> items;
        items.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            items.push_back({i % 2 == 0, QStringLiteral("Table;%1").arg(i), QStringLiteral("To Be Created")});
        TTableItemMapDestColumnOptions map;
        map.Items = &items;
        QFile::remove(file);
        Report("write a table map (entries)", count, Seconds([&] { map.SaveToFile(file, QStringLiteral("Load")); }));
        std::vector<TItemMapItem> read;
        map.Items = &read;
        Report("read a table map (entries)", count, Seconds([&] { map.LoadFromFile(file, QStringLiteral("Load")); }));
        TSourceItemsOptions chosen;
        Report("read the chosen tables (entries)", count, Seconds([&] { chosen.LoadFromFile(file, QStringLiteral("Load")); }));
        if (read.size() != items.size() || chosen.Items.size() != count / 2)
            std::printf("wrong result\n");
    }
    RegisterSessionClasses();
    TDBToDBSessionObjectFactory factory;
    for (int scale = 1; scale <= 2; ++scale) {
        const int count = entries * scale;
        TNToNItemMapOptions map(factory, QStringLiteral("TableSet"), QStringLiteral("TableSet"));
        TSchemaChoiceOptions choice;
        for (int i = 0; i < count; ++i) {
            map.Items.push_back({i % 2 == 0, QStringLiteral("Table %1").arg(i), QStringLiteral("To Be Created")});
            if (i % 2 == 0)
                choice.ItemsOptions->Items << QStringLiteral("Table %1").arg(i);
        }
        qint64 sum = 0;
        Report("find the items of a run (items)", count / 2, Seconds([&] {
                   for (int i = 0, n = map.GetItemCount(); i < n; ++i)
                       sum += choice.IndexOfItem(map.Items[size_t(map.GetOriginIndex(i))].Source);
               }));
        if (sum != qint64(count / 2) * (count / 2 - 1) / 2)
            std::printf("wrong result\n");
    }
    return 0;
}
