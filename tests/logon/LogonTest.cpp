// Logon options in the settings store, INI sections and parameters; logons to real databases.
#include "SshTest.h"

#include "db/DBLogon.h"
#include "db/DBLogonOption.h"
#include "db/PasswordScramble.h"
#include "db/SSHConnection.h"
#include "db/access/AccessDBClassInit.h"
#include "db/access/AccessDBLogonOption.h"
#include "db/oracle/OracleDBClassInit.h"
#include "db/oracle/OracleDBLogonOption.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/SettingsStore.h"
#include "platform/TextUtil.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/jet/AccessCreator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const QString kAccessRoot = QStringLiteral("Software\\Ombrelle\\AccessList");

class Logon : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterAccessDBClasses();
        RegisterOracleDBClasses();
    }
    void SetUp() override { TSettingsStore::SetCurrent(std::make_unique<TFileSettingsStore>(dir.filePath(QStringLiteral("registry.ini")))); }
    void TearDown() override { TSettingsStore::SetCurrent(nullptr); }

    QString MakeAccessFile(const QString &name)
    {
        const QString path = dir.filePath(name);
        TAccessCreator(path, QString(), QString()).Execute();
        return path;
    }

    QTemporaryDir dir;
};

int TestDbPort()
{
    const int port = qEnvironmentVariableIntValue("FERRYMARK_TESTDB_PORT");
    return port > 0 ? port : 25432 + static_cast<int>(getuid() % 20000);
}

QString Expect(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Error &e) {
        return e.Message();
    }
    return QStringLiteral("(no error)");
}

} // namespace

TEST_F(Logon, RecentEntriesInTheSettingsStore)
{
    TAccessDBLogonOption option;
    option.Database = QStringLiteral("C:\\data\\a.mdb");
    option.Username = QStringLiteral("admin");
    option.Password = QStringLiteral("secret");
    option.SavePassword = true;
    option.UseUnicode = QStringLiteral("True");
    option.SaveToRegistry(option.Database);

    TSettingsStore &store = TSettingsStore::Current();
    const QString key = kAccessRoot + QStringLiteral("\\C://data//a.mdb");
    EXPECT_EQ(store.ReadString(key, QStringLiteral("Database")), QStringLiteral("C:\\data\\a.mdb"));
    EXPECT_EQ(store.ReadString(key, QStringLiteral("Password")), ScramblePassword(QStringLiteral("secret")));
    EXPECT_FALSE(store.ValueExists(key, QStringLiteral("SSHHost"))) << "SSH values only with UseSSH";

    TDBLogon logon(QStringLiteral("Access"));
    EXPECT_EQ(logon.GetRecentNames(), QStringList{QStringLiteral("C:\\data\\a.mdb")});
    logon.LoadRecent(QStringLiteral("C:\\data\\a.mdb"));
    auto &loaded = static_cast<TAccessDBLogonOption &>(logon.LogonOption());
    EXPECT_EQ(loaded.Password, QStringLiteral("secret"));
    EXPECT_EQ(loaded.Username, QStringLiteral("admin"));
    EXPECT_TRUE(loaded.SavePassword);
    EXPECT_EQ(loaded.UseUnicode, QStringLiteral("True"));

    // Without "Save Password" the entry keeps no password.
    option.SavePassword = false;
    option.SaveToRegistry(option.Database);
    EXPECT_TRUE(store.ReadString(key, QStringLiteral("Password")).isEmpty());
    TAccessDBLogonOption reread;
    reread.LoadFromRegistry(option.Database);
    EXPECT_TRUE(reread.Password.isEmpty());

    // An old entry: no "PasswordEncrypted", the password in clear; the older slash form.
    const QString old = kAccessRoot + QStringLiteral("\\D:_$slash$_old.mdb");
    store.WriteString(old, QStringLiteral("Password"), QStringLiteral("plain"));
    store.WriteString(old, QStringLiteral("Database"), QStringLiteral("D:\\old.mdb"));
    EXPECT_TRUE(logon.GetRecentNames().contains(QStringLiteral("D:\\old.mdb")));
    TAccessDBLogonOption legacy;
    legacy.LoadFromRegistry(QStringLiteral("D:\\old.mdb"));
    EXPECT_EQ(legacy.Password, QStringLiteral("plain"));
    EXPECT_EQ(legacy.UseUnicode, QStringLiteral("False"));
    EXPECT_FALSE(legacy.UseSSH);
}

