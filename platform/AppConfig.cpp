#include "platform/AppConfig.h"

#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <QLocale>

void TAppConfig::Load(const QString &fileName)
{
    *this = TAppConfig();
    DecimalSeparator = QLocale::system().decimalPoint().at(0);
    if (!QFileInfo::exists(fileName))
        return;
    const TIniFile ini(fileName);
    DefaultFieldType = ini.ReadString(QStringLiteral("DBImport"), QStringLiteral("DefaultFieldType"));
    const QString separator = ini.ReadString(QStringLiteral("DBImport"), QStringLiteral("DecimalSeparator"));
    if (!separator.isEmpty())
        DecimalSeparator = separator.at(0);
    const int maxName = ini.ReadInteger(QStringLiteral("DBImport"), QStringLiteral("MaxNameLength"), 30);
    MaxNameLength = maxName >= 30 && maxName <= 128 ? maxName : 30;
    ReadBuffer = ini.ReadInteger(QStringLiteral("DBRead"), QStringLiteral("ReadBuffer"), 50);
    if (ReadBuffer == 50)
        ReadBuffer = ini.ReadInteger(QStringLiteral("Unload"), QStringLiteral("ReadBuffer"), 50);
    LoggedRowErrors = ini.ReadInteger(QStringLiteral("DBImport"), QStringLiteral("LoggedRowErrors"), 100);
    QueryMemoryLimitMB = ini.ReadInteger(QStringLiteral("DBRead"), QStringLiteral("QueryMemoryLimitMB"), 0);
    LinkedFolders = ini.ReadString(QStringLiteral("DBRead"), QStringLiteral("LinkedFolders"));
    PassPhrase = ini.ReadString(QStringLiteral("Security"), QStringLiteral("PassPhrase"), DefaultPassPhrase());
    NotCreateEmptyExportFile = ini.ReadBool(QStringLiteral("DBExport"), QStringLiteral("NotCreateEmptyExportFile"), false);
}

TAppConfig &TAppConfig::Instance()
{
    static TAppConfig config = [] {
        TAppConfig c;
        c.DecimalSeparator = QLocale::system().decimalPoint().at(0);
        return c;
    }();
    return config;
}

QString TAppConfig::DefaultFileName()
{
    return MovedFromDataFolder(AppConfigFolder(QStringLiteral("Ferrymark")), QStringLiteral("Ferrymark"), QStringLiteral("config.ini"));
}
