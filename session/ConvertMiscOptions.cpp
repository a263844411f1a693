#include "session/ConvertMiscOptions.h"

#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QDate>

void TConvertMiscOptions::SaveToFile(const QString &fileName, const QString &section)
{
    TIniFile ini(fileName);
    ini.WriteInteger(section, QStringLiteral("ErrorsToAllow"), ErrorsToAllow);
    ini.WriteString(section, QStringLiteral("LogFile"), LogFile);
}

void TConvertMiscOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    const TIniFile ini(fileName);
    ErrorsToAllow = ini.ReadInteger(section, QStringLiteral("ErrorsToAllow"), 50);
    LogFile = ini.ReadString(section, QStringLiteral("LogFile"));
}

bool TConvertMiscOptions::IsEqual(const TDataConvertModel &other) const
{
    auto *o = dynamic_cast<const TConvertMiscOptions *>(&other);
    return o && ErrorsToAllow == o->ErrorsToAllow && LogFile == o->LogFile;
}

QString TConvertMiscOptions::DefaultLogFile()
{
    return AppStateFolder(QStringLiteral("Ferrymark")) + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
}
