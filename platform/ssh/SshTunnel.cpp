#include "platform/ssh/SshTunnel.h"

#include "platform/Error.h"
#include "platform/Log.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <libssh/libssh.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

struct TSshTunnel::Session {
    ssh_session handle = nullptr;
    ~Session()
    {
        if (handle) {
            ssh_disconnect(handle);
            ssh_free(handle);
        }
    }
};

namespace {

QString SshError(ssh_session session)
{
    return QString::fromUtf8(ssh_get_error(session));
}

// The size of an RSA key is the length of its modulus, the last field of the key blob.
int KeyBits(ssh_key key)
{
    const ssh_keytypes_e type = ssh_key_type(key);
    switch (type) {
    case SSH_KEYTYPE_ED25519:
    case SSH_KEYTYPE_ECDSA_P256:
        return 256;
    case SSH_KEYTYPE_ECDSA_P384:
        return 384;
    case SSH_KEYTYPE_ECDSA_P521:
        return 521;
    default:
        break;
    }
    char *b64 = nullptr;
    if (ssh_pki_export_pubkey_base64(key, &b64) != SSH_OK || !b64)
        return 0;
    const QByteArray blob = QByteArray::fromBase64(QByteArray(b64));
    ssh_string_free_char(b64);
    // Blob: string type, mpint e, mpint n (each a 4-byte big-endian length and its bytes).
    qsizetype pos = 0;
    QByteArray last;
    while (pos + 4 <= blob.size()) {
        const quint32 len = (quint8(blob[pos]) << 24) | (quint8(blob[pos + 1]) << 16) | (quint8(blob[pos + 2]) << 8) | quint8(blob[pos + 3]);
        pos += 4;
        if (pos + len > quint32(blob.size()))
            break;
        last = blob.mid(pos, len);
        pos += len;
    }
    while (!last.isEmpty() && last[0] == '\0')
        last.remove(0, 1);
    if (last.isEmpty())
        return 0;
    int bits = static_cast<int>(last.size()) * 8;
    for (quint8 top = quint8(last[0]); !(top & 0x80); top <<= 1)
        --bits;
    return bits;
}

TSshHostKeyInfo HostKeyInfo(ssh_session session, const QString &host, int port)
{
    TSshHostKeyInfo info;
    info.Host = host;
    info.Port = port;
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(session, &key) != SSH_OK)
        return info;
    unsigned char *hash = nullptr;
    size_t hashLength = 0;
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &hashLength) == 0) {
        char *text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, hashLength);
        info.Fingerprint = QString::fromLatin1(text);
        ssh_string_free_char(text);
        ssh_clean_pubkey_hash(&hash);
    }
    info.KeyType = QString::fromLatin1(ssh_key_type_to_char(ssh_key_type(key)));
    info.Bits = KeyBits(key);
    ssh_key_free(key);
    return info;
}

} // namespace

TSshTunnel::TSshTunnel() = default;

TSshTunnel::~TSshTunnel()
{
    Disconnect();
}

bool TSshTunnel::IsConnected() const
{
    return session_ && session_->handle && ssh_is_connected(session_->handle);
}

void TSshTunnel::Connect(const QString &host, int port, const QString &user, const QString &password, const QString &knownHostsFile,
                         const HostKeyQuestion &question, int timeoutSeconds)
{
    Disconnect();
    auto session = std::make_unique<Session>();
    session->handle = ssh_new();
    if (!session->handle)
        throw Error(QStringLiteral("SSH: cannot create a session."));
    ssh_session s = session->handle;
    const QByteArray hostBytes = host.toUtf8();
    const QByteArray userBytes = user.toUtf8();
    const QByteArray knownHosts = knownHostsFile.toUtf8();
    unsigned int portValue = static_cast<unsigned int>(port);
    long timeout = timeoutSeconds;
    int no = 0;
    QDir().mkpath(QFileInfo(knownHostsFile).absolutePath());
    ssh_options_set(s, SSH_OPTIONS_HOST, hostBytes.constData());
    ssh_options_set(s, SSH_OPTIONS_PORT, &portValue);
    ssh_options_set(s, SSH_OPTIONS_USER, userBytes.constData());
    ssh_options_set(s, SSH_OPTIONS_TIMEOUT, &timeout);
    // Only our own store decides which servers are known; no user or system configuration.
    ssh_options_set(s, SSH_OPTIONS_PROCESS_CONFIG, &no);
    ssh_options_set(s, SSH_OPTIONS_KNOWNHOSTS, knownHosts.constData());
    ssh_options_set(s, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, knownHosts.constData());

    if (ssh_connect(s) != SSH_OK)
        throw Error(QStringLiteral("SSH: cannot connect to %1:%2. %3").arg(host).arg(port).arg(SshError(s)));

    switch (ssh_session_is_known_server(s)) {
    case SSH_KNOWN_HOSTS_OK:
        break;
    case SSH_KNOWN_HOSTS_CHANGED:
    case SSH_KNOWN_HOSTS_OTHER:
        throw Error(QStringLiteral("SSH: the key of server %1 has changed since it was last accepted. The connection is refused; "
                                   "if the server was really re-keyed, remove its entry from \"%2\".")
                        .arg(host, knownHostsFile));
    case SSH_KNOWN_HOSTS_UNKNOWN:
    case SSH_KNOWN_HOSTS_NOT_FOUND: {
        const TSshHostKeyInfo info = HostKeyInfo(s, host, port);
        if (!question || !question(info))
            throw Error(QStringLiteral("SSH: the authenticity of server %1 can not be verified (key fingerprint %2). The connection is refused.")
                            .arg(host, info.Fingerprint));
        if (ssh_session_update_known_hosts(s) != SSH_OK)
            throw Error(QStringLiteral("SSH: cannot store the key of server %1 in \"%2\". %3").arg(host, knownHostsFile, SshError(s)));
        break;
    }
    case SSH_KNOWN_HOSTS_ERROR:
        throw Error(QStringLiteral("SSH: cannot check the key of server %1. %2").arg(host, SshError(s)));
    }

    if (ssh_userauth_password(s, nullptr, password.toUtf8().constData()) != SSH_AUTH_SUCCESS)
        throw Error(QStringLiteral("SSH: user %1 cannot log on to %2. %3").arg(user, host, SshError(s)));
    session_ = std::move(session);
}

