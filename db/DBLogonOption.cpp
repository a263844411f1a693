#include "db/DBLogonOption.h"

#include "db/PasswordScramble.h"
#include "db/SSHConnection.h"
#include "platform/IniFile.h"
#include "platform/SettingsStore.h"
#include "platform/TextUtil.h"
#include "platform/data/Connection.h"

#include <QFileInfo>

namespace {

bool ReadStoreBool(const TSettingsStore &store, const QString &key, const QString &name)
{
    return TextToBool(store.ReadString(key, name), false);
}

void WriteStoreBool(TSettingsStore &store, const QString &key, const QString &name, bool value)
{
    store.WriteInteger(key, name, value ? 1 : 0);
}

} // namespace

QString EncodeKeyName(const QString &name)
{
    QString key = name;
    return key.replace(QLatin1Char('\\'), QLatin1String("//"));
}

QString DecodeKeyName(const QString &keyName)
{
    QString name = keyName;
    return name.replace(QLatin1String("//"), QLatin1String("\\")).replace(QLatin1String("_$slash$_"), QLatin1String("\\"));
}

QString CmdLineParam(const QString &key, const QString &value)
{
    return QLatin1Char(' ') + key + QStringLiteral("=\"") + value + QLatin1Char('"');
}

QString ParamValue(const QStringList &params, const QString &name, const QString &fallback)
{
    auto find = [&params](const QString &key) {
        for (const QString &line : params) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0 && TrimControls(line.left(eq)).compare(key, Qt::CaseInsensitive) == 0) {
                QString value = TrimControls(line.mid(eq + 1));
                if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                    value = value.mid(1, value.size() - 2);
                return TrimControls(value);
            }
        }
        return QString();
    };
    QString value = find(name);
    if (value.isEmpty() && !fallback.isEmpty())
        value = find(fallback);
    return value;
}

TDBLogonOption::TDBLogonOption() : SSHOption(std::make_unique<TSSHConnectionOption>()) {}

TDBLogonOption::~TDBLogonOption() = default;

QString TDBLogonOption::GetRegistryRootKey() const
{
    QString kind = GetDBType();
    if (kind == QLatin1String("PostgreSQL"))
        kind = QStringLiteral("Postgres");
    else if (kind == QLatin1String("SQL Server"))
        kind = QStringLiteral("SqlServer");
    return QStringLiteral("Software\\Ombrelle\\") + kind + QStringLiteral("List");
}

QString TDBLogonOption::EntryKey(const QString &name) const
{
    const QString key = GetRegistryRootKey() + QLatin1Char('\\') + EncodeKeyName(name);
    QString older = name;
    older.replace(QLatin1Char('\\'), QLatin1String("_$slash$_"));
    const QString olderKey = GetRegistryRootKey() + QLatin1Char('\\') + older;
    const TSettingsStore &store = TSettingsStore::Current();
    return !store.KeyExists(key) && store.KeyExists(olderKey) ? olderKey : key;
}

void TDBLogonOption::LoadFromRegistry(const QString &name)
{
    const TSettingsStore &store = TSettingsStore::Current();
    const QString key = EntryKey(name);
    SavePassword = ReadStoreBool(store, key, QStringLiteral("Save Password"));
    PasswordEncrypted = ReadStoreBool(store, key, QStringLiteral("PasswordEncrypted"));
    const QString stored = store.ReadString(key, QStringLiteral("Password"));
    Password = PasswordEncrypted && !stored.isEmpty() ? UnscramblePassword(stored) : stored;
    UseUnicode = ReadStoreBool(store, key, QStringLiteral("UseUnicode")) ? QStringLiteral("True") : QStringLiteral("False");
    UseSSH = ReadStoreBool(store, key, QStringLiteral("UseSSH"));
    if (UseSSH) {
        SSHOption->SSHHost = store.ReadString(key, QStringLiteral("SSHHost"));
        SSHOption->SSHPort = store.ReadInteger(key, QStringLiteral("SSHPort"), 22);
        SSHOption->SSHUserName = store.ReadString(key, QStringLiteral("SSHUserName"));
        SSHOption->SSHSavePassword = ReadStoreBool(store, key, QStringLiteral("SSHSavePassword"));
        SSHOption->SSHPasswordEncrypted = ReadStoreBool(store, key, QStringLiteral("SSHPasswordEncrypted"));
        const QString sshStored = store.ReadString(key, QStringLiteral("SSHPassword"));
        SSHOption->SSHPassword = SSHOption->SSHPasswordEncrypted && !sshStored.isEmpty() ? UnscramblePassword(sshStored) : sshStored;
    }
}

