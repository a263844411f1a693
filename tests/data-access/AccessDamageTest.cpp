// Damaged copies of an Access file made by our writer, read in a child process with a time and
// a memory limit: each read ends in time with a clear error or with every row of the table, and
// none takes the reading process down.
#include "TestSupport.h"

#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetSampleTable.h"

#include <QDir>
#include <QFile>
#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every page position below is computed as page * kPage, so the generated file is read in
// 4096-byte pages.
constexpr int kPage = 4096;
// The sample table is written with this many rows, and an undamaged read must count exactly this
// many.
constexpr int kRows = 60;
// Jet 4 places in a page: the row count of a data page and its row offsets, the row count,
// column count and usage map pointer of a table definition.
constexpr int kDataRowCount = 12;
constexpr int kDefinitionRows = 16;
constexpr int kDefinitionColumns = 45;
constexpr int kDefinitionUsageMap = 55;

// Reads four bytes at at as a little-endian number, so bytes 01 02 00 00 give 0x201 = 513. The
// caller must keep at + 3 inside b.
quint32 Get32(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24;
}

// Writes v back little-endian as the inverse of Get32 and leaves the other bytes as they were.
void Put32(QByteArray &b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

//! Where things are in the generated file.
struct TLayout {
    qsizetype Definition = 0;        // the Sample table's definition page (its owner id)
    std::vector<qsizetype> Data;     // its data pages
    std::vector<qsizetype> Catalogue; // data pages of the catalogue (owner page 2)
    std::vector<qsizetype> LongValues;
    qsizetype UsageMap = 0; // byte offset of the Sample table's usage map record
};

// Pages whose first byte is 0x01 are grouped by the owner id at offset 4, except those tagged
// "LVAL" there, which are listed as long value pages. Page 0, the header, is skipped.
TLayout LayoutOf(const QByteArray &file)
{
    TLayout layout;
    std::map<quint32, std::vector<qsizetype>> owners;
    // The page count rounds down, so a partial page at the end of the file is ignored.
    for (qsizetype page = 1; page < file.size() / kPage; ++page) {
        const qsizetype at = page * kPage;
        if (file[at] != 0x01)
            continue;
        if (file.mid(at + 4, 4) == "LVAL")
            layout.LongValues.push_back(page);
        else
            owners[Get32(file, at + 4)].push_back(page);
    }
    // The owner other than 2 with the most pages is taken as the Sample table. On a tie, the lower
    // owner id wins, because the map is ascending and the comparison is strict.
    size_t most = 0;
    for (const auto &[owner, pages] : owners)
        if (owner != 2 && pages.size() > most) {
            most = pages.size();
            layout.Definition = owner;
            layout.Data = pages;
        }
    // If owner 2 has no pages, this inserts an empty list, which the test then rejects.
    layout.Catalogue = owners[2];
    const quint32 map = Get32(file, layout.Definition * kPage + kDefinitionUsageMap);
    const qsizetype mapPage = map >> 8;
    const int mapRow = map & 0xff;
    // The usage map pointer holds a page in its upper 24 bits and a row in its low byte. For
    // example, 0x0501 is page 5, row 1, whose offset is read at 5 * 4096 + 16 and masked to 13
    // bits.
    layout.UsageMap = mapPage * kPage + (Get32(file, mapPage * kPage + 14 + 2 * mapRow) & 0x1fff);
    return layout;
}

// A named edit that is applied in place to a fresh copy of the file, using the layout found in the
// undamaged file.
struct TDamage {
    const char *What;
    std::function<void(QByteArray &, const TLayout &)> Apply;
};

// Edits that use Catalogue, LongValues or Data call front() or loop over them. The test asserts
// that the first two are non-empty, and that the Definition owner, and with it Data, was found.
const TDamage kDamages[] = {
    {"cut to its header", [](QByteArray &f, const TLayout &) { f.truncate(kPage); }},
    {"cut to three pages", [](QByteArray &f, const TLayout &) { f.truncate(3 * kPage); }},
    {"cut in half", [](QByteArray &f, const TLayout &) { f.truncate(f.size() / 2 / kPage * kPage); }},
    {"cut by a page", [](QByteArray &f, const TLayout &) { f.chop(kPage); }},
    {"cut inside its last page", [](QByteArray &f, const TLayout &) { f.chop(1000); }},
    {"header signature", [](QByteArray &f, const TLayout &) { f.replace(4, 8, "Broken!!"); }},
    {"header version", [](QByteArray &f, const TLayout &) { f[0x14] = char(0x7f); }},
    {"catalogue row count", [](QByteArray &f, const TLayout &) { Put32(f, 2 * kPage + kDefinitionRows, 0xffffffffu); }},
    {"catalogue column count", [](QByteArray &f, const TLayout &) { f[2 * kPage + kDefinitionColumns] = char(0xff); }},
    {"catalogue page row count", [](QByteArray &f, const TLayout &l) { f[l.Catalogue.front() * kPage + kDataRowCount] = char(0x7f); }},
    {"catalogue page rows", [](QByteArray &f, const TLayout &l) {
         // Overwrites 600 bytes from offset 2000 in the first catalogue page with a pattern that
         // changes with each byte.
         for (int i = 0; i < 600; ++i)
             f[l.Catalogue.front() * kPage + 2000 + i] = char(0xA5 ^ i);
     }},
    {"table row count", [](QByteArray &f, const TLayout &l) { Put32(f, l.Definition * kPage + kDefinitionRows, kRows + 5); }},
    {"table column count", [](QByteArray &f, const TLayout &l) { f[l.Definition * kPage + kDefinitionColumns] = char(0xff); }},
    {"table column descriptions", [](QByteArray &f, const TLayout &l) {
         // Sets every seventh byte to 0xff across 400 bytes, starting at offset 75 of the
         // definition page.
         for (int i = 0; i < 25 * 16; i += 7)
             f[l.Definition * kPage + 63 + 12 + i] = char(0xff);
     }},
    {"table usage map pointer", [](QByteArray &f, const TLayout &l) { Put32(f, l.Definition * kPage + kDefinitionUsageMap, 0xffffff01u); }},
    {"table usage map pointer to nothing", [](QByteArray &f, const TLayout &l) { Put32(f, l.Definition * kPage + kDefinitionUsageMap, 0); }},
    {"usage map kind", [](QByteArray &f, const TLayout &l) { f[l.UsageMap] = char(7); }},
    {"usage map pages", [](QByteArray &f, const TLayout &l) { Put32(f, l.UsageMap + 1, 0x7fffffff); }},
    {"usage map bits", [](QByteArray &f, const TLayout &l) {
         for (int i = 5; i < 64; ++i)
             f[l.UsageMap + i] = char(0xff);
     }},
    {"long value chain in a circle", [](QByteArray &f, const TLayout &l) {
         // For each row of each long value page, the first four bytes become that row's own page
         // << 8 | row, so page 7, row 2 gets 0x702 and each chain points back to itself.
         for (qsizetype page : l.LongValues) {
             const int rows = quint8(f[page * kPage + kDataRowCount]);
             for (int row = 0; row < rows; ++row) {
                 const qsizetype start = page * kPage + (Get32(f, page * kPage + 14 + 2 * row) & 0x1fff);
                 Put32(f, start, quint32(page << 8 | row));
             }
         }
     }},
    {"long value pages wiped", [](QByteArray &f, const TLayout &l) {
         // Keeps the first 8 bytes of each long value page, which include the 0x01 type byte and
         // the LVAL tag, and zeroes the rest.
         for (qsizetype page : l.LongValues)
             f.replace(page * kPage + 8, kPage - 8, QByteArray(kPage - 8, '\0'));
     }},
    {"data page row offsets", [](QByteArray &f, const TLayout &l) {
         // Overwrites 40 bytes from offset 14, where LayoutOf reads row offsets, in the first data
         // page.
         for (int i = 0; i < 40; ++i)
             f[l.Data.front() * kPage + 14 + i] = char(0xEE);
     }},
    {"data page owner", [](QByteArray &f, const TLayout &l) { Put32(f, l.Data.front() * kPage + 4, 2); }},
};

//! Reads the table in a child with 10 s and the memory it has plus 1.5 GB; "rows N" or
//! "error TEXT", or what went wrong with the child.
QString ReadInChild(const QString &file)
{
    // The child writes one result string into the pipe, and the parent reads until end of file or
    // until the deadline.
    int pipe[2];
    if (::pipe(pipe) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipe[0]);
        // Caps the child's address space at its current size plus 1536 MiB, so a runaway
        // allocation fails inside the child instead of consuming the machine.
        rlimit memory{};
        getrlimit(RLIMIT_AS, &memory);
        QFile statm(QStringLiteral("/proc/self/statm"));
        statm.open(QIODevice::ReadOnly);
        // The first field of statm is in pages; for example, 50000 pages of 4096 bytes give about
        // 205 MB before the extra 1.5 GB is added.
        const rlim_t now = rlim_t(statm.readLine().split(' ').value(0).toLongLong()) * rlim_t(sysconf(_SC_PAGESIZE));
        memory.rlim_cur = now + (rlim_t(1536) << 20);
        setrlimit(RLIMIT_AS, &memory);
        QByteArray result;
        try {
            TConnection access;
            access.ProviderName = QStringLiteral("Access");
            access.Database = file;
            access.Connect();
            TQuery query(&access);
            query.SetSQL(QStringLiteral("select * from [Sample]"));
            query.Open();
            int rows = 0;
            // Only the number of rows is counted; no field values are read.
            for (; !query.Eof(); query.Next())
                ++rows;
            result = "rows " + QByteArray::number(rows);
        } catch (const std::exception &e) {
            result = "error " + ErrorMessage(e).toUtf8();
        }
        (void)!::write(pipe[1], result.constData(), size_t(result.size()));
        // _exit leaves without running the exit handlers and destructors copied from the parent
        // process.
        _exit(0);
    }
    ::close(pipe[1]);
    QByteArray output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool late = false;
    // A poll that times out or is interrupted loops back, where the remaining time is checked
    // again. A read of 0 means the child's write end has closed.
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            late = true;
            break;
        }
        pollfd p{pipe[0], POLLIN, 0};
        if (::poll(&p, 1, int(left)) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        output.append(buffer, n);
    }
    ::close(pipe[0]);
    // Only a late child is killed, but the child is reaped in both cases.
    if (late)
        ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (late)
        return QStringLiteral("took more than 10 s");
    // A child that crashed is reported by its signal number. A normal exit returns whatever was
    // written, which is empty if nothing was written.
    if (WIFSIGNALED(status))
        return QStringLiteral("the reading process died of signal %1").arg(WTERMSIG(status));
    return QString::fromUtf8(output);
}

