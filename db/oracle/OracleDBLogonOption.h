#pragma once

#include "db/DBLogonOption.h"

//! The logon of an Oracle database: through the client by TNS alias ("OCI Connect") or directly
//! by host, port and SID or service name ("TCP/IP Connect").
class TOracleDBLogonOption : public TDBLogonOption {
public:
    bool Validate() override;
    void LoadFromRegistry(const QString &name) override;
    void SaveToRegistry(const QString &name) override;
    void LoadFromIniFile(const QString &fileName, const QString &section) override;
    void SaveToIniFile(const QString &fileName, const QString &section) override;
    void LoadFromParams(const QStringList &params) override;
    void LoadPasswordFromParams(const QStringList &params) override;
    QString GetCmdLineParams() const override;
    void ReadFromConnection(const TConnection &connection) override;
    void WriteToConnection(TConnection &connection) const override;
    QString GetDBType() const override { return QStringLiteral("Oracle"); }
    bool CheckInput(TLogonInputProblem &problem) const override;
    //! Connects; a direct connect refused with ORA-12505 is tried again as a service name and then
    //! as a SID.
    void DoConnect(TConnection &connection, TSSHConnection &ssh) const override;
    QString GetConnectErrorHint() const override;

    //! The alias for "OCI Connect"; host:port:name for "TCP/IP Connect".
    QString GetDatabaseText() const;
    //! A password written into Server or Database as a connection string attribute ("PWD=…").
    QString EmbeddedPassword() const;
    bool IsDirect() const { return Protocol == QLatin1String("TCP/IP Connect"); }

    QString Protocol;
    QString Server;
    QString Port;
    QString Database;
    QString Mode;

protected:
    //! One connection attempt with the server text as it stands.
    virtual void ConnectOnce(TConnection &connection) const;
    void TunnelDestination(const TConnection &connection, QString &host, int &port) const override;
    void UseTunnelEndpoint(TConnection &connection, int localPort) const override;
};
