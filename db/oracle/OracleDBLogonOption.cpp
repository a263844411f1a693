#include "db/oracle/OracleDBLogonOption.h"

#include "db/SSHConnection.h"
#include "db/oracle/OracleEnvironment.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/TextUtil.h"
#include "platform/data/Connection.h"

#include <QFileInfo>

namespace {

const QString kOci = QStringLiteral("OCI Connect");

bool IsHostPortName(const QString &text)
{
    return text.count(QLatin1Char(':')) >= 2;
}

} // namespace

bool TOracleDBLogonOption::Validate()
{
    if (Username.isEmpty())
        ErrorMessage = QStringLiteral("Please enter Username.");
    else if (Password.isEmpty())
        ErrorMessage = QStringLiteral("Please enter Password.");
    else if (Database.isEmpty())
        ErrorMessage = QStringLiteral("Please input Database");
    else
        return true;
    return false;
}

void TOracleDBLogonOption::LoadFromRegistry(const QString &name)
{
    TDBLogonOption::LoadFromRegistry(name);
    const TSettingsStore &store = TSettingsStore::Current();
    const QString key = EntryKey(name);
    Username = store.ReadString(key, QStringLiteral("Username"));
    Protocol = store.ReadString(key, QStringLiteral("Protocol"));
    Server = store.ReadString(key, QStringLiteral("Server"));
    Port = store.ReadString(key, QStringLiteral("Port"));
    Database = store.ReadString(key, QStringLiteral("Database"));
    Mode = store.ReadString(key, QStringLiteral("Mode"));
}

QString TOracleDBLogonOption::EmbeddedPassword() const
{
    const QString inServer = PasswordIn(Server);
    return inServer.isEmpty() ? PasswordIn(Database) : inServer;
}

void TOracleDBLogonOption::SaveToRegistry(const QString &name)
{
    // A password typed into the server or database text (a connection string) is stored only
    // where passwords are, and only as the password field says.
    const QString typed = Password;
    if (Password.isEmpty())
        Password = EmbeddedPassword();
    const QString entry = WithoutPasswords(name);
    TDBLogonOption::SaveToRegistry(entry);
    Password = typed;
    TSettingsStore &store = TSettingsStore::Current();
    const QString key = GetRegistryRootKey() + QLatin1Char('\\') + EncodeKeyName(entry);
    store.WriteString(key, QStringLiteral("Username"), Username);
    store.WriteString(key, QStringLiteral("Protocol"), Protocol);
    store.WriteString(key, QStringLiteral("Server"), WithoutPasswords(Server));
    store.WriteString(key, QStringLiteral("Port"), Port);
    store.WriteString(key, QStringLiteral("Database"), WithoutPasswords(Database));
    store.WriteString(key, QStringLiteral("Mode"), Mode);
}

void TOracleDBLogonOption::LoadFromIniFile(const QString &fileName, const QString &section)
{
    TDBLogonOption::LoadFromIniFile(fileName, section);
    const TIniFile ini(QFileInfo(fileName).absoluteFilePath());
    Username = ini.ReadString(section, QStringLiteral("Username"));
    Protocol = ini.ReadString(section, QStringLiteral("Protocol"));
    Server = ini.ReadString(section, QStringLiteral("Server"));
    Port = ini.ReadString(section, QStringLiteral("Port"), QStringLiteral("1521"));
    Database = ini.ReadString(section, QStringLiteral("Database"));
    Mode = ini.ReadString(section, QStringLiteral("Mode"));
}

void TOracleDBLogonOption::SaveToIniFile(const QString &fileName, const QString &section)
{
    const QString typed = Password;
    if (Password.isEmpty())
        Password = EmbeddedPassword();
    TDBLogonOption::SaveToIniFile(fileName, section);
    Password = typed;
    TIniFile ini(fileName);
    ini.SetOwnerOnly(true);
    ini.WriteString(section, QStringLiteral("Username"), Username);
    ini.WriteString(section, QStringLiteral("Protocol"), Protocol);
    ini.WriteString(section, QStringLiteral("Server"), WithoutPasswords(Server));
    ini.WriteString(section, QStringLiteral("Port"), Port);
    ini.WriteString(section, QStringLiteral("Database"), WithoutPasswords(Database));
    ini.WriteString(section, QStringLiteral("Mode"), Mode);
}