void TDBLogonOption::SaveToRegistry(const QString &name)
{
    TSettingsStore &store = TSettingsStore::Current();
    const QString key = GetRegistryRootKey() + QLatin1Char('\\') + EncodeKeyName(name);
    store.CreateKey(key);
    WriteStoreBool(store, key, QStringLiteral("Save Password"), SavePassword);
    WriteStoreBool(store, key, QStringLiteral("PasswordEncrypted"), true);
    store.WriteString(key, QStringLiteral("Password"), SavePassword && !Password.isEmpty() ? ScramblePassword(Password) : QString());
    WriteStoreBool(store, key, QStringLiteral("UseUnicode"), TextToBool(UseUnicode));
    WriteStoreBool(store, key, QStringLiteral("UseSSH"), UseSSH);
    if (UseSSH) {
        store.WriteString(key, QStringLiteral("SSHHost"), SSHOption->SSHHost);
        store.WriteInteger(key, QStringLiteral("SSHPort"), SSHOption->SSHPort);
        store.WriteString(key, QStringLiteral("SSHUserName"), SSHOption->SSHUserName);
        WriteStoreBool(store, key, QStringLiteral("SSHSavePassword"), SSHOption->SSHSavePassword);
        WriteStoreBool(store, key, QStringLiteral("SSHPasswordEncrypted"), true);
        store.WriteString(key, QStringLiteral("SSHPassword"),
                          SSHOption->SSHSavePassword && !SSHOption->SSHPassword.isEmpty() ? ScramblePassword(SSHOption->SSHPassword) : QString());
    }
}

void TDBLogonOption::LoadFromIniFile(const QString &fileName, const QString &section)
{
    const TIniFile ini(QFileInfo(fileName).absoluteFilePath());
    SavePassword = ini.ReadBool(section, QStringLiteral("SavePassword"), false);
    PasswordEncrypted = ini.ReadBool(section, QStringLiteral("PasswordEncrypted"), false);
    const QString stored = ini.ReadString(section, QStringLiteral("Password"));
    Password = PasswordEncrypted && !stored.isEmpty() ? UnscramblePassword(stored) : stored;
    UseUnicode = ini.ReadBool(section, QStringLiteral("UseUnicode"), false) ? QStringLiteral("True") : QStringLiteral("False");
    UseSSH = ini.ReadBool(section, QStringLiteral("UseSSH"), false);
    if (UseSSH) {
        SSHOption->SSHHost = ini.ReadString(section, QStringLiteral("SSHHost"));
        SSHOption->SSHPort = ini.ReadInteger(section, QStringLiteral("SSHPort"), 22);
        SSHOption->SSHUserName = ini.ReadString(section, QStringLiteral("SSHUserName"));
        SSHOption->SSHSavePassword = ini.ReadBool(section, QStringLiteral("SSHSavePassword"), false);
        SSHOption->SSHPasswordEncrypted = ini.ReadBool(section, QStringLiteral("SSHPasswordEncrypted"), false);
        const QString sshStored = ini.ReadString(section, QStringLiteral("SSHPassword"));
        SSHOption->SSHPassword = SSHOption->SSHPasswordEncrypted && !sshStored.isEmpty() ? UnscramblePassword(sshStored) : sshStored;
    }
}