TEST_F(Logon, IniSectionsWithTunnelSettingsAreOwnerOnly)
{
    const QString file = dir.filePath(QStringLiteral("job.uld"));
    TOracleDBLogonOption option;
    option.Username = QStringLiteral("scott");
    option.Password = QStringLiteral("tiger");
    option.Protocol = QStringLiteral("TCP/IP Connect");
    option.Server = QStringLiteral("db1");
    option.Port = QStringLiteral("1522");
    option.Database = QStringLiteral("ORCL");
    option.UseSSH = true;
    option.SSHOption->SSHHost = QStringLiteral("gate");
    option.SSHOption->SSHUserName = QStringLiteral("me");
    option.SSHOption->SSHPassword = QStringLiteral("pw");
    // Without "Save Password" the section keeps no password.
    option.SaveToIniFile(file, QStringLiteral("TargetDB"));
    EXPECT_TRUE(TIniFile(file).ReadString(QStringLiteral("TargetDB"), QStringLiteral("Password")).isEmpty());
    EXPECT_TRUE(TIniFile(file).ReadString(QStringLiteral("TargetDB"), QStringLiteral("SSHPassword")).isEmpty());
    option.SavePassword = true;
    option.SSHOption->SSHSavePassword = true;
    option.SaveToIniFile(file, QStringLiteral("TargetDB"));

    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const TIniFile ini(file);
    EXPECT_EQ(ini.ReadString(QStringLiteral("TargetDB"), QStringLiteral("Password")), ScramblePassword(QStringLiteral("tiger")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("TargetDB"), QStringLiteral("DBType")), QStringLiteral("Oracle"));
    EXPECT_FALSE(QFile(file).open(QIODevice::ReadOnly) && QFile(file).readAll().contains("tiger"));

    TOracleDBLogonOption loaded;
    loaded.LoadFromIniFile(file, QStringLiteral("TargetDB"));
    EXPECT_EQ(loaded.Password, QStringLiteral("tiger"));
    EXPECT_EQ(loaded.Port, QStringLiteral("1522"));
    EXPECT_EQ(loaded.SSHOption->SSHPassword, QStringLiteral("pw"));
    EXPECT_EQ(loaded.SSHOption->SSHPort, 22);

    TIniFile bare(dir.filePath(QStringLiteral("bare.ini")));
    bare.WriteString(QStringLiteral("TargetDB"), QStringLiteral("Database"), QStringLiteral("ORCL"));
    TOracleDBLogonOption defaults;
    defaults.LoadFromIniFile(bare.FileName(), QStringLiteral("TargetDB"));
    EXPECT_EQ(defaults.Port, QStringLiteral("1521"));
    EXPECT_FALSE(defaults.SavePassword);
}

TEST_F(Logon, OracleSettingsOfTheConnection)
{
    struct Case {
        const char *protocol, *server, *port, *database, *unicode, *mode;
        const char *wantServer, *wantDirect, *wantCharLength, *wantMode;
    } cases[] = {
        {"OCI Connect", "", "", "host:1521:ORCL", "True", "", "host:1521:ORCL", "True", "0", "cmNormal"},
        {"TCP/IP Connect", "db1", "1522", "ORCL", "False", "Normal", "db1:1522:ORCL", "True", "1", "cmNormal"},
        {"OCI Connect", "", "", "PROD", "", "SYSDBA ", "PROD", "", "1", "cmSYSDBA "},
        {"", "", "", "ORATEST", "true", "", "ORATEST", "", "0", "cmNormal"},
    };
    for (const auto &c : cases) {
        TOracleDBLogonOption option;
        option.Protocol = QString::fromUtf8(c.protocol);
        option.Server = QString::fromUtf8(c.server);
        option.Port = QString::fromUtf8(c.port);
        option.Database = QString::fromUtf8(c.database);
        option.UseUnicode = QString::fromUtf8(c.unicode);
        option.Mode = QString::fromUtf8(c.mode);
        TConnection connection;
        option.WriteToConnection(connection);
        EXPECT_EQ(connection.Server, QString::fromUtf8(c.wantServer)) << c.database;
        EXPECT_EQ(connection.SpecificOption(QStringLiteral("Direct")), QString::fromUtf8(c.wantDirect)) << c.database;
        EXPECT_EQ(connection.SpecificOption(QStringLiteral("CharLength")), QString::fromUtf8(c.wantCharLength)) << c.database;
        EXPECT_EQ(connection.SpecificOption(QStringLiteral("ConnectMode")), QString::fromUtf8(c.wantMode)) << c.database;
    }

    TConnection connection;
    connection.Server = QStringLiteral("db1:1522:ORCL");
    connection.SetSpecificOption(QStringLiteral("ConnectMode"), QStringLiteral("cmSYSDBA"));
    TOracleDBLogonOption read;
    read.ReadFromConnection(connection);
    EXPECT_EQ(read.Protocol, QStringLiteral("TCP/IP Connect"));
    EXPECT_EQ(read.Server + read.Port + read.Database, QStringLiteral("db11522ORCL"));
    EXPECT_EQ(read.Mode, QStringLiteral("sysdba"));
}

