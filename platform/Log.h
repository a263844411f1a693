#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

enum class TLogLevel : std::uint8_t { Debug = 0, Info = 1, Warn = 2, Error = 3, Fatal = 4 };

//! "[debug]\t" … "[fatal]\t": what every message is prefixed with before it reaches an appender.
QString LogLevelPrefix(TLogLevel level);

//! One destination of log messages with the lowest level it accepts.
class TLogAppender {
public:
    virtual ~TLogAppender() = default;
    virtual void Append(const QString &text) = 0;

    TLogLevel Level = TLogLevel::Debug;
    void SetDebugLevel() { Level = TLogLevel::Debug; }
    void SetInfoLevel() { Level = TLogLevel::Info; }
    void SetErrorLevel() { Level = TLogLevel::Error; }
};

//! Appends each message as a time-stamped line to a file; drops them when FileName is empty.
class TFileLogAppender : public TLogAppender {
public:
    explicit TFileLogAppender(QString fileName = {}) : FileName(std::move(fileName)) {}
    void Append(const QString &text) override;

    QString FileName;
};

//! Keeps the messages in memory, cut back to MaxLength characters every thousand appends.
class TMemoryLogAppender : public TLogAppender {
public:
    void Append(const QString &text) override;
    QString GetText() const;
    void Clear();

    QStringList Lines;
    int MaxLength = 0;
    int AppendCount = 0;
};

//! A named list of appenders (borrowed, never released by the logger).
class TLogger {
public:
    void AddAppender(TLogAppender *appender);
    void RemoveAppender(TLogAppender *appender);
    void Log(TLogLevel level, const QString &text);
    void Debug(const QString &text) { Log(TLogLevel::Debug, text); }
    void Info(const QString &text) { Log(TLogLevel::Info, text); }
    void Error(const QString &text) { Log(TLogLevel::Error, text); }

private:
    std::vector<TLogAppender *> appenders_;
};

//! The process-wide loggers by name ("Global", "cmdline"); names match without regard to case.
class TLog {
public:
    static TLogger &GetLogger(const QString &name = QStringLiteral("Global"));
};

//! Writes "[yyyy-mm-dd hh:mm:ss:zzz] " + text + a line break at the end of the file, creating
//! it when missing. Appends from all threads go through one lock. Fails when the file cannot
//! be written.
void AppendLogLine(const QString &fileName, const QString &text);

//! "hh:mm:ss" or "hh:mm:ss.zzz" of a duration; hours may take more than two digits.
QString FormatDuration(bool withMilliseconds, qint64 milliseconds);

//! The current local time as "yyyy-mm-dd hh:mm:ss:zzz".
QString LogTimeStamp();
