#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

//! One scheduled run of a batch script, as the task list shows it.
struct TCronTask {
    //! The name the user gave the task; one line, no line breaks.
    QString Name;
    //! Five crontab time fields ("30 2 * * *").
    QString Schedule;
    //! The script that runs.
    QString Script;
};

//! The user's crontab, of which this program owns only the entries it wrote: each sits on the
//! line after a marker comment. Every other line is kept byte for byte. The crontab program is
//! run with an argument list, never through a shell; which program is a setting
//! ("Software\Ombrelle\Ferrymark", "CrontabCommand", default "crontab"), so tests use their own.
class TCronTable {
public:
    //! Reads the table ("crontab -l"); a user without a crontab has an empty one.
    void Load();
    //! Writes the table back ("crontab -" with the text on standard input).
    void Save() const;

    //! The entries this program owns, in table order.
    QList<TCronTask> Tasks() const;
    //! Appends an owned entry; a bad schedule or a name or path with a line break is refused.
    void AddTask(const TCronTask &task);
    //! Replaces the owned entry at index (of Tasks()).
    void ReplaceTask(int index, const TCronTask &task);
    void RemoveTask(int index);

    //! The whole table as it will be written.
    QByteArray Text() const;

    //! "M H * * *"; "M H * * D" for a weekly run (D: 0 = Sunday … 6).
    static QString DailySchedule(int hour, int minute);
    static QString WeeklySchedule(int dayOfWeek, int hour, int minute);
    //! Empty when the five fields are usable, else the reason.
    static QString CheckSchedule(const QString &schedule);
    //! The crontab program from the settings.
    static QString CommandProgram();
    //! The marker comment that starts every owned entry.
    static const char *Marker();

private:
    //! Index into lines_ of each owned entry's marker line.
    QList<int> OwnedMarkers() const;
    static QList<QByteArray> EntryLines(const TCronTask &task);
    static TCronTask ParseEntry(const QByteArray &marker, const QByteArray &line);
    QByteArray Run(const QStringList &arguments, const QByteArray &input, bool listing) const;

    //! The table's lines without their line ends; the text ended with one when endsWithBreak_.
    QList<QByteArray> lines_;
    bool endsWithBreak_ = true;
};
