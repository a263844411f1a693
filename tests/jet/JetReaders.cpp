#include "JetReaders.h"

#include "platform/jet/JetValueCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <mdbtools.h>

namespace jettest {

namespace {

QString BinaryDir()
{
    const QString dir = qEnvironmentVariable("FERRYMARK_BINARY_DIR");
    return dir.isEmpty() ? QStringLiteral(JET_BINARY_DIR) : dir;
}

//! mdb-reader is installed once per build folder; parallel tests wait on a lock.
QString MdbReaderEntry()
{
    const QString prefix = BinaryDir() + QStringLiteral("/node");
    const QString entry = prefix + QStringLiteral("/node_modules/mdb-reader/lib/node/index.js");
    if (QFileInfo::exists(entry))
        return entry;
    QDir().mkpath(prefix);
    QLockFile lock(prefix + QStringLiteral("/install.lock"));
    lock.setStaleLockTime(0);
    if (!lock.lock())
        return {};
    if (!QFileInfo::exists(entry)) {
        const TToolResult r = RunTool(QStringLiteral("npm"), {QStringLiteral("install"), QStringLiteral("--no-audit"),
                                                              QStringLiteral("--no-fund"), QStringLiteral("--prefix"),
                                                              prefix, QStringLiteral("mdb-reader")});
        if (r.ExitCode != 0)
            ADD_FAILURE() << "npm install mdb-reader failed: " << r.Err.toStdString();
    }
    return QFileInfo::exists(entry) ? entry : QString();
}

QString HexOf(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

} // namespace

QString SourceDir()
{
    const QString dir = qEnvironmentVariable("FERRYMARK_SOURCE_DIR");
    return dir.isEmpty() ? QStringLiteral(JET_SOURCE_DIR) : dir;
}

TToolResult RunTool(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    TToolResult result;
    if (!process.waitForStarted()) {
        result.Err = "could not start " + program.toUtf8();
        return result;
    }
    process.closeWriteChannel();
    process.waitForFinished(-1);
    result.Out = process.readAllStandardOutput();
    result.Err = process.readAllStandardError();
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

QString FreshFolder(const QString &name)
{
    const QString path = BinaryDir() + QStringLiteral("/jet-test-files/") + name;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

std::vector<QStringList> MdbExportRows(const QString &file, const QString &table)
{
    // Separators that no generated value contains; binary values are hexadecimal.
    const TToolResult r = RunTool(QStringLiteral("mdb-export"),
                                  {QStringLiteral("-Q"), QStringLiteral("-d"), QStringLiteral("\x1f"), QStringLiteral("-R"),
                                   QStringLiteral("\x1e"), QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"),
                                   QStringLiteral("-b"), QStringLiteral("hex"), file, table});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.isEmpty()) << r.Err.toStdString();
    std::vector<QStringList> rows;
    const QStringList lines = QString::fromUtf8(r.Out).split(QChar(0x1e));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (i == lines.size() - 1 && lines.at(i).isEmpty())
            break;
        rows.push_back(lines.at(i).split(QChar(0x1f)));
    }
    return rows;
}

QJsonObject MdbReaderDump(const QString &file, const QStringList &tables, const QString &password)
{
    const QString entry = MdbReaderEntry();
    if (entry.isEmpty()) {
        ADD_FAILURE() << "mdb-reader is not installed";
        return {};
    }
    QStringList args = {QStringLiteral(JET_DUMP_SCRIPT), entry, file, password};
    args << tables;
    const TToolResult r = RunTool(QStringLiteral("node"), args);
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.isEmpty()) << r.Err.toStdString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.Out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc.object();
}

bool MdbReaderOpens(const QString &file, const QString &password)
{
    const QString entry = MdbReaderEntry();
    if (entry.isEmpty()) {
        ADD_FAILURE() << "mdb-reader is not installed";
        return false;
    }
    return RunTool(QStringLiteral("node"), {QStringLiteral(JET_DUMP_SCRIPT), entry, file, password}).ExitCode == 0;
}

int64_t LibmdbScanCount(const QString &file, const QString &table)
{
    MdbHandle *mdb = mdb_open(file.toLocal8Bit().constData(), MDB_NOFLAGS);
    if (!mdb)
        return -1;
    int64_t count = -1;
    mdb_read_catalog(mdb, MDB_TABLE);
    if (MdbCatalogEntry *entry = mdb_get_catalogentry_by_name(mdb, table.toUtf8().constData())) {
        if (MdbTableDef *def = mdb_read_table(entry)) {
            mdb_read_columns(def);
            mdb_rewind_table(def);
            count = 0;
            while (mdb_fetch_row(def))
                ++count;
            mdb_free_tabledef(def);
        }
    }
    mdb_close(mdb);
    return count;
}

QString DecimalText(bool negative, unsigned __int128 digits, int scale)
{
    QString text;
    do {
        text.prepend(QChar(u'0' + int(digits % 10)));
        digits /= 10;
    } while (digits != 0);
    if (scale > 0) {
        text = text.rightJustified(scale + 1, QLatin1Char('0'));
        text.insert(text.size() - scale, QLatin1Char('.'));
    }
    if (negative)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString MdbtoolsText(const TJetColumn &column, const TJetValue &value)
{
    if (std::holds_alternative<std::monostate>(value))
        return QString();
    switch (column.Type) {
    case TJetColumnType::Boolean: return std::get<bool>(value) ? QStringLiteral("1") : QStringLiteral("0");
    case TJetColumnType::Byte:
    case TJetColumnType::Integer:
    case TJetColumnType::LongInteger: return QString::number(std::get<int64_t>(value));
    case TJetColumnType::Currency: {
        const int64_t scaled = std::get<TJetCurrency>(value).Scaled;
        const uint64_t magnitude = scaled < 0 ? 0 - uint64_t(scaled) : uint64_t(scaled);
        return DecimalText(scaled < 0, magnitude, 4);
    }
    case TJetColumnType::Decimal: {
        const TJetDecimal &d = std::get<TJetDecimal>(value);
        return DecimalText(d.Negative, d.Unscaled, column.Scale);
    }
    case TJetColumnType::DateTime:
        return std::get<QDateTime>(value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case TJetColumnType::Text:
    case TJetColumnType::Memo: {
        // mdbtools turns each half of a surrogate pair into "?".
        QString text = std::get<QString>(value);
        for (QChar &c : text)
            if (c.isSurrogate())
                c = QLatin1Char('?');
        return text;
    }
    case TJetColumnType::Binary: {
        // mdbtools stops a Binary value at its first zero byte (OLE values are whole).
        const QByteArray &bytes = std::get<QByteArray>(value);
        const qsizetype zero = bytes.indexOf('\0');
        return HexOf(zero < 0 ? bytes : bytes.left(zero));
    }
    case TJetColumnType::OleObject: return HexOf(std::get<QByteArray>(value));
    case TJetColumnType::ReplicationId: {
        // mdbtools writes the last two groups together; -b hex applies to it as well.
        QString text = std::get<QUuid>(value).toString(QUuid::WithBraces).toUpper();
        text.remove(24, 1);
        return HexOf(text.toLatin1());
    }
    case TJetColumnType::Single:
    case TJetColumnType::Double: return QString::number(std::get<double>(value), 'g', 17);
    case TJetColumnType::DateTimeExtended: break; // mdbtools 1.0 does not know the kind
    case TJetColumnType::Complex: break;          // it prints the link, which the writer chooses
    }
    return QString();
}

} // namespace jettest

namespace jettest {

TIndexChains WalkIndexChains(const QString &file)
{
    constexpr int PageSize = 4096;
    constexpr uint8_t NodePage = 0x03, LeafPage = 0x04;
    constexpr int PrevOffset = 12, NextOffset = 16, BitmapOffset = 0x1B, FirstEntry = 0x1E0;
    TIndexChains result;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        result.Faults << QStringLiteral("can not open %1").arg(file);
        return result;
    }
    const QByteArray bytes = in.readAll();
    const uint32_t pages = uint32_t(bytes.size() / PageSize);
    auto page = [&](uint32_t n) { return reinterpret_cast<const uint8_t *>(bytes.constData()) + size_t(n) * PageSize; };
    auto get32 = [](const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; };
    auto isIndex = [&](uint32_t n) { return n > 0 && n < pages && (page(n)[0] == NodePage || page(n)[0] == LeafPage); };
    // Every entry after the first is marked where it starts, and the last one where it ends.
    auto entries = [&](const uint8_t *p) {
        int64_t marks = 0;
        for (int i = BitmapOffset; i < FirstEntry; ++i)
            marks += __builtin_popcount(p[i]);
        return marks;
    };

    for (uint32_t n = 1; n < pages; ++n) {
        if (!isIndex(n))
            continue;
        const uint8_t *p = page(n);
        for (const auto &[offset, back] : {std::pair{NextOffset, PrevOffset}, std::pair{PrevOffset, NextOffset}}) {
            const uint32_t link = get32(p + offset);
            if (link == 0)
                continue;
            if (!isIndex(link))
                result.Faults << QStringLiteral("index page %1 links to page %2, which is no index page").arg(n).arg(link);
            else if (get32(page(link) + back) != n)
                result.Faults << QStringLiteral("index page %1 links to page %2, which does not link back").arg(n).arg(link);
            else if (page(link)[0] != p[0] || get32(page(link) + 4) != get32(p + 4))
                result.Faults << QStringLiteral("index page %1 links to page %2 of another level").arg(n).arg(link);
        }
        if (get32(p + PrevOffset) != 0 || !result.Faults.isEmpty())
            continue;
        // The first page of a level: walk forward to its end, then back to here.
        std::vector<uint32_t> forward{n};
        int64_t total = entries(p);
        while (uint32_t next = get32(page(forward.back()) + NextOffset)) {
            if (forward.size() > pages || !isIndex(next)) {
                result.Faults << QStringLiteral("the chain from index page %1 does not end").arg(n);
                break;
            }
            forward.push_back(next);
            total += entries(page(next));
        }
        if (p[0] == LeafPage) {
            // Each leaf entry ends with the row's page (3 bytes, big-endian) and row number.
            std::vector<uint64_t> rows;
            for (const uint32_t at : forward) {
                const uint8_t *leaf = page(at);
                for (int bit = 1; bit < (FirstEntry - BitmapOffset) * 8; ++bit) {
                    if (!(leaf[BitmapOffset + bit / 8] & (1u << (bit % 8))))
                        continue;
                    const uint8_t *end = leaf + FirstEntry + bit;
                    rows.push_back((uint64_t(end[-4]) << 32 | uint64_t(end[-3]) << 24 | uint64_t(end[-2]) << 16) | end[-1]);
                }
            }
            result.LeafRowsByTable[get32(p + 4)].push_back(std::move(rows));
        }
        size_t back = 1;
        for (uint32_t at = forward.back(); get32(page(at) + PrevOffset) != 0 && back <= forward.size();)
            at = get32(page(at) + PrevOffset), ++back;
        if (back != forward.size())
            result.Faults << QStringLiteral("the chain from index page %1 has %2 pages forward and %3 back")
                                 .arg(n).arg(forward.size()).arg(back);
        if (p[0] == LeafPage)
            result.LeafEntriesByTable[get32(p + 4)].push_back(total);
    }
    return result;
}

} // namespace jettest
