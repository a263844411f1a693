#pragma once
// The account of the throwaway sshd that scripts/sshd-test starts.

#include <QFile>
#include <QMap>
#include <QString>
#include <unistd.h>

struct TTestSshd {
    QString Host, User, Password, OtherKey;
    int Port = 0;

    //! False when no test sshd runs (the script needs root).
    bool Load()
    {
        QFile file(QStringLiteral("/tmp/ferrymark-sshd-%1/account").arg(getuid()));
        if (qEnvironmentVariableIsSet("FERRYMARK_SSHD_DIR"))
            file.setFileName(qEnvironmentVariable("FERRYMARK_SSHD_DIR") + QStringLiteral("/account"));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QMap<QString, QString> values;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                values[QString::fromUtf8(line.left(eq))] = QString::fromUtf8(line.mid(eq + 1));
        }
        Host = values.value(QStringLiteral("host"));
        Port = values.value(QStringLiteral("port")).toInt();
        User = values.value(QStringLiteral("user"));
        Password = values.value(QStringLiteral("password"));
        OtherKey = values.value(QStringLiteral("other_key"));
        return Port > 0;
    }
};

#define REQUIRE_TEST_SSHD(sshd)                                                                  \
    TTestSshd sshd;                                                                              \
    if (!sshd.Load())                                                                            \
    GTEST_SKIP() << "no test sshd: scripts/sshd-test start needs root"