TEST_F(Logon, ParametersWithFallbacks)
{
    TOracleDBLogonOption oracle;
    oracle.LoadFromParams({QStringLiteral("username=u"), QStringLiteral("oracle_username="), QStringLiteral("password= p "),
                           QStringLiteral("oracle_database=\"h:1521:X\""), QStringLiteral("oracle_mode=SYSDBA"), QStringLiteral("unicode=True")});
    EXPECT_EQ(oracle.Username, QStringLiteral("u"));
    EXPECT_EQ(oracle.Password, QStringLiteral("p"));
    EXPECT_EQ(oracle.Database, QStringLiteral("h:1521:X"));
    EXPECT_EQ(oracle.Mode, QStringLiteral("sysdba"));
    EXPECT_EQ(oracle.UseUnicode, QStringLiteral("True")) << "the unprefixed fallback keeps its case";
    EXPECT_EQ(oracle.GetCmdLineParams(),
              QStringLiteral(" oracle_username=\"u\" oracle_password=\"p\" oracle_database=\"h:1521:X\" oracle_mode=\"sysdba\" oracle_unicode=\"True\""));

    TAccessDBLogonOption access;
    access.LoadFromParams({QStringLiteral("database=/x/a.mdb"), QStringLiteral("access_unicode=TRUE")});
    EXPECT_EQ(access.Database, QStringLiteral("/x/a.mdb"));
    EXPECT_EQ(access.UseUnicode, QStringLiteral("true"));
    access.LoadFromParams({QStringLiteral("database=/x/a.mdb")});
    EXPECT_EQ(access.UseUnicode, QStringLiteral("False"));
}

