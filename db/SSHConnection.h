#pragma once

#include "platform/ssh/SshTunnel.h"

#include <QString>
#include <memory>

//! The SSH tunnel of one database logon: password logon to HostName:Port, then local port
//! LocalPort on 127.0.0.1 forwarded to DestPort (the database's port) seen from the server.
class TSSHConnection {
public:
    TSSHConnection();
    ~TSSHConnection();

    //! Connects, finds a free local port and starts forwarding to DestHost:DestPort.
    void Connect();
    //! Closes the forwarding, then the session.
    void Disconnect();
    bool Connected() const;

    //! Probes up to 20 ports from LocalPort; fails with "Can not use SSH tunneling: bind listen
    //! port error." when all are taken. LocalPort keeps the last port tried.
    void FindFreeLocalPort();

    //! "The authenticity of server can not be verified. …": the question the window asks.
    static QString HostKeyQuestionText(const TSshHostKeyInfo &info);
    //! How unknown server keys are decided; none (the command line) refuses them.
    static void SetHostKeyQuestion(TSshTunnel::HostKeyQuestion question);
    //! The known-hosts store: the application data folder "Ferrymark" + "ssh_known_hosts".
    static QString KnownHostsFile();

    QString HostName;
    int Port = 22;
    QString UserName;
    //! Always "Password".
    QString AuthenticationKind = QStringLiteral("Password");
    QString Password;
    int LocalPort = 4217;
    //! The database host as the SSH server sees it.
    QString DestHost = QStringLiteral("127.0.0.1");
    int DestPort = 0;

private:
    std::unique_ptr<TSshTunnel> tunnel_;
};