TEST(AccessDamage, EveryDamagedCopyEndsInTimeWithAClearErrorOrEveryRow)
{
    // The folder name includes the process id so that runs at the same time do not share files,
    // and it is removed first in case an old run left it behind.
    const QString folder = QDir::temp().filePath(QStringLiteral("ferrymark-damage-%1").arg(getpid()));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString sound = folder + QStringLiteral("/sound.mdb");
    {
        TJetDatabase db(sound, TJetFormat::Jet4);
        jet::sample::WriteSampleTable(db, QStringLiteral("Sample"), kRows);
    }
    // The undamaged file must yield every row, or the damaged results would prove nothing.
    ASSERT_EQ(ReadInChild(sound), QStringLiteral("rows %1").arg(kRows));
    QFile in(sound);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray original = in.readAll();
    // The layout comes from the undamaged bytes, and each damage starts from a fresh copy, so
    // truncations do not carry over from one entry to the next.
    const TLayout layout = LayoutOf(original);
    ASSERT_GT(layout.Definition, 2);
    ASSERT_FALSE(layout.Catalogue.empty());
    ASSERT_FALSE(layout.LongValues.empty());

    for (const TDamage &damage : kDamages) {
        QByteArray bytes = original;
        damage.Apply(bytes, layout);
        // The same file name is reused, and Truncate clears the previous copy each time.
        const QString file = folder + QStringLiteral("/damaged.mdb");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        const auto started = std::chrono::steady_clock::now();
        const QString result = ReadInChild(file);
        // The time is measured in the parent, including fork and wait. A child that was killed
        // also fails the check below, because its result is "took more than 10 s".
        const auto seconds = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count() / 1000.0;
        SCOPED_TRACE(damage.What);
        EXPECT_LT(seconds, 10.0);
        const bool everyRow = result == QStringLiteral("rows %1").arg(kRows);
        // A clear error is an "error " result whose text mentions "damaged" or "not an Access
        // database". A short count such as "rows 55" fails.
        const bool clearError = result.startsWith(QStringLiteral("error ")) &&
                                (result.contains(QStringLiteral("damaged")) || result.contains(QStringLiteral("not an Access database")));
        EXPECT_TRUE(everyRow || clearError) << result.toStdString();
        // Prints one line per damage with its time and a result cut to 160 characters.
        std::printf("%-36s %5.2f s  %s\n", damage.What, seconds, qPrintable(result.left(160)));
    }
    QDir(folder).removeRecursively();
}

} // namespace
