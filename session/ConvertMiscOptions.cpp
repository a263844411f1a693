#include "session/ConvertMiscOptions.h"

#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

void TConvertMiscOptions::SaveToFile(const QString &fileName, const QString &section)
{
    TIniFile ini(fileName);
    ini.WriteInteger(section, QStringLiteral("ErrorsToAllow"), ErrorsToAllow);
    ini.WriteString(section, QStringLiteral("LogFile"), LogFile);
    if (Verify == TVerifyLevel::Full)
        ini.DeleteKey(section, QStringLiteral("Verify"));
    else
        ini.WriteString(section, QStringLiteral("Verify"), VerifyLevelName(Verify));
    if (SummaryFile.isEmpty())
        ini.DeleteKey(section, QStringLiteral("SummaryFile"));
    else
        ini.WriteString(section, QStringLiteral("SummaryFile"), SummaryFile);
}

void TConvertMiscOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    const TIniFile ini(fileName);
    ErrorsToAllow = ini.ReadInteger(section, QStringLiteral("ErrorsToAllow"), 50);
    LogFile = ini.ReadString(section, QStringLiteral("LogFile"));
    const QString verify = ini.ReadString(section, QStringLiteral("Verify"), QStringLiteral("full"));
    bool known = false;
    Verify = VerifyLevelOf(verify, &known);
    if (!known)
        throw Error(QStringLiteral("Verify=%1 in the session file is no verification level: off, count or full.").arg(verify));
    SummaryFile = ini.ReadString(section, QStringLiteral("SummaryFile"));
}

bool TConvertMiscOptions::IsEqual(const TDataConvertModel &other) const
{
    auto *o = dynamic_cast<const TConvertMiscOptions *>(&other);
    return o && ErrorsToAllow == o->ErrorsToAllow && LogFile == o->LogFile && Verify == o->Verify && SummaryFile == o->SummaryFile;
}

QString TConvertMiscOptions::CheckLogFile(const QString &name)
{
    if (name.isEmpty())
        return {};
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile file(name);
    const bool existed = file.exists();
    // Appending: a log that is already there keeps every line.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (!existed)
            file.write("\n");
        return {};
    }
    return QStringLiteral("Can not create log file \"") + name + QStringLiteral("\": ") + file.errorString() +
           QStringLiteral(", please select another file.");
}

QString TConvertMiscOptions::DefaultLogFile()
{
    return AppStateFolder(QStringLiteral("Ferrymark")) + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
}
