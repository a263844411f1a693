#include "JetReaders.h"

#include "platform/jet/JetValueCodec.h"

#include <QDir>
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
    }
    return QString();
}

} // namespace jettest
