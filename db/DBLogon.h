#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TConnection;
class TDBLogonOption;
class TSSHConnection;

//! One database the program works with: its connection, its kind's logon option and its SSH
//! tunnel, and the ways to log on (a form's values, an INI section, command-line parameters).
class TDBLogon {
public:
    //! Creates the connection of the kind and its logon option (found by name).
    explicit TDBLogon(const QString &dbKind);
    ~TDBLogon();

    const QString &DBKind() const { return dbKind_; }
    TDBLogonOption &LogonOption() const { return *option_; }
    TConnection &Connection() const { return *connection_; }
    TSSHConnection &SSHConnection() const { return *ssh_; }

    //! Logs on with the values of an INI section ("SourceDB", "TargetDB"). A section that keeps
    //! no password takes the one given among params (command-line name=value lines), if any.
    bool LogonFromIniFile(const QString &fileName, const QString &section, const QStringList &params = {});
    //! Logs on with command-line name=value parameters (no tunnel).
    bool LogonFromParams(const QStringList &params);
    //! Disconnects the database, then the tunnel.
    void Logoff();
    //! Nothing for Access and Oracle (a server with several databases would switch here).
    void SetDatabase(const QString &name);
    //! True when the connection answers its kind's test statement, or could be reopened; the
    //! reason otherwise. Never raises.
    bool EnsureConnected(QString *error = nullptr);
    //! Replaces the kind's statement that proves a connection alive ("select sysdate from dual").
    void SetTestSQL(const QString &sql);
    QString GetConnectionName() const;

    //! The recent databases of this kind, most recent first, names decoded.
    QStringList GetRecentNames() const;
    //! The entry last connected in a role ("Source", "Dest").
    QString ReadLastName(const QString &role) const;
    void WriteLastName(const QString &name, const QString &role);
    //! Loads a recent entry into the logon option.
    void LoadRecent(const QString &name);
    //! The form's connect, with the values already in the logon option: the kind's checks,
    //! BeforeConnect, the connection (through the tunnel when asked); on success the entry is
    //! saved as the role's last one. A failure carries the kind's hint.
    void Connect(const QString &role);

private:
    QString DatabaseName() const;

    QString dbKind_;
    std::unique_ptr<TConnection> connection_;
    std::unique_ptr<TDBLogonOption> option_;
    std::unique_ptr<TSSHConnection> ssh_;
    QString testSql_;
};