void TOracleDBLogonOption::LoadFromParams(const QStringList &params)
{
    Username = ParamValue(params, QStringLiteral("oracle_username"), QStringLiteral("username"));
    Password = ParamValue(params, QStringLiteral("oracle_password"), QStringLiteral("password"));
    Database = ParamValue(params, QStringLiteral("oracle_database"), QStringLiteral("database"));
    Mode = ParamValue(params, QStringLiteral("oracle_mode")).toLower();
    if (Mode.isEmpty())
        Mode = ParamValue(params, QStringLiteral("mode"));
    UseUnicode = ParamValue(params, QStringLiteral("oracle_unicode")).toLower();
    if (UseUnicode.isEmpty())
        UseUnicode = ParamValue(params, QStringLiteral("unicode"));
    if (UseUnicode.isEmpty())
        UseUnicode = QStringLiteral("False");
}

QString TOracleDBLogonOption::GetDatabaseText() const
{
    if (Protocol == kOci)
        return Database;
    // Without a protocol a bare alias stays an alias; host:port:name is direct either way.
    if (Protocol.isEmpty() && Server.isEmpty() && Port.isEmpty())
        return Database;
    return Server + QLatin1Char(':') + Port + QLatin1Char(':') + Database;
}

void TOracleDBLogonOption::LoadPasswordFromParams(const QStringList &params)
{
    Password = ParamValue(params, QStringLiteral("oracle_password"), QStringLiteral("password"));
}

QString TOracleDBLogonOption::GetCmdLineParams() const
{
    return CmdLineParam(QStringLiteral("oracle_username"), Username) + CmdLineParam(QStringLiteral("oracle_password"), Password) +
           CmdLineParam(QStringLiteral("oracle_database"), GetDatabaseText()) + CmdLineParam(QStringLiteral("oracle_mode"), Mode) +
           CmdLineParam(QStringLiteral("oracle_unicode"), UseUnicode);
}

void TOracleDBLogonOption::WriteToConnection(TConnection &connection) const
{
    connection.Username = Username;
    connection.Password = Password;
    connection.Server = IsHostPortName(Database) ? Database : GetDatabaseText();
    if (IsHostPortName(connection.Server))
        connection.SetSpecificOption(QStringLiteral("Direct"), QStringLiteral("True"));
    connection.SetSpecificOption(QStringLiteral("UseUnicode"), UseUnicode);
    connection.SetSpecificOption(QStringLiteral("CharLength"), UseUnicode.toLower() == QLatin1String("true") ? QStringLiteral("0") : QStringLiteral("1"));
    connection.SetSpecificOption(QStringLiteral("ConnectMode"), Mode.isEmpty() ? QStringLiteral("cmNormal") : QStringLiteral("cm") + Mode);
}

void TOracleDBLogonOption::ReadFromConnection(const TConnection &connection)
{
    Username = connection.Username;
    Password = connection.Password;
    const QString server = connection.Server;
    if (!server.contains(QLatin1Char(':'))) {
        Database = server;
        Protocol = kOci;
        Server.clear();
        Port.clear();
    } else {
        Protocol = QStringLiteral("TCP/IP Connect");
        const QStringList parts = server.split(QLatin1Char(':'));
        Server = parts.value(0);
        Port = parts.value(1);
        Database = parts.value(2);
    }
    const QString mode = connection.SpecificOption(QStringLiteral("ConnectMode"));
    Mode = mode.isEmpty() ? QStringLiteral("normal") : (mode.startsWith(QLatin1String("cm")) ? mode.mid(2) : mode).toLower();
    UseUnicode = connection.SpecificOption(QStringLiteral("UseUnicode"));
}

