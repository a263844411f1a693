#include "db/access/AccessDBLogonOption.h"

#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/SettingsStore.h"
#include "platform/data/Connection.h"
#include "platform/jet/AccessCreator.h"

#include <QDir>
#include <QFileInfo>

bool TAccessDBLogonOption::Validate()
{
    if (Database.isEmpty()) {
        ErrorMessage = QStringLiteral("Please choose Access file.");
        return false;
    }
    if (!QFileInfo::exists(Database)) {
        ErrorMessage = QStringLiteral("File ") + Database + QStringLiteral(" not exists.");
        return false;
    }
    return true;
}

void TAccessDBLogonOption::LoadFromRegistry(const QString &name)
{
    TDBLogonOption::LoadFromRegistry(name);
    const TSettingsStore &store = TSettingsStore::Current();
    const QString key = EntryKey(name);
    Username = store.ReadString(key, QStringLiteral("Username"));
    Database = store.ReadString(key, QStringLiteral("Database"));
}

void TAccessDBLogonOption::SaveToRegistry(const QString &name)
{
    TDBLogonOption::SaveToRegistry(name);
    TSettingsStore &store = TSettingsStore::Current();
    const QString key = GetRegistryRootKey() + QLatin1Char('\\') + EncodeKeyName(name);
    store.WriteString(key, QStringLiteral("Username"), Username);
    store.WriteString(key, QStringLiteral("Database"), Database);
}

void TAccessDBLogonOption::LoadFromIniFile(const QString &fileName, const QString &section)
{
    TDBLogonOption::LoadFromIniFile(fileName, section);
    const TIniFile ini(QFileInfo(fileName).absoluteFilePath());
    Username = ini.ReadString(section, QStringLiteral("Username"));
    Database = ini.ReadString(section, QStringLiteral("Database"));
}

void TAccessDBLogonOption::SaveToIniFile(const QString &fileName, const QString &section)
{
    TDBLogonOption::SaveToIniFile(fileName, section);
    TIniFile ini(fileName);
    ini.SetOwnerOnly(true);
    ini.WriteString(section, QStringLiteral("Username"), Username);
    ini.WriteString(section, QStringLiteral("Database"), Database);
}

void TAccessDBLogonOption::LoadFromParams(const QStringList &params)
{
    Username = ParamValue(params, QStringLiteral("access_username"), QStringLiteral("username"));
    Password = ParamValue(params, QStringLiteral("access_password"), QStringLiteral("password"));
    Database = ParamValue(params, QStringLiteral("access_database"), QStringLiteral("database"));
    UseUnicode = ParamValue(params, QStringLiteral("access_unicode")).toLower();
    if (UseUnicode.isEmpty())
        UseUnicode = QStringLiteral("False");
}

void TAccessDBLogonOption::LoadPasswordFromParams(const QStringList &params)
{
    Password = ParamValue(params, QStringLiteral("access_password"), QStringLiteral("password"));
}

QString TAccessDBLogonOption::GetCmdLineParams() const
{
    return CmdLineParam(QStringLiteral("access_username"), Username) + CmdLineParam(QStringLiteral("access_password"), Password) +
           CmdLineParam(QStringLiteral("access_database"), Database) + CmdLineParam(QStringLiteral("access_unicode"), UseUnicode);
}

void TAccessDBLogonOption::WriteToConnection(TConnection &connection) const
{
    connection.Database = Database;
    connection.Username = Username;
    connection.Password = Password;
    connection.SetSpecificOption(QStringLiteral("UseUnicode"), UseUnicode);
    const bool accdb = QFileInfo(Database).suffix().toLower() == QLatin1String("accdb");
    connection.SetSpecificOption(QStringLiteral("DriverVersion"), accdb ? QStringLiteral("dvAccdb") : QStringLiteral("dvAuto"));
}

void TAccessDBLogonOption::ReadFromConnection(const TConnection &connection)
{
    Username = connection.Username;
    Password = connection.Password;
    Database = connection.Database;
    UseUnicode = connection.SpecificOption(QStringLiteral("UseUnicode"));
}

bool TAccessDBLogonOption::CheckInput(TLogonInputProblem &problem) const
{
    if (Database.trimmed().isEmpty()) {
        problem = {QStringLiteral("Please input Access file name."), QStringLiteral("edtAccessFile")};
        return false;
    }
    // libmdb reads every Access format, so a file can always be tried; one that is not an
    // Access database fails when it is opened, with the reader's message.
    return true;
}

void TAccessDBLogonOption::BeforeConnect()
{
    const QFileInfo info(Database);
    if (info.exists())
        return;
    const QString folder = QFileInfo(Database).path();
    if (!Database.contains(QLatin1Char('/')) && !Database.contains(QLatin1Char('\\'))) {
        // A bare file name lands in the working folder, which exists.
    } else if (!folder.isEmpty() && !QDir(folder).exists()) {
        throw Error(QStringLiteral("Directory \"") + folder + QStringLiteral("\" not exists."));
    }
    TAccessCreator(Database, Username, Password).Execute();
}

QString TAccessDBLogonOption::GetConnectErrorHint() const
{
    return QStringLiteral("  Please close Access file \"") + Database + QStringLiteral("\" if it opened in other program.");
}