TEST_F(Logon, AccessFromParametersAndIniSection)
{
    const QString file = MakeAccessFile(QStringLiteral("empty.mdb"));
    TDBLogon logon(QStringLiteral("Access"));
    EXPECT_TRUE(logon.LogonFromParams({QStringLiteral("access_database=") + file}));
    EXPECT_EQ(logon.GetConnectionName(), file);
    EXPECT_EQ(logon.Connection().SpecificOption(QStringLiteral("DriverVersion")), QStringLiteral("dvAuto"));
    logon.Logoff();
    EXPECT_FALSE(logon.Connection().Connected());

    const QString ini = dir.filePath(QStringLiteral("job.uld"));
    TAccessDBLogonOption option;
    option.Database = MakeAccessFile(QStringLiteral("fromini.accdb"));
    option.SaveToIniFile(ini, QStringLiteral("SourceDB"));
    TDBLogon fromIni(QStringLiteral("Access"));
    EXPECT_TRUE(fromIni.LogonFromIniFile(ini, QStringLiteral("SourceDB")));

    const QString missing = dir.filePath(QStringLiteral("missing.mdb"));
    const QString error = Expect([&] { TDBLogon(QStringLiteral("Access")).LogonFromParams({QStringLiteral("access_database=") + missing}); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Can not via cmd login database ") + missing + QStringLiteral(". "))) << error.toStdString();

    QFile notAccess(dir.filePath(QStringLiteral("text.mdb")));
    ASSERT_TRUE(notAccess.open(QIODevice::WriteOnly));
    notAccess.write(QByteArray(8192, 'x'));
    notAccess.close();
    const QString bad = Expect([&] { TDBLogon(QStringLiteral("Access")).LogonFromParams({QStringLiteral("access_database=") + notAccess.fileName()}); });
    EXPECT_TRUE(bad.startsWith(QStringLiteral("Can not via cmd login database "))) << bad.toStdString();
}

TEST_F(Logon, AccessQueryParametersFromTheSessionFileAndTheCommandLine)
{
    const QString ini = dir.filePath(QStringLiteral("run.uld"));
    const QString file = MakeAccessFile(QStringLiteral("params.mdb"));
    {
        TAccessDBLogonOption saved;
        saved.Database = file;
        saved.ParameterValues = QStringList{QStringLiteral("param:Enter date=2024-01-31"), QStringLiteral("param:Region=North")};
        saved.SaveToIniFile(ini, QStringLiteral("SourceDB"));
    }
    TAccessDBLogonOption loaded;
    loaded.LoadFromIniFile(ini, QStringLiteral("SourceDB"));
    EXPECT_EQ(loaded.ParameterValues, QStringList({QStringLiteral("param:Enter date=2024-01-31"), QStringLiteral("param:Region=North")}));

    // The command line outranks the session file; names without regard to case.
    TDBLogon logon(QStringLiteral("Access"));
    ASSERT_TRUE(logon.LogonFromIniFile(ini, QStringLiteral("SourceDB"), {QStringLiteral("PARAM:region=South"), QStringLiteral("param:Top=5")}));
    EXPECT_EQ(logon.Connection().SpecificOption(QStringLiteral("param:enter date")), QStringLiteral("2024-01-31"));
    EXPECT_EQ(logon.Connection().SpecificOption(QStringLiteral("param:Region")), QStringLiteral("South"));
    // A query's parameters take them: undeclared as text, declared as their type.
    TQuery query(&logon.Connection());
    query.SetSQL(QStringLiteral("PARAMETERS [Enter date] DateTime, [Top] Long; SELECT [Region] & '/' & Day([Enter date]) & '/' & ([Top] + 1) AS R"));
    query.Open();
    ASSERT_FALSE(query.Eof());
    EXPECT_EQ(query.Fields()[0].AsString(), QStringLiteral("South/31/6"));
    query.Close();
    logon.Logoff();

    // Without a session file: the command line alone, and back into a command line.
    TDBLogon typed(QStringLiteral("Access"));
    ASSERT_TRUE(typed.LogonFromParams({QStringLiteral("access_database=") + file, QStringLiteral("param:Enter date=2024-01-31")}));
    EXPECT_EQ(typed.Connection().SpecificOption(QStringLiteral("param:Enter date")), QStringLiteral("2024-01-31"));
    TAccessDBLogonOption option;
    option.LoadFromParams({QStringLiteral("access_database=") + file, QStringLiteral("param:Top=5")});
    EXPECT_TRUE(option.GetCmdLineParams().contains(QStringLiteral(" param:Top=\"5\""))) << option.GetCmdLineParams().toStdString();
}

TEST_F(Logon, TypingAMissingAccessFileCreatesIt)
{
    TDBLogon logon(QStringLiteral("Access"));
    auto &option = static_cast<TAccessDBLogonOption &>(logon.LogonOption());
    option.Database = dir.filePath(QStringLiteral("new.accdb"));
    logon.Connect(QStringLiteral("Source"));
    EXPECT_TRUE(QFile::exists(option.Database));
    EXPECT_TRUE(logon.Connection().Connected());
    EXPECT_EQ(logon.Connection().SpecificOption(QStringLiteral("DriverVersion")), QStringLiteral("dvAccdb"));
    EXPECT_EQ(logon.ReadLastName(QStringLiteral("Source")), option.Database);
    EXPECT_TRUE(logon.GetRecentNames().contains(option.Database));

    TDBLogon other(QStringLiteral("Access"));
    auto &missing = static_cast<TAccessDBLogonOption &>(other.LogonOption());
    const QString folder = dir.filePath(QStringLiteral("no/such"));
    missing.Database = folder + QStringLiteral("/x.accdb");
    const QString error = Expect([&] { other.Connect(QStringLiteral("Source")); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Directory \"") + folder + QStringLiteral("\" not exists."))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral("\" if it opened in other program."))) << "the kind's hint follows";
    EXPECT_FALSE(QDir(folder).exists());
    EXPECT_EQ(other.ReadLastName(QStringLiteral("Source")), option.Database) << "a failed connect stores nothing";

    missing.Database.clear();
    EXPECT_EQ(Expect([&] { other.Connect(QStringLiteral("Source")); }), QStringLiteral("Please input Access file name."));
}

