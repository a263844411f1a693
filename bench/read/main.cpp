// Reads every value of an Access table as the row loop needs it (as text) and, in the same run,
// lets mdb-export write the same table to /dev/null; prints both rates and their ratio. With a
// sample table it also reads the table from an .accdb and from the same .accdb encrypted with a
// password, and prints the cost of decrypting and the peak memory before and after.
//
//   bench-read FILE TABLE [PASSWORD]   an existing database
//   bench-read --rows N                a sample table of N rows made by our writer (every type,
//                                      long memo and OLE values)
//   bench-read                         the same with 50,000 rows
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

//! Rows read and seconds taken by one pass of ours.
struct Pass {
    qint64 Rows = 0;
    qint64 Characters = 0;
    double Time = 0;
};

Pass ReadOnce(const QString &file, const QString &table, const QString &password = QString())
{
    Pass pass;
    const auto start = Clock::now();
    TConnection connection;
    connection.ProviderName = QStringLiteral("Access");
    connection.Database = file;
    connection.Password = password;
    connection.Connect();
    TQuery query(&connection);
    query.SetSQL(QStringLiteral("select * from [%1]").arg(table));
    query.Open();
    const int fields = query.FieldCount();
    for (; !query.Eof(); query.Next()) {
        for (int i = 0; i < fields; ++i)
            pass.Characters += query.Fields()[i].AsString().size();
        ++pass.Rows;
    }
    pass.Time = Seconds(start);
    return pass;
}

double ExportOnce(const QString &file, const QString &table)
{
    const auto start = Clock::now();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("mdb-export"), {QStringLiteral("-b"), QStringLiteral("hex"), QStringLiteral("-D"),
                                                 QStringLiteral("%Y-%m-%d %H:%M:%S"), file, table});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        throw Error(QStringLiteral("mdb-export failed on %1 %2").arg(file, table));
    return Seconds(start);
}

//! The process's peak resident memory so far, in MB (VmHWM).
double PeakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void MakeSample(const QString &file, const QString &table, qint64 rows, const QString &password = QString())
{
    QStringList arguments{file, QStringLiteral("--sample-table"), table, QStringLiteral("--rows"), QString::number(rows)};
    if (!password.isEmpty())
        arguments << QStringLiteral("--password") << password;
    QProcess make;
    make.start(QStringLiteral(FERRYMARK_MKACCESS), arguments);
    if (!make.waitForFinished(-1) || make.exitCode() != 0)
        throw Error(QStringLiteral("mkaccess failed: ") + QString::fromLocal8Bit(make.readAllStandardError()));
}

//! Repeats until a second has passed, so that small tables still give a steady rate.
template <class F>
double RatePerSecond(qint64 rows, F &&once)
{
    double total = 0;
    int runs = 0;
    do {
        total += once();
        ++runs;
    } while (total < 1.0 && runs < 50);
    return double(rows) * runs / total;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        QString file;
        QString table;
        QString password;
        qint64 sampleRows = 0;
        QTemporaryDir temp;
        if ((args.size() == 2 || args.size() == 3) && !args[0].startsWith(QLatin1String("--"))) {
            file = args[0];
            table = args[1];
            password = args.value(2);
        } else {
            qint64 rows = 50000;
            if (args.size() == 2 && args[0] == QLatin1String("--rows"))
                rows = args[1].toLongLong();
            else if (!args.isEmpty())
                throw Error(QStringLiteral("Usage: bench-read [FILE TABLE [PASSWORD] | --rows N]"));
            file = temp.filePath(QStringLiteral("bench-read.mdb"));
            table = QStringLiteral("Sample");
            MakeSample(file, table, rows);
            sampleRows = rows;
        }
        const Pass first = ReadOnce(file, table, password);
        std::printf("table %s of %s: %lld rows, %lld characters of text, %.1f MB file\n", table.toUtf8().constData(),
                    QFileInfo(file).fileName().toUtf8().constData(), static_cast<long long>(first.Rows),
                    static_cast<long long>(first.Characters), QFileInfo(file).size() / 1048576.0);
        const double ours = RatePerSecond(first.Rows, [&] { return ReadOnce(file, table, password).Time; });
        std::printf("ours: %.0f rows/s\n", ours);
        if (password.isEmpty()) {
            const double theirs = RatePerSecond(first.Rows, [&] { return ExportOnce(file, table); });
            std::printf("mdb-export: %.0f rows/s\n", theirs);
            std::printf("ratio: %.2f\n", ours / theirs);
        }
        if (sampleRows > 0) {
            // The same rows in an .accdb, as it is and encrypted (agile AES-256): what decrypting
            // every page as it is read costs, and whether memory stays where it was.
            const QString plain = temp.filePath(QStringLiteral("bench-read.accdb"));
            const QString encrypted = temp.filePath(QStringLiteral("bench-read-encrypted.accdb"));
            const QString secret = QStringLiteral("bench-read password");
            MakeSample(plain, table, sampleRows);
            MakeSample(encrypted, table, sampleRows, secret);
            const double plainRate = RatePerSecond(first.Rows, [&] { return ReadOnce(plain, table).Time; });
            const double plainPeak = PeakMegabytes();
            const double encryptedRate = RatePerSecond(first.Rows, [&] { return ReadOnce(encrypted, table, secret).Time; });
            const double encryptedPeak = PeakMegabytes();
            std::printf(".accdb: %.0f rows/s\n", plainRate);
            std::printf("encrypted .accdb: %.0f rows/s\n", encryptedRate);
            std::printf("encrypted time / unencrypted time: %.2f\n", plainRate / encryptedRate);
            std::printf("peak memory: %.1f MB after the .accdb, %.1f MB after the encrypted .accdb\n", plainPeak, encryptedPeak);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
