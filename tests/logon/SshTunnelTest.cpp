// The SSH tunnel against a real sshd on loopback.
#include "SshTest.h"

#include "db/SSHConnection.h"
#include "platform/Error.h"
#include "platform/ssh/SshTunnel.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

QString ReadBanner(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
    if (!socket.waitForConnected(5000))
        return {};
    for (int i = 0; i < 50 && !socket.canReadLine(); ++i)
        socket.waitForReadyRead(100);
    return QString::fromLatin1(socket.readLine()).trimmed();
}

} // namespace

TEST(SshTunnel, UnknownKeyIsAskedForAndThenKnown)
{
    REQUIRE_TEST_SSHD(sshd);
    QTemporaryDir dir;
    const QString knownHosts = dir.filePath(QStringLiteral("known_hosts"));

    TSshTunnel tunnel;
    try {
        tunnel.Connect(sshd.Host, sshd.Port, sshd.User, sshd.Password, knownHosts, nullptr);
        ADD_FAILURE() << "an unknown key must not be accepted without asking";
    } catch (const Error &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("can not be verified"))) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(knownHosts) && QFile(knownHosts).size() > 0);

    TSshHostKeyInfo asked;
    tunnel.Connect(sshd.Host, sshd.Port, sshd.User, sshd.Password, knownHosts, [&](const TSshHostKeyInfo &info) {
        asked = info;
        return true;
    });
    EXPECT_TRUE(tunnel.IsConnected());
    EXPECT_TRUE(asked.Fingerprint.startsWith(QStringLiteral("SHA256:")));
    EXPECT_EQ(asked.Bits, 256);
    EXPECT_TRUE(TSSHConnection::HostKeyQuestionText(asked).startsWith(
        QStringLiteral("The authenticity of server can not be verified.\r\nFingerprint for the key received from server: SHA256:")));
    tunnel.Disconnect();

    bool askedAgain = false;
    tunnel.Connect(sshd.Host, sshd.Port, sshd.User, sshd.Password, knownHosts, [&](const TSshHostKeyInfo &) { return askedAgain = true; });
    EXPECT_FALSE(askedAgain) << "a stored key is not asked for again";
    EXPECT_TRUE(tunnel.IsConnected());
}

TEST(SshTunnel, ChangedKeyAndWrongPasswordAreRefused)
{
    REQUIRE_TEST_SSHD(sshd);
    QTemporaryDir dir;
    const QString knownHosts = dir.filePath(QStringLiteral("known_hosts"));
    {
        QFile file(knownHosts);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[%1]:%2 %3\n").arg(sshd.Host).arg(sshd.Port).arg(sshd.OtherKey).toUtf8());
    }
    TSshTunnel tunnel;
    try {
        tunnel.Connect(sshd.Host, sshd.Port, sshd.User, sshd.Password, knownHosts, [](const TSshHostKeyInfo &) { return true; });
        ADD_FAILURE() << "a changed key must be refused whatever the question says";
    } catch (const Error &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("has changed"))) << e.Message().toStdString();
    }

    QFile::remove(knownHosts);
    try {
        tunnel.Connect(sshd.Host, sshd.Port, sshd.User, QStringLiteral("wrong"), knownHosts, [](const TSshHostKeyInfo &) { return true; });
        ADD_FAILURE();
    } catch (const Error &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("cannot log on"))) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(QStringLiteral("wrong"))) << "no password in messages";
    }
}

TEST(SshTunnel, ForwardsALocalPortThroughTheServer)
{
    REQUIRE_TEST_SSHD(sshd);
    QFile::remove(TSSHConnection::KnownHostsFile());
    TSSHConnection::SetHostKeyQuestion([](const TSshHostKeyInfo &) { return true; });
    TSSHConnection connection;
    connection.HostName = sshd.Host;
    connection.Port = sshd.Port;
    connection.UserName = sshd.User;
    connection.Password = sshd.Password;
    // The sshd itself is the destination: through the tunnel it greets like any SSH server.
    connection.DestHost = QStringLiteral("127.0.0.1");
    connection.DestPort = sshd.Port;
    connection.Connect();
    EXPECT_TRUE(connection.Connected());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ReadBanner(connection.LocalPort).startsWith(QStringLiteral("SSH-2.0-"))) << "client " << i;
    connection.Disconnect();
    EXPECT_FALSE(connection.Connected());
    EXPECT_TRUE(TSshTunnel::IsLocalPortFree(connection.LocalPort));
    TSSHConnection::SetHostKeyQuestion(nullptr);
}

TEST(SshTunnel, TwentyTakenPortsEndWithTheBindError)
{
    std::vector<std::unique_ptr<QTcpServer>> taken;
    int first = 0;
    // Find a run of 20 free ports and take them all.
    for (int base = 35000; base < 60000 && taken.size() < 20; base += 50) {
        taken.clear();
        for (int p = base; p < base + 20; ++p) {
            auto server = std::make_unique<QTcpServer>();
            if (!server->listen(QHostAddress::LocalHost, static_cast<quint16>(p)))
                break;
            taken.push_back(std::move(server));
        }
        first = base;
    }
    ASSERT_EQ(taken.size(), 20u);
    TSSHConnection connection;
    connection.LocalPort = first;
    try {
        connection.FindFreeLocalPort();
        ADD_FAILURE();
    } catch (const Error &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Can not use SSH tunneling: bind listen port error."));
    }
    EXPECT_EQ(connection.LocalPort, first + 19);
    taken.pop_back();
    connection.FindFreeLocalPort();
    EXPECT_EQ(connection.LocalPort, first + 19) << "the next attempt starts from the last port tried";
}