bool TSshTunnel::IsLocalPortFree(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool free = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return free;
}

void TSshTunnel::StartForwarding(int localPort, const QString &destHost, int destPort)
{
    if (!IsConnected())
        throw Error(QStringLiteral("SSH: the tunnel is not connected."));
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(localPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        throw Error(QStringLiteral("SSH: cannot listen on 127.0.0.1:%1. %2").arg(localPort).arg(reason));
    }
    listenFd_ = fd;
    destHost_ = destHost;
    destPort_ = destPort;
    stop_ = false;
    thread_ = std::thread(&TSshTunnel::ForwardLoop, this);
}

void TSshTunnel::Disconnect()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
    session_.reset();
}

void TSshTunnel::ForwardLoop()
{
    struct Link {
        int fd;
        ssh_channel channel;
    };
    std::vector<Link> links;
    ssh_session s = session_->handle;
    const QByteArray destHost = destHost_.toUtf8();
    char buffer[32768];

    auto closeLink = [](Link &link) {
        if (link.channel) {
            ssh_channel_send_eof(link.channel);
            ssh_channel_close(link.channel);
            ssh_channel_free(link.channel);
            link.channel = nullptr;
        }
        if (link.fd >= 0) {
            ::close(link.fd);
            link.fd = -1;
        }
    };

    while (!stop_) {
        std::vector<pollfd> fds;
        fds.push_back({listenFd_, POLLIN, 0});
        for (const Link &link : links)
            fds.push_back({link.fd, POLLIN, 0});
        ::poll(fds.data(), fds.size(), 5);

        if (fds[0].revents & POLLIN) {
            const int client = ::accept(listenFd_, nullptr, nullptr);
            if (client >= 0) {
                ssh_channel channel = ssh_channel_new(s);
                if (channel && ssh_channel_open_forward(channel, destHost.constData(), destPort_, "127.0.0.1", 0) == SSH_OK) {
                    links.push_back({client, channel});
                } else {
                    TLog::GetLogger().Debug(QStringLiteral("SSH: cannot open a channel to %1:%2. %3").arg(destHost_).arg(destPort_).arg(SshError(s)));
                    if (channel)
                        ssh_channel_free(channel);
                    ::close(client);
                }
            }
        }

        for (size_t i = 0; i < links.size(); ++i) {
            Link &link = links[i];
            const short events = fds[i + 1].revents;
            if (events & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::read(link.fd, buffer, sizeof buffer);
                if (n <= 0 || ssh_channel_write(link.channel, buffer, static_cast<uint32_t>(n)) != n) {
                    closeLink(link);
                    continue;
                }
            }
            for (;;) {
                const int n = ssh_channel_read_nonblocking(link.channel, buffer, sizeof buffer, 0);
                if (n == SSH_ERROR) {
                    closeLink(link);
                    break;
                }
                if (n <= 0)
                    break;
                ssize_t sent = 0;
                while (sent < n) {
                    const ssize_t w = ::write(link.fd, buffer + sent, n - sent);
                    if (w <= 0)
                        break;
                    sent += w;
                }
                if (sent < n) {
                    closeLink(link);
                    break;
                }
            }
            if (link.channel && ssh_channel_is_eof(link.channel))
                closeLink(link);
        }
        std::erase_if(links, [](const Link &link) { return link.fd < 0; });
    }
    for (Link &link : links)
        closeLink(link);
}
