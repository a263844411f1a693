#include "platform/Log.h"
#include "platform/LogWriteFailure.h"

#include "platform/TextUtil.h"

#include "platform/Error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

QString LogLevelPrefix(TLogLevel level)
{
    switch (level) {
    case TLogLevel::Debug: return QStringLiteral("[debug]\t");
    case TLogLevel::Info: return QStringLiteral("[info]\t");
    case TLogLevel::Warn: return QStringLiteral("[warn]\t");
    case TLogLevel::Error: return QStringLiteral("[error]\t");
    case TLogLevel::Fatal: return QStringLiteral("[fatal]\t");
    }
    return {};
}

QString LogTimeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz"));
}

void TFileLogAppender::Append(const QString &text)
{
    if (FileName.isEmpty())
        return;
    // Logging never ends the work it reports on; the run learns of the loss by LogWriteFailure.
    try {
        AppendLogLine(FileName, text);
    } catch (const std::exception &) {
    }
}

void TMemoryLogAppender::Append(const QString &text)
{
    Lines.append(LogTimeStamp() + QLatin1Char('\t') + text);
    if (MaxLength <= 0)
        return;
    if (AppendCount > 999) {
        AppendCount = 0;
        const QString all = GetText();
        if (all.size() > MaxLength) {
            const QString kept = QStringLiteral("......") + all.right(MaxLength - 6);
            Lines = kept.split(QLatin1Char('\n'));
        }
    } else {
        ++AppendCount;
    }
}

QString TMemoryLogAppender::GetText() const
{
    return Lines.join(QLatin1Char('\n'));
}

void TMemoryLogAppender::Clear()
{
    Lines.clear();
    AppendCount = 0;
}

void TLogger::AddAppender(TLogAppender *appender)
{
    appenders_.push_back(appender);
}

void TLogger::RemoveAppender(TLogAppender *appender)
{
    appenders_.erase(std::remove(appenders_.begin(), appenders_.end(), appender), appenders_.end());
}

void TLogger::Log(TLogLevel level, const QString &text)
{
    QString line;
    for (TLogAppender *appender : appenders_) {
        if (appender->Level > level)
            continue;
        if (line.isNull())
            line = LogLevelPrefix(level) + MaskPasswords(text);
        appender->Append(line);
    }
}

TLogger &TLog::GetLogger(const QString &name)
{
    static std::map<QString, std::unique_ptr<TLogger>> loggers;
    static std::mutex lock;
    const QString key = (name.isEmpty() ? QStringLiteral("Global") : name).toLower();
    std::lock_guard guard(lock);
    auto &slot = loggers[key];
    if (!slot)
        slot = std::make_unique<TLogger>();
    return *slot;
}

namespace {

std::mutex &LogFileLock()
{
    static std::mutex lock;
    return lock;
}

QString &FirstLogWriteFailure()
{
    static QString failure;
    return failure;
}

//! Keeps the first failure and raises it.
[[noreturn]] void FailLogWrite(const QString &message)
{
    if (FirstLogWriteFailure().isEmpty())
        FirstLogWriteFailure() = message;
    throw Error(message);
}

} // namespace

void AppendLogLine(const QString &fileName, const QString &text)
{
    const QByteArray line = (QLatin1Char('[') + LogTimeStamp() + QStringLiteral("] ") + text + QLatin1Char('\n')).toUtf8();
    std::lock_guard guard(LogFileLock());
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            FailLogWrite(QStringLiteral("I/O error: cannot open log file \"%1\": %2").arg(fileName, file.errorString()));
    }
    const qint64 before = file.isSequential() ? -1 : file.size();
    if (file.write(line) != line.size()) {
        const QString reason = file.errorString();
        // A line the disk took only in part is taken back: the log ends at a whole line.
        if (before >= 0 && file.size() > before)
            file.resize(before);
        FailLogWrite(QStringLiteral("I/O error: cannot write log file \"%1\": %2").arg(fileName, reason));
    }
}

QString LogWriteFailure()
{
    std::lock_guard guard(LogFileLock());
    return FirstLogWriteFailure();
}

void ClearLogWriteFailure()
{
    std::lock_guard guard(LogFileLock());
    FirstLogWriteFailure().clear();
}

QString FormatDuration(bool withMilliseconds, qint64 milliseconds)
{
    const qint64 hours = milliseconds / 3600000;
    qint64 rest = milliseconds % 3600000;
    const qint64 minutes = rest / 60000;
    rest %= 60000;
    const qint64 seconds = rest / 1000;
    const qint64 ms = rest % 1000;
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(hours, 2, 10, QLatin1Char('0'))
                       .arg(minutes, 2, 10, QLatin1Char('0'))
                       .arg(seconds, 2, 10, QLatin1Char('0'));
    if (withMilliseconds)
        text += QStringLiteral(".%1").arg(ms, 3, 10, QLatin1Char('0'));
    return text;
}
