#include "app/CmdLineSecrets.h"

#include "db/DBLogonOption.h"
#include "platform/Error.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool HasParam(const QStringList &params, const QString &name)
{
    for (const QString &line : params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString PasswordFromFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.isFile())
        throw Error(QStringLiteral("The password file \"") + fileName + QStringLiteral("\" does not exist."));
    // Like ssh with a private key: a secret others can read is no longer a secret.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    if (info.permissions() & others)
        throw Error(QStringLiteral("The password file \"") + fileName +
                    QStringLiteral("\" can be read or written by other users; make it its owner's only (chmod 600)."));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Can not read the password file \"") + fileName + QStringLiteral("\": ") + file.errorString());
    QString password = QString::fromUtf8(file.readLine());
    while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    return password;
}

} // namespace

void AddSecretParams(QStringList &params)
{
    for (const char *side : {"oracle", "access"}) {
        const QString key = QString::fromLatin1(side) + QStringLiteral("_password");
        if (HasParam(params, key) || HasParam(params, QStringLiteral("password")))
            continue;
        const QString file = ParamValue(params, key + QStringLiteral("_file"));
        if (!file.isEmpty()) {
            params << key + QLatin1Char('=') + PasswordFromFile(file);
            continue;
        }
        const QByteArray variable = "FERRYMARK_" + QByteArray(side).toUpper() + "_PASSWORD";
        if (qEnvironmentVariableIsSet(variable.constData()))
            params << key + QLatin1Char('=') + qEnvironmentVariable(variable.constData());
    }
}
