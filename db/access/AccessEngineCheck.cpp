#include "db/access/AccessEngineCheck.h"

#include <QFileInfo>

namespace {

//! Extensions libmdb reads: Jet 3 and Jet 4 files, and ACE 12 and later.
const QStringList &MdbExtensions()
{
    static const QStringList extensions{QStringLiteral(".mdb"), QStringLiteral(".accdb")};
    return extensions;
}

QString ExtensionOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

} // namespace

QStringList TAccessEngineCheck::EngineNames()
{
    return {QStringLiteral("libmdb: ") + MdbExtensions().join(QLatin1Char(' '))};
}

bool TAccessEngineCheck::CanOpen(const QString &fileName)
{
    const QString extension = ExtensionOf(fileName);
    if (extension.isEmpty())
        return false;
    for (const QString &known : MdbExtensions())
        if (known.compare(extension, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TAccessEngineCheck::NoticeText(const QString &fileName)
{
    return QStringLiteral("Can not open file: ") + fileName + QStringLiteral(". No ODBC driver for ") + ExtensionOf(fileName)
        + QStringLiteral(" file.");
}
