#include "platform/CronTable.h"

#include "platform/Error.h"
#include "platform/SettingsStore.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

const QString kProductKey = QStringLiteral("Software\\Ombrelle\\Ferrymark");

// A path as one word of the shell line cron runs, in single quotes. Cron ends the command at a
// "%" and turns "\%" into "%"; any other backslash it keeps, and the character after it too,
// unread. So a backslash right before a "%" cannot be written as it is: each backslash leaves
// the quotes as "\\" (cron keeps both, the shell makes one of them), each quote as '\'', each
// "%" becomes \%.
QByteArray ShellWord(const QString &text)
{
    QString quoted;
    for (const QChar c : text) {
        if (c == QLatin1Char('\''))
            quoted += QStringLiteral("'\\''");
        else if (c == QLatin1Char('\\'))
            quoted += QStringLiteral("'\"\\\\\"'");
        else if (c == QLatin1Char('%'))
            quoted += QStringLiteral("\\%");
        else
            quoted += c;
    }
    return (QLatin1Char('\'') + quoted + QLatin1Char('\'')).toUtf8();
}

//! What cron hands to the shell of a command field: up to the first "%" that no backslash
//! escapes, "\%" read as "%".
QString CronCommand(const QString &field)
{
    QString command;
    bool escaped = false;
    for (const QChar c : field) {
        if (escaped) {
            escaped = false;
            if (c == QLatin1Char('%'))
                command.chop(1);
        } else if (c == QLatin1Char('%')) {
            break;
        } else if (c == QLatin1Char('\\')) {
            escaped = true;
        }
        command += c;
    }
    return command;
}

//! The word the shell makes of a command: quotes and backslashes as sh reads them (no
//! expansions; ShellWord writes none).
QString UnShellWord(const QString &field)
{
    const QString word = CronCommand(field);
    QString text;
    enum { Plain, Single, Double } state = Plain;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word[i];
        if (state == Single) {
            if (c == QLatin1Char('\''))
                state = Plain;
            else
                text += c;
        } else if (state == Double) {
            if (c == QLatin1Char('"'))
                state = Plain;
            else if (c == QLatin1Char('\\') && i + 1 < word.size() && QStringLiteral("\\\"$`").contains(word[i + 1]))
                text += word[++i];
            else
                text += c;
        } else if (c == QLatin1Char('\'')) {
            state = Single;
        } else if (c == QLatin1Char('"')) {
            state = Double;
        } else if (c == QLatin1Char('\\') && i + 1 < word.size()) {
            text += word[++i];
        } else {
            text += c;
        }
    }
    return text;
}

bool HasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

const char *TCronTable::Marker()
{
    return "# Ferrymark task: ";
}

QString TCronTable::CommandProgram()
{
    const QString program = TSettingsStore::Current().ReadString(kProductKey, QStringLiteral("CrontabCommand")).trimmed();
    return program.isEmpty() ? QStringLiteral("crontab") : program;
}

QByteArray TCronTable::Run(const QStringList &arguments, const QByteArray &input, bool listing) const
{
    QProcess process;
    process.start(CommandProgram(), arguments);
    if (!process.waitForStarted(10000))
        throw Error(QStringLiteral("Can not run ") + CommandProgram() + QStringLiteral(": ") + process.errorString());
    if (!input.isNull())
        process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000)) {
        process.kill();
        throw Error(CommandProgram() + QStringLiteral(" did not finish."));
    }
    const QByteArray out = process.readAllStandardOutput();
    const QString err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // "crontab -l" of a user who never had a table ends with "no crontab for <user>".
        if (listing && err.contains(QStringLiteral("no crontab"), Qt::CaseInsensitive))
            return {};
        throw Error(CommandProgram() + QStringLiteral(" failed: ") + (err.isEmpty() ? QStringLiteral("exit code ") + QString::number(process.exitCode()) : err));
    }
    return out;
}