bool TOracleDBLogonOption::CheckInput(TLogonInputProblem &problem) const
{
    if (Username.trimmed().isEmpty())
        problem = {QStringLiteral("Please input Username"), QStringLiteral("edtUsername")};
    else if (Password.isEmpty())
        problem = {QStringLiteral("Please input Password"), QStringLiteral("edtPassword")};
    else if (IsDirect() && Server.trimmed().isEmpty())
        problem = {QStringLiteral("Please input Server IP"), QStringLiteral("edtServer")};
    else if (IsDirect() && Port.trimmed().isEmpty())
        problem = {QStringLiteral("Please input Port"), QStringLiteral("edtPort")};
    else if (IsDirect() && Database.trimmed().isEmpty())
        problem = {QStringLiteral("Please input Database"), QStringLiteral("edtDatabase")};
    else if (!IsDirect() && Database.trimmed().isEmpty())
        problem = {QStringLiteral("Please select or input Database"), QStringLiteral("cbbAliases")};
    else if (UseSSH && SSHOption->SSHHost.trimmed().isEmpty())
        problem = {QStringLiteral("Please input SSH Host Address."), QStringLiteral("edSSHHost")};
    else if (UseSSH && SSHOption->SSHUserName.trimmed().isEmpty())
        problem = {QStringLiteral("Please input SSH Username."), QStringLiteral("edSSHUserName")};
    else if (UseSSH && SSHOption->SSHPassword.trimmed().isEmpty())
        problem = {QStringLiteral("Please input SSH Password."), QStringLiteral("edSSHPassword")};
    else
        return true;
    return false;
}

void TOracleDBLogonOption::TunnelDestination(const TConnection &connection, QString &host, int &port) const
{
    // A direct server text names the database host and port; an alias leaves the database on
    // the SSH host at the connection's port.
    if (IsHostPortName(connection.Server)) {
        const QStringList parts = connection.Server.split(QLatin1Char(':'));
        host = parts.value(0);
        port = parts.value(1).toInt();
    } else {
        host = SSHOption->SSHHost;
        port = Port.toInt() > 0 ? Port.toInt() : connection.Port;
    }
    if (port <= 0)
        port = 1521;
}

void TOracleDBLogonOption::UseTunnelEndpoint(TConnection &connection, int localPort) const
{
    if (IsHostPortName(connection.Server)) {
        const QString rest = connection.Server.section(QLatin1Char(':'), 2);
        connection.Server = QStringLiteral("127.0.0.1:") + QString::number(localPort) + QLatin1Char(':') + rest;
    } else {
        // The alias (or data source) stays the database; its server is the tunnel's end.
        if (!connection.Server.isEmpty())
            connection.Database = connection.Server;
        TDBLogonOption::UseTunnelEndpoint(connection, localPort);
    }
}

void TOracleDBLogonOption::DoConnect(TConnection &connection, TSSHConnection &ssh) const
{
    const QString mode = Mode.trimmed();
    if (!mode.isEmpty() && mode.compare(QLatin1String("normal"), Qt::CaseInsensitive) != 0)
        throw Error(QStringLiteral("Connect as %1 is not supported through the ODBC driver; connect as Normal.").arg(mode));
    if (UseSSH)
        ConnectTunnel(connection, ssh);
    if (!IsHostPortName(connection.Server)) {
        ConnectOnce(connection);
        return;
    }
    const QStringList parts = connection.Server.split(QLatin1Char(':'));
    const QString host = parts.value(0);
    const QString port = parts.value(1);
    const QString name = connection.Server.section(QLatin1Char(':'), 2);
    TLogger &log = TLog::GetLogger();
    try {
        ConnectOnce(connection);
        return;
    } catch (const Error &e) {
        if (!e.Message().contains(QLatin1String("12505")))
            throw;
        log.Debug(e.Message());
    }
    try {
        connection.Server = host + QLatin1Char(':') + port + QStringLiteral(":sn=") + name;
        ConnectOnce(connection);
        return;
    } catch (const Error &e) {
        if (e.Message().contains(QLatin1String("01109")) || e.Message().contains(QLatin1String("01017")))
            throw;
        log.Debug(e.Message());
    }
    connection.Server = host + QLatin1Char(':') + port + QStringLiteral(":sid=") + name;
    ConnectOnce(connection);
}

void TOracleDBLogonOption::ConnectOnce(TConnection &connection) const
{
    connection.Connect();
}

QString TOracleDBLogonOption::GetConnectErrorHint() const
{
    if (Protocol == kOci && GetOracleHome().isEmpty())
        return QStringLiteral("\r\nCan not connect with protocol \"OCI Connect\", please try with protocol \"TCP/IP Connect\".");
    return {};
}
