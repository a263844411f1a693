#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

//! What the user is shown about a server key that is not in the known-hosts store yet.
struct TSshHostKeyInfo {
    QString Host;
    int Port = 22;
    //! "SHA256:…" of the key.
    QString Fingerprint;
    //! "ssh-ed25519", "ssh-rsa", …
    QString KeyType;
    int Bits = 0;
};

//! An SSH connection that forwards a local port on 127.0.0.1 to a host and port seen from the
//! server (direct-tcpip channels, one per accepted client). The forwarding runs on a thread of
//! its own, which owns the session once forwarding has started.
class TSshTunnel {
public:
    //! Asked for a key that is not known yet; true accepts and stores it.
    using HostKeyQuestion = std::function<bool(const TSshHostKeyInfo &)>;

    TSshTunnel();
    ~TSshTunnel();

    //! Connects and logs on with a password. A changed server key always refuses; an unknown
    //! one is accepted only when the question says so (no question: refused).
    void Connect(const QString &host, int port, const QString &user, const QString &password, const QString &knownHostsFile,
                 const HostKeyQuestion &question, int timeoutSeconds = 15);
    //! Listens on 127.0.0.1:localPort and forwards every accepted client to destHost:destPort.
    void StartForwarding(int localPort, const QString &destHost, int destPort);
    //! Stops forwarding (closing the channels), then closes the session.
    void Disconnect();
    bool IsConnected() const;
    bool IsForwarding() const { return listenFd_ >= 0; }

    //! Nothing listens on 127.0.0.1:port and it can be bound.
    static bool IsLocalPortFree(int port);

private:
    void ForwardLoop();

    struct Session;
    std::unique_ptr<Session> session_;
    int listenFd_ = -1;
    QString destHost_;
    int destPort_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
