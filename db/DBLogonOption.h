#pragma once

#include "platform/RttiUtil.h"

#include <QString>
#include <QStringList>
#include <memory>

class TConnection;
class TSSHConnection;

//! The settings of the SSH tunnel of a logon.
struct TSSHConnectionOption {
    QString SSHHost;
    int SSHPort = 22;
    QString SSHUserName;
    bool SSHSavePassword = false;
    //! In clear, as typed or after unscrambling.
    QString SSHPassword;
    bool SSHPasswordEncrypted = false;
};

//! What a user types to log on: the password and its storing.
class TLogonOption : public TObject {
public:
    //! In clear, as typed or after unscrambling.
    QString Password;
    //! Keep the password in the recent-databases entry.
    bool SavePassword = false;
    //! The stored password is scrambled (older entries hold it in clear).
    bool PasswordEncrypted = false;
    //! Why Validate returned false.
    QString ErrorMessage;
    //! "True" or "False".
    QString UseUnicode;
};

//! Where a user finds the control that an input check complains about.
struct TLogonInputProblem {
    QString Message;
    //! The name of the form control to focus ("edtUsername").
    QString Control;
};

//! A database logon of one kind: stored in the settings store (recent databases), in INI
//! sections and as command-line parameters, and written into a connection.
class TDBLogonOption : public TLogonOption {
public:
    TDBLogonOption();
    ~TDBLogonOption() override;

    //! "Software\Ombrelle\" + kind + "List".
    virtual QString GetRegistryRootKey() const;
    virtual bool Validate() = 0;
    virtual void LoadFromRegistry(const QString &name);
    virtual void SaveToRegistry(const QString &name);
    virtual void LoadFromIniFile(const QString &fileName, const QString &section);
    virtual void SaveToIniFile(const QString &fileName, const QString &section);
    virtual QString GetDBTypeName() const { return GetDBType(); }
    //! Reads name=value lines of the command line.
    virtual void LoadFromParams(const QStringList &params) = 0;
    //! Reads only the kind's password key of the command line.
    virtual void LoadPasswordFromParams(const QStringList & /*params*/) {}
    //! Reads the values of query parameters given on the command line, which outrank those of
    //! a session file.
    virtual void LoadParameterValuesFromParams(const QStringList & /*params*/) {}
    //! " key=\"value\"" for each logon parameter of the kind.
    virtual QString GetCmdLineParams() const = 0;
    virtual QString GetDescription() const;
    virtual void ReadFromConnection(const TConnection &connection) = 0;
    virtual void WriteToConnection(TConnection &connection) const = 0;
    virtual QString GetDBType() const = 0;
    void AssignFromConnection(const TConnection &connection, const TSSHConnection &ssh);
    void AssignToConnection(TConnection &connection, TSSHConnection &ssh) const;
    virtual void InitConnection(TConnection & /*connection*/) {}
    virtual void AfterConnect(TConnection & /*connection*/) {}
    //! user@server:port:database, without the parts that are empty.
    virtual QString GetConnectionName(const TConnection &connection) const;

    //! The checks of the logon form on the values it saved into this option; false with the
    //! problem to show.
    virtual bool CheckInput(TLogonInputProblem &problem) const = 0;
    //! Runs before connecting (the Access logon creates a missing file here).
    virtual void BeforeConnect() {}
    //! Connects, through the tunnel when UseSSH; a kind may retry other server forms.
    virtual void DoConnect(TConnection &connection, TSSHConnection &ssh) const;
    //! Text appended to a connection error shown to the user.
    virtual QString GetConnectErrorHint() const { return {}; }

    bool UseSSH = false;
    std::unique_ptr<TSSHConnectionOption> SSHOption;
    QString Username;

    //! The settings-store key of a recent entry; an entry kept in the older "_$slash$_" form
    //! is found too.
    QString EntryKey(const QString &name) const;

    //! Starts the tunnel and points the connection at its local end.
    void ConnectTunnel(TConnection &connection, TSSHConnection &ssh) const;

protected:
    //! The host and port the tunnel forwards to, from the connection's settings.
    virtual void TunnelDestination(const TConnection &connection, QString &host, int &port) const;
    //! Points the connection at 127.0.0.1 and the tunnel's local port.
    virtual void UseTunnelEndpoint(TConnection &connection, int localPort) const;
};

//! Names of recent databases in the settings store: "\" written as "//".
QString EncodeKeyName(const QString &name);
//! "//" and the older "_$slash$_" read back as "\".
QString DecodeKeyName(const QString &keyName);
//! " key=\"value\"", one parameter of GetCmdLineParams.
QString CmdLineParam(const QString &key, const QString &value);
//! A name=value parameter, trimmed; the fallback name is used when the first is missing or empty.
QString ParamValue(const QStringList &params, const QString &name, const QString &fallback = {});