void TDBLogonOption::SaveToIniFile(const QString &fileName, const QString &section)
{
    TIniFile ini(fileName);
    // A file that keeps a password is for its owner's eyes only.
    ini.SetOwnerOnly(true);
    ini.WriteBool(section, QStringLiteral("SavePassword"), SavePassword);
    ini.WriteBool(section, QStringLiteral("PasswordEncrypted"), true);
    // A password goes into the file only when the user asked to save it.
    ini.WriteString(section, QStringLiteral("Password"), SavePassword && !Password.isEmpty() ? ScramblePassword(Password) : QString());
    ini.WriteBool(section, QStringLiteral("UseUnicode"), TextToBool(UseUnicode));
    ini.WriteBool(section, QStringLiteral("UseSSH"), UseSSH);
    ini.WriteString(section, QStringLiteral("DBType"), GetDBType());
    if (UseSSH) {
        ini.WriteString(section, QStringLiteral("SSHHost"), SSHOption->SSHHost);
        ini.WriteInteger(section, QStringLiteral("SSHPort"), SSHOption->SSHPort);
        ini.WriteString(section, QStringLiteral("SSHUserName"), SSHOption->SSHUserName);
        ini.WriteBool(section, QStringLiteral("SSHSavePassword"), SSHOption->SSHSavePassword);
        ini.WriteBool(section, QStringLiteral("SSHPasswordEncrypted"), true);
        ini.WriteString(section, QStringLiteral("SSHPassword"),
                        SSHOption->SSHSavePassword && !SSHOption->SSHPassword.isEmpty() ? ScramblePassword(SSHOption->SSHPassword) : QString());
    }
}

QString TDBLogonOption::GetDescription() const
{
    return QStringLiteral("DBType: %1, UseSSH: %2, UseUnicode: %3").arg(GetDBType(), BoolToText(UseSSH), UseUnicode);
}

void TDBLogonOption::AssignFromConnection(const TConnection &connection, const TSSHConnection &ssh)
{
    UseSSH = ssh.Connected();
    SSHOption->SSHHost = ssh.HostName;
    SSHOption->SSHPort = ssh.Port;
    SSHOption->SSHUserName = ssh.UserName;
    SSHOption->SSHPassword = ssh.Password;
    ReadFromConnection(connection);
}

void TDBLogonOption::AssignToConnection(TConnection &connection, TSSHConnection &ssh) const
{
    ssh.HostName = SSHOption->SSHHost;
    ssh.Port = SSHOption->SSHPort;
    ssh.UserName = SSHOption->SSHUserName;
    ssh.Password = SSHOption->SSHPassword;
    WriteToConnection(connection);
}

QString TDBLogonOption::GetConnectionName(const TConnection &connection) const
{
    QString name;
    if (!connection.Username.isEmpty())
        name += connection.Username + QLatin1Char('@');
    if (!connection.Server.isEmpty())
        name += connection.Server + QLatin1Char(':');
    if (connection.Port > 0)
        name += QString::number(connection.Port) + QLatin1Char(':');
    name += connection.Database;
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    // The name is stored (as the recent entry's key and the last used name): never a password.
    return WithoutPasswords(name);
}

void TDBLogonOption::TunnelDestination(const TConnection &connection, QString &host, int &port) const
{
    host = SSHOption->SSHHost;
    port = connection.Port;
}

void TDBLogonOption::UseTunnelEndpoint(TConnection &connection, int localPort) const
{
    connection.Server = QStringLiteral("127.0.0.1");
    connection.Port = localPort;
}

void TDBLogonOption::ConnectTunnel(TConnection &connection, TSSHConnection &ssh) const
{
    TunnelDestination(connection, ssh.DestHost, ssh.DestPort);
    ssh.Connect();
    UseTunnelEndpoint(connection, ssh.LocalPort);
}

void TDBLogonOption::DoConnect(TConnection &connection, TSSHConnection &ssh) const
{
    if (UseSSH)
        ConnectTunnel(connection, ssh);
    connection.Connect();
}
