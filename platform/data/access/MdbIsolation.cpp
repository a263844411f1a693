#include "platform/data/access/MdbIsolation.h"

#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/data/access/DecryptingStream.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <mdbtools.h>
#include <mutex>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How long the catalogue of a file may take to read, and how much memory beyond what the
// program already holds: a sound catalogue needs a fraction of either.
constexpr int kProbeMilliseconds = 5000;
constexpr rlim_t kProbeExtraBytes = rlim_t(768) << 20;
// libmdb's output kept from one probe; a damaged file can make it write millions of lines.
constexpr qsizetype kKeptOutput = 64 * 1024;

enum ProbeExit : int { kProbeOk = 0, kOpenFailed = 3, kCatalogueFailed = 4 };

std::mutex &StderrLock()
{
    static std::mutex lock;
    return lock;
}

//! The process's address space now, in bytes.
rlim_t CurrentAddressSpace()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const qint64 pages = statm.readLine().split(' ').value(0).toLongLong();
    return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}

//! The child: every part of the file's catalogue that the program reads later.
[[noreturn]] void ProbeChild(const char *path, const std::shared_ptr<const TJetEncryption> &cipher)
{
    MdbHandle *mdb = cipher ? TDecryptingStream::Open(path, cipher) : mdb_open(path, MDB_NOFLAGS);
    if (!mdb)
        _exit(kOpenFailed);
    if (!mdb_read_catalog(mdb, MDB_ANY) || mdb->num_catalog == 0)
        _exit(kCatalogueFailed);
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE)
            continue;
        MdbTableDef *table = mdb_read_table(entry);
        if (!table)
            continue;
        if (mdb_read_columns(table)) {
            mdb_read_indices(table);
            for (unsigned c = 0; c < table->num_cols; ++c) {
                auto *column = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
                for (const char *name : {"Required", "DefaultValue", "AllowZeroLength", "Description", "ValidationRule", "ValidationText"})
                    mdb_col_get_prop(column, name);
            }
            for (const char *name : {"Description", "ValidationRule", "ValidationText"})
                mdb_table_get_prop(table, name);
        }
        mdb_free_tabledef(table);
    }
    mdb_close(mdb);
    _exit(kProbeOk);
}

} // namespace

void TMdbIsolation::Probe(const QString &path, const std::shared_ptr<const TJetEncryption> &cipher)
{
    const QByteArray file = QFile::encodeName(path);
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        throw Error(QStringLiteral("Cannot check %1: no pipe to a helper process").arg(path));
    const rlim_t memory = CurrentAddressSpace() + kProbeExtraBytes;
    const pid_t child = fork();
    if (child < 0) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        throw Error(QStringLiteral("Cannot check %1: no helper process").arg(path));
    }
    if (child == 0) {
        ::dup2(pipe[1], STDERR_FILENO);
        ::dup2(pipe[1], STDOUT_FILENO);
        rlimit limit{memory, memory};
        setrlimit(RLIMIT_AS, &limit);
        rlimit cpu{10, 10};
        setrlimit(RLIMIT_CPU, &cpu);
        rlimit core{0, 0};
        setrlimit(RLIMIT_CORE, &core);
        ProbeChild(file.constData(), cipher);
    }
    ::close(pipe[1]);

    // Read what the child writes while it runs (so that it never waits on a full pipe), until
    // it ends or its time is up.
    QByteArray output;
    qint64 dropped = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProbeMilliseconds);
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{pipe[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[16384];
        const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        if (output.size() < kKeptOutput)
            output.append(buffer, std::min<qsizetype>(n, kKeptOutput - output.size()));
        else
            dropped += n;
    }
    if (timedOut)
        ::kill(child, SIGKILL);
    ::close(pipe[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    LogOutput(output);
    if (dropped > 0)
        TLog::GetLogger().Debug(QStringLiteral("libmdb wrote %1 more bytes on %2, not kept").arg(dropped).arg(path));

    if (timedOut)
        throw Error(QStringLiteral("Cannot open %1: the file is damaged (reading its catalogue does not end)").arg(path));
    if (WIFSIGNALED(status))
        throw Error(QStringLiteral("Cannot open %1: the file is damaged (reading its catalogue failed with signal %2)").arg(path).arg(WTERMSIG(status)));
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == kOpenFailed)
        throw Error(QStringLiteral("Cannot open %1: it is not an Access database (.mdb or .accdb) or it is damaged").arg(path));
    if (code != kProbeOk)
        throw Error(QStringLiteral("Cannot read the catalogue of %1: the Access database is damaged or truncated").arg(path));
}

void TMdbIsolation::LogOutput(const QByteArray &output)
{
    if (output.isEmpty())
        return;
    static QSet<QString> logged;
    static std::mutex lock;
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    TLogger &log = TLog::GetLogger();
    std::lock_guard guard(lock);
    for (const QByteArray &line : output.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.isEmpty())
            continue;
        QString kind = text;
        kind.replace(digits, QStringLiteral("#"));
        if (logged.size() < 1000 && !logged.contains(kind)) {
            logged.insert(kind);
            log.Debug(QStringLiteral("libmdb: ") + text);
        }
    }
}

TMdbIsolation::TCapture::TCapture()
{
    StderrLock().lock();
    std::fflush(stderr);
    FILE *temp = std::tmpfile();
    if (!temp)
        return;
    file_ = ::dup(fileno(temp));
    std::fclose(temp);
    saved_ = ::dup(STDERR_FILENO);
    if (file_ < 0 || saved_ < 0 || ::dup2(file_, STDERR_FILENO) < 0) {
        if (saved_ >= 0)
            ::close(saved_);
        if (file_ >= 0)
            ::close(file_);
        saved_ = file_ = -1;
    }
}

QByteArray TMdbIsolation::TCapture::Output() const
{
    QByteArray output;
    if (file_ < 0)
        return output;
    std::fflush(stderr);
    // pread leaves the shared write position where it is.
    char buffer[16384];
    ssize_t n;
    while (output.size() < kKeptOutput && (n = ::pread(file_, buffer, sizeof buffer, off_t(output.size()))) > 0)
        output.append(buffer, n);
    return output;
}

TMdbIsolation::TCapture::~TCapture()
{
    if (saved_ >= 0) {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        QByteArray output;
        if (::lseek(file_, 0, SEEK_SET) == 0) {
            char buffer[16384];
            ssize_t n;
            while (output.size() < kKeptOutput && (n = ::read(file_, buffer, sizeof buffer)) > 0)
                output.append(buffer, n);
        }
        ::close(file_);
        StderrLock().unlock();
        LogOutput(output);
        return;
    }
    StderrLock().unlock();
}