TEST_F(Logon, OracleTestServerFromParametersAndIni)
{
    TDBLogon logon(QStringLiteral("Oracle"));
    ASSERT_TRUE(logon.LogonFromParams({QStringLiteral("oracle_username=FERRYTEST"), QStringLiteral("oracle_password=ferrytest"),
                                        QStringLiteral("oracle_database=ORATEST")}));
    TQuery query(&logon.Connection());
    query.SetSQL(QStringLiteral("select 1 from dual"));
    query.Open();
    EXPECT_FALSE(query.Eof());
    logon.SetTestSQL(QStringLiteral("select sysdate from dual"));
    EXPECT_TRUE(logon.EnsureConnected());
    logon.Logoff();
    QString reason;
    EXPECT_TRUE(logon.EnsureConnected(&reason)) << "reopens a closed connection: " << reason.toStdString();

    const QString ini = dir.filePath(QStringLiteral("job.uld"));
    TOracleDBLogonOption option;
    option.Protocol = QStringLiteral("OCI Connect");
    option.Database = QStringLiteral("ORATEST");
    option.Username = QStringLiteral("FERRYTEST");
    option.Password = QStringLiteral("ferrytest");
    option.SavePassword = true;
    option.SaveToIniFile(ini, QStringLiteral("TargetDB"));
    TDBLogon fromIni(QStringLiteral("Oracle"));
    EXPECT_TRUE(fromIni.LogonFromIniFile(ini, QStringLiteral("TargetDB")));

    const QString wrongPassword = Expect([&] {
        TDBLogon(QStringLiteral("Oracle")).LogonFromParams({QStringLiteral("username=FERRYTEST"), QStringLiteral("password=nope"), QStringLiteral("database=ORATEST")});
    });
    EXPECT_TRUE(wrongPassword.startsWith(QStringLiteral("Can not via cmd login database ORATEST. "))) << wrongPassword.toStdString();
    EXPECT_FALSE(wrongPassword.contains(QStringLiteral("nope"))) << "no password in messages";
    const QString wrongSource = Expect([&] {
        TDBLogon(QStringLiteral("Oracle")).LogonFromParams({QStringLiteral("username=FERRYTEST"), QStringLiteral("password=ferrytest"), QStringLiteral("database=NOSUCHDSN")});
    });
    EXPECT_TRUE(wrongSource.startsWith(QStringLiteral("Can not via cmd login database NOSUCHDSN. "))) << wrongSource.toStdString();
}

