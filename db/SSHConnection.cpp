#include "db/SSHConnection.h"

#include "platform/Error.h"
#include "platform/Paths.h"

namespace {

TSshTunnel::HostKeyQuestion &Question()
{
    static TSshTunnel::HostKeyQuestion question;
    return question;
}

} // namespace

TSSHConnection::TSSHConnection() : tunnel_(std::make_unique<TSshTunnel>()) {}

TSSHConnection::~TSSHConnection() = default;

QString TSSHConnection::KnownHostsFile()
{
    return AppDataFolder(QStringLiteral("Ferrymark")) + QStringLiteral("ssh_known_hosts");
}

void TSSHConnection::SetHostKeyQuestion(TSshTunnel::HostKeyQuestion question)
{
    Question() = std::move(question);
}

QString TSSHConnection::HostKeyQuestionText(const TSshHostKeyInfo &info)
{
    return QStringLiteral("The authenticity of server can not be verified.\r\nFingerprint for the key received from server: ") + info.Fingerprint +
           QStringLiteral(".\r\nKey length: ") + QString::number(info.Bits) + QStringLiteral(" bits.\r\nAre you sure you want to continue connecting?");
}

void TSSHConnection::FindFreeLocalPort()
{
    for (int probe = 0; probe < 20; ++probe) {
        if (TSshTunnel::IsLocalPortFree(LocalPort))
            return;
        if (probe < 19)
            ++LocalPort;
    }
    throw Error(QStringLiteral("Can not use SSH tunneling: bind listen port error."));
}

void TSSHConnection::Connect()
{
    tunnel_->Connect(HostName, Port, UserName, Password, KnownHostsFile(), Question(), 15);
    try {
        FindFreeLocalPort();
        tunnel_->StartForwarding(LocalPort, DestHost, DestPort);
    } catch (...) {
        tunnel_->Disconnect();
        throw;
    }
}

void TSSHConnection::Disconnect()
{
    tunnel_->Disconnect();
}

bool TSSHConnection::Connected() const
{
    return tunnel_->IsConnected() && tunnel_->IsForwarding();
}