void TCronTable::Load()
{
    const QByteArray text = Run({QStringLiteral("-l")}, QByteArray(), true);
    lines_.clear();
    endsWithBreak_ = text.isEmpty() || text.endsWith('\n');
    if (text.isEmpty())
        return;
    lines_ = text.split('\n');
    if (endsWithBreak_)
        lines_.removeLast();
}

QByteArray TCronTable::Text() const
{
    QByteArray text = lines_.join('\n');
    // Cron ignores a last line without a line end, so a table we write always ends with one;
    // a foreign table that lacked it gains only that.
    if (!lines_.isEmpty())
        text += '\n';
    return text;
}

void TCronTable::Save() const
{
    Run({QStringLiteral("-")}, Text(), false);
}

QList<int> TCronTable::OwnedMarkers() const
{
    QList<int> markers;
    for (int i = 0; i + 1 < lines_.size(); ++i)
        if (lines_[i].startsWith(Marker()))
            markers << i;
    return markers;
}

TCronTask TCronTable::ParseEntry(const QByteArray &marker, const QByteArray &line)
{
    TCronTask task;
    task.Name = QString::fromUtf8(marker.mid(int(qstrlen(Marker()))));
    const QStringList parts = QString::fromUtf8(line).split(QLatin1Char(' '));
    task.Schedule = parts.mid(0, 5).join(QLatin1Char(' '));
    task.Script = UnShellWord(parts.mid(5).join(QLatin1Char(' ')));
    return task;
}

QList<TCronTask> TCronTable::Tasks() const
{
    QList<TCronTask> tasks;
    for (int i : OwnedMarkers())
        tasks << ParseEntry(lines_[i], lines_[i + 1]);
    return tasks;
}

QString TCronTable::CheckSchedule(const QString &schedule)
{
    static const QRegularExpression field(QStringLiteral("^[0-9A-Za-z*/,-]+$"));
    const QStringList fields = schedule.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (fields.size() != 5)
        return QStringLiteral("A schedule has five fields: minute, hour, day of month, month and day of week.");
    for (const QString &f : fields)
        if (!field.match(f).hasMatch())
            return QStringLiteral("The schedule field \"") + f + QStringLiteral("\" is not valid.");
    return {};
}

QList<QByteArray> TCronTable::EntryLines(const TCronTask &task)
{
    const QString problem = CheckSchedule(task.Schedule);
    if (!problem.isEmpty())
        throw Error(problem);
    if (task.Script.trimmed().isEmpty())
        throw Error(QStringLiteral("Please choose the batch script of the task."));
    if (HasLineBreak(task.Name) || HasLineBreak(task.Script))
        throw Error(QStringLiteral("A task name or script path can not hold a line break."));
    const QString schedule = task.Schedule.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    return {QByteArray(Marker()) + task.Name.trimmed().toUtf8(), schedule.toUtf8() + ' ' + ShellWord(task.Script)};
}

void TCronTable::AddTask(const TCronTask &task)
{
    lines_ << EntryLines(task);
}

void TCronTable::ReplaceTask(int index, const TCronTask &task)
{
    const QList<int> markers = OwnedMarkers();
    if (index < 0 || index >= markers.size())
        throw Error(QStringLiteral("No such task."));
    const QList<QByteArray> entry = EntryLines(task);
    lines_[markers[index]] = entry[0];
    lines_[markers[index] + 1] = entry[1];
}

void TCronTable::RemoveTask(int index)
{
    const QList<int> markers = OwnedMarkers();
    if (index < 0 || index >= markers.size())
        throw Error(QStringLiteral("No such task."));
    lines_.remove(markers[index], 2);
}

QString TCronTable::DailySchedule(int hour, int minute)
{
    return QStringLiteral("%1 %2 * * *").arg(minute).arg(hour);
}

QString TCronTable::WeeklySchedule(int dayOfWeek, int hour, int minute)
{
    return QStringLiteral("%1 %2 * * %3").arg(minute).arg(hour).arg(dayOfWeek);
}
