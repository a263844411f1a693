// Loggers, appenders and the line formats on disk.
#include "platform/DebugHelper.h"
#include "platform/Log.h"
#include "platform/LogWriteFailure.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

QStringList FileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

const QRegularExpression kStamp(QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3}\\] "));

} // namespace

TEST(Logging, LoggerNamesIgnoreCase)
{
    EXPECT_EQ(&TLog::GetLogger(QStringLiteral("GLOBAL")), &TLog::GetLogger(QStringLiteral("Global")));
    EXPECT_EQ(&TLog::GetLogger(), &TLog::GetLogger(QStringLiteral("global")));
    EXPECT_NE(&TLog::GetLogger(QStringLiteral("cmdline")), &TLog::GetLogger());
}

TEST(Logging, ErrorLinesOnDiskAndInTheDebugLog)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("exception.log"));
    TDebugHelper::Attach();
    TDebugHelper::Clear();
    TFileLogAppender file(path);
    file.SetErrorLevel();
    TLogger &global = TLog::GetLogger();
    global.AddAppender(&file);
    TExceptionStat::Start();

    global.Info(QStringLiteral("just info"));
    EXPECT_FALSE(TExceptionStat::HasErrors());
    global.Error(QStringLiteral("it broke"));
    global.RemoveAppender(&file);
    EXPECT_TRUE(TExceptionStat::HasErrors());
    TExceptionStat::Stop();
    EXPECT_FALSE(TExceptionStat::HasErrors());

    const QStringList lines = FileLines(path);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(kStamp.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(lines[0].mid(26), QStringLiteral("[error]\tit broke"));

    const QStringList debug = TDebugHelper::Text().split(QLatin1Char('\n'));
    ASSERT_EQ(debug.size(), 2);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3}\\t\\[info\\]\\tjust info$")).match(debug[0]).hasMatch());
    EXPECT_TRUE(debug[1].endsWith(QStringLiteral("\t[error]\tit broke")));
}

TEST(Logging, AppendLogLineCreatesTheFileAndAppends)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/run.log"));
    AppendLogLine(path, QStringLiteral("Start Convert"));
    AppendLogLine(path, QStringLiteral("End Convert"));
    const QStringList lines = FileLines(path);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(kStamp.match(lines[1]).hasMatch());
    EXPECT_EQ(lines[1].mid(26), QStringLiteral("End Convert"));
}

TEST(Logging, UnwritableLogFileRaises)
{
    EXPECT_THROW(AppendLogLine(QStringLiteral("/proc/no/such/dir/x.log"), QStringLiteral("x")), std::exception);
    TFileLogAppender silent;
    EXPECT_NO_THROW(silent.Append(QStringLiteral("dropped")));
}

TEST(Logging, AFullDiskLeavesTheLogAtAWholeLineAndIsRemembered)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.log"));
    ClearLogWriteFailure();
    TFileLogAppender appender(path);
    // Files of the process may grow to 4 KB: a line of 100 characters is taken in part at last.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    for (int i = 0; i < 100; ++i)
        appender.Append(QString(100, QLatin1Char(char('a' + i % 26))));
    setrlimit(RLIMIT_FSIZE, &saved);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_LE(text.size(), 4096);
    EXPECT_TRUE(text.endsWith('\n'));
    const QStringList lines = FileLines(path);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString &line : lines)
        EXPECT_EQ(line.size(), 26 + 100) << line.toStdString();
    EXPECT_TRUE(LogWriteFailure().startsWith(QStringLiteral("I/O error: cannot write log file \"") + path + QStringLiteral("\": "))) << LogWriteFailure().toStdString();
    ClearLogWriteFailure();
    EXPECT_TRUE(LogWriteFailure().isEmpty());
}

TEST(Logging, MemoryLogIsCutBackOnEveryThousandthAppend)
{
    TMemoryLogAppender log;
    log.MaxLength = 1024;
    for (int i = 0; i < 1000; ++i)
        log.Append(QStringLiteral("line %1").arg(i));
    EXPECT_GT(log.GetText().size(), 1024); // only checked on the next append
    log.Append(QStringLiteral("line 1000"));
    const QString text = log.GetText();
    EXPECT_EQ(text.size(), 1024);
    EXPECT_TRUE(text.startsWith(QStringLiteral("......")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("line 1000")));
}

TEST(Logging, FormatDuration)
{
    struct Case {
        bool ms;
        qint64 value;
        const char *text;
    } cases[] = {{false, 59999, "00:00:59"}, {false, 3600000, "01:00:00"}, {true, 61005, "00:01:01.005"},
                 {true, 0, "00:00:00.000"}, {false, 3600000LL * 123 + 1, "123:00:00"}};
    for (const auto &c : cases)
        EXPECT_EQ(FormatDuration(c.ms, c.value), QString::fromUtf8(c.text)) << c.value;
}