TEST_F(Logon, ConnectModesTheDriverCannotDo)
{
    TDBLogon logon(QStringLiteral("Oracle"));
    auto &option = static_cast<TOracleDBLogonOption &>(logon.LogonOption());
    option.Protocol = QStringLiteral("OCI Connect");
    option.Database = QStringLiteral("ORATEST");
    option.Username = QStringLiteral("FERRYTEST");
    option.Password = QStringLiteral("ferrytest");
    option.Mode = QStringLiteral("SYSDBA ");
    const QString error = Expect([&] { logon.Connect(QStringLiteral("Dest")); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Connect as SYSDBA is not supported"))) << error.toStdString();
    option.Mode = QStringLiteral("Normal");
    logon.Connect(QStringLiteral("Dest"));
    EXPECT_TRUE(logon.Connection().Connected());
    EXPECT_EQ(logon.ReadLastName(QStringLiteral("Dest")), QStringLiteral("FERRYTEST@ORATEST"));
}

namespace {
//! Records each server text tried and answers with the errors it is given, in turn.
class TScriptedOracleOption : public TOracleDBLogonOption {
public:
    mutable QStringList Tried;
    mutable QStringList Errors;

protected:
    void ConnectOnce(TConnection &connection) const override
    {
        Tried.append(connection.Server);
        const QString error = Errors.isEmpty() ? QString() : Errors.takeFirst();
        if (!error.isEmpty())
            throw Error(error);
    }
};
} // namespace

TEST(OracleConnect, DirectConnectRetriesServiceNameThenSid)
{
    struct Case {
        QStringList errors;
        QStringList tried;
        bool fails;
    } cases[] = {
        {{}, {QStringLiteral("h:1521:X")}, false},
        {{QStringLiteral("ORA-12541: no listener")}, {QStringLiteral("h:1521:X")}, true},
        {{QStringLiteral("ORA-12505: SID unknown")}, {QStringLiteral("h:1521:X"), QStringLiteral("h:1521:sn=X")}, false},
        {{QStringLiteral("ORA-12505"), QStringLiteral("ORA-01017: invalid username/password")}, {QStringLiteral("h:1521:X"), QStringLiteral("h:1521:sn=X")}, true},
        {{QStringLiteral("ORA-12505"), QStringLiteral("ORA-12514"), QString()},
         {QStringLiteral("h:1521:X"), QStringLiteral("h:1521:sn=X"), QStringLiteral("h:1521:sid=X")},
         false},
    };
    for (const auto &c : cases) {
        TScriptedOracleOption option;
        option.Protocol = QStringLiteral("TCP/IP Connect");
        option.Server = QStringLiteral("h");
        option.Port = QStringLiteral("1521");
        option.Database = QStringLiteral("X");
        option.Errors = c.errors;
        TConnection connection;
        TSSHConnection ssh;
        option.WriteToConnection(connection);
        bool failed = false;
        try {
            option.DoConnect(connection, ssh);
        } catch (const Error &) {
            failed = true;
        }
        EXPECT_EQ(option.Tried, c.tried);
        EXPECT_EQ(failed, c.fails) << c.errors.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(Logon, OracleThroughAnSshTunnel)
{
    REQUIRE_TEST_SSHD(sshd);
    const QString ini = dir.filePath(QStringLiteral("tunnel.uld"));
    TOracleDBLogonOption option;
    option.Protocol = QStringLiteral("OCI Connect");
    option.Database = QStringLiteral("ORATEST");
    option.Port = QString::number(TestDbPort());
    option.Username = QStringLiteral("FERRYTEST");
    option.Password = QStringLiteral("ferrytest");
    option.UseSSH = true;
    option.SSHOption->SSHHost = sshd.Host;
    option.SSHOption->SSHPort = sshd.Port;
    option.SSHOption->SSHUserName = sshd.User;
    option.SSHOption->SSHPassword = sshd.Password;
    option.SavePassword = true;
    option.SSHOption->SSHSavePassword = true;
    option.SaveToIniFile(ini, QStringLiteral("TargetDB"));
    QFile::remove(TSSHConnection::KnownHostsFile());

    // The command line has no one to ask: an unknown server key refuses the connection.
    TSSHConnection::SetHostKeyQuestion(nullptr);
    const QString refused = Expect([&] { TDBLogon(QStringLiteral("Oracle")).LogonFromIniFile(ini, QStringLiteral("TargetDB")); });
    EXPECT_TRUE(refused.startsWith(QStringLiteral("Can not via ini login database ORATEST. At SSH connect: "))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("can not be verified")));

    // The window asks; once accepted the key is stored and the logon goes through the tunnel.
    TSSHConnection::SetHostKeyQuestion([](const TSshHostKeyInfo &) { return true; });
    {
        TDBLogon logon(QStringLiteral("Oracle"));
        ASSERT_TRUE(logon.LogonFromIniFile(ini, QStringLiteral("TargetDB")));
        EXPECT_EQ(logon.Connection().Server, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(logon.Connection().Port, logon.SSHConnection().LocalPort);
        TQuery query(&logon.Connection());
        query.SetSQL(QStringLiteral("select inet_server_port() from dual"));
        query.Open();
        EXPECT_EQ(query.Fields()[0].AsString().toInt(), TestDbPort());
    }
    TSSHConnection::SetHostKeyQuestion(nullptr);

    // A server whose key changed is refused even after it was accepted once.
    QFile known(TSSHConnection::KnownHostsFile());
    ASSERT_TRUE(known.open(QIODevice::WriteOnly | QIODevice::Truncate));
    known.write(QStringLiteral("[%1]:%2 %3\n").arg(sshd.Host).arg(sshd.Port).arg(sshd.OtherKey).toUtf8());
    known.close();
    TSSHConnection::SetHostKeyQuestion([](const TSshHostKeyInfo &) { return true; });
    const QString changed = Expect([&] { TDBLogon(QStringLiteral("Oracle")).LogonFromIniFile(ini, QStringLiteral("TargetDB")); });
    EXPECT_TRUE(changed.contains(QStringLiteral("has changed"))) << changed.toStdString();
    TSSHConnection::SetHostKeyQuestion(nullptr);
    QFile::remove(TSSHConnection::KnownHostsFile());
}

TEST(Secrets, PasswordAttributesAreMaskedInTextAndLeftOutOfStoredNames)
{
    struct Case {
        const char *Text;
        const char *Masked;
        const char *Without;
    };
    const Case cases[] = {
        {"DSN=X;PWD=secret", "DSN=X;PWD=***", "DSN=X"},
        {"DSN=X;pwd = {a;b}}c};UID=me", "DSN=X;pwd = ***;UID=me", "DSN=X;UID=me"},
        {"Password=\"s e\";Data Source=f.mdb", "Password=***;Data Source=f.mdb", "Data Source=f.mdb"},
        {"Jet OLEDB:Database Password=x1", "Jet OLEDB:Database Password=***", "Jet OLEDB:Database "},
        {"SSHPassword=pw\r\nSavePassword=1", "SSHPassword=***\r\nSavePassword=1", "\r\nSavePassword=1"},
        {"Cannot connect to DSN=X;PWD=*** as me (DSN=X;PWD=***): no", "Cannot connect to DSN=X;PWD=*** as me (DSN=X;PWD=***): no", nullptr},
        {"host:1521:ORCL", "host:1521:ORCL", "host:1521:ORCL"},
        // Statements of SQL scripts that set or use a password.
        {"alter user SCOTT identified by \"Ti ger\"\"1\" replace tiger0;\ncommit;", "alter user SCOTT identified by *** replace ***;\ncommit;", nullptr},
        {"CREATE DATABASE LINK L CONNECT TO u IDENTIFIED BY pw USING 'ORCL'", "CREATE DATABASE LINK L CONNECT TO u IDENTIFIED BY *** USING 'ORCL'", nullptr},
        {"create user A identified\n by values 'S:0A1B';create user B identified externally", "create user A identified\n by values ***;create user B identified externally", nullptr},
        {"select unidentified by_x from t", "select unidentified by_x from t", nullptr},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MaskPasswords(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Masked)) << c.Text;
        if (c.Without) {
            EXPECT_EQ(WithoutPasswords(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Without)) << c.Text;
        }
    }
    EXPECT_EQ(PasswordIn(QStringLiteral("DSN=X;PWD={a;b}}c}")), QStringLiteral("a;b}c"));
}

TEST_F(Logon, APasswordInsideTheDatabaseTextIsNeverShownOrStoredOutsideThePasswordField)
{
    // A connection string typed as the database: the error names it without the password.
    TDBLogon wrong(QStringLiteral("Oracle"));
    const QString error = Expect([&] {
        wrong.LogonFromParams({QStringLiteral("username=FERRYTEST"), QStringLiteral("database=DSN=NOSUCHDSN;PWD=hush-hush")});
    });
    EXPECT_FALSE(error.contains(QStringLiteral("hush-hush"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("PWD=***"))) << error.toStdString();

    // Connected that way, the recent entry and the last used name keep no password; with
    // "Save Password" it is kept, scrambled, in the password field and still connects.
    TDBLogon logon(QStringLiteral("Oracle"));
    ASSERT_TRUE(logon.LogonFromParams({QStringLiteral("username=FERRYTEST"), QStringLiteral("database=DSN=ORATEST;PWD=ferrytest")}));
    const QString name = logon.GetConnectionName();
    EXPECT_FALSE(name.contains(QStringLiteral("ferrytest"))) << name.toStdString();
    auto &option = static_cast<TOracleDBLogonOption &>(logon.LogonOption());
    option.SavePassword = true;
    option.SaveToRegistry(name);
    logon.WriteLastName(name, QStringLiteral("Dest"));
    const QString section = dir.filePath(QStringLiteral("job.uld"));
    option.SaveToIniFile(section, QStringLiteral("TargetDB"));
    for (const QString &file : {dir.filePath(QStringLiteral("registry.ini")), section}) {
        QFile stored(file);
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_FALSE(stored.readAll().contains("ferrytest")) << file.toStdString();
    }
    TDBLogon again(QStringLiteral("Oracle"));
    again.LoadRecent(name);
    EXPECT_EQ(again.LogonOption().Password, QStringLiteral("ferrytest"));
    TDBLogon fromIni(QStringLiteral("Oracle"));
    EXPECT_TRUE(fromIni.LogonFromIniFile(section, QStringLiteral("TargetDB")));
}
