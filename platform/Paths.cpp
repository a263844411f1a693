#include "platform/Paths.h"

#include "platform/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString EnsureFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Cannot create \"%1\"").arg(QDir::toNativeSeparators(folder)));
    return QDir::toNativeSeparators(folder) + QDir::separator();
}

//! The base folder of per-user data ($XDG_DATA_HOME, by default ~/.local/share).
QString DataBase()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : base;
}

} // namespace

QString AppDataFolder(const QString &name)
{
    return EnsureFolder(DataBase() + QLatin1Char('/') + name);
}

QString AppConfigFolder(const QString &name)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return EnsureFolder(base + QLatin1Char('/') + name);
}

QString AppStateFolder(const QString &name)
{
    // The base directory rules: only an absolute path counts, otherwise the default applies.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return EnsureFolder(base + QLatin1Char('/') + name);
}

QString MovedFromDataFolder(const QString &folder, const QString &name, const QString &file)
{
    const QString path = folder + file;
    if (QFileInfo::exists(path))
        return path;
    const QString old = DataBase() + QLatin1Char('/') + name + QLatin1Char('/') + file;
    if (QFileInfo::exists(old) && QDir::cleanPath(old) != QDir::cleanPath(path) && !QFile::rename(old, path) && QFile::copy(old, path))
        QFile::remove(old);
    return path;
}

QString ExceptionLogFile()
{
    return MovedFromDataFolder(AppStateFolder(QStringLiteral("Ferrymark")), ExecutableAppName(), QStringLiteral("exception.log"));
}

QString DocumentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir::toNativeSeparators(folder);
}

QString DocumentsSubFolder(const QString &name)
{
    return EnsureFolder(DocumentsFolder() + QLatin1Char('/') + name);
}

QString UserFilesFolder()
{
    return DocumentsSubFolder(QStringLiteral("Ferrymark"));
}

QString ExecutableAppName()
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (name.isEmpty() && !QCoreApplication::arguments().isEmpty())
        name = QFileInfo(QCoreApplication::arguments().first()).fileName();
    const qsizetype exe = name.indexOf(QLatin1String(".exe"));
    if (exe >= 0)
        name.remove(exe, 4);
    // The command-line executable is the same program: it shares the window program's folders.
    if (name.endsWith(QLatin1String("-cli")))
        name.chop(4);
    return name;
}

QString SafeFileName(const QString &name)
{
    QString safe = name.left(120);
    for (QChar &c : safe)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char(' ') || c == QLatin1Char('.')))
            c = QLatin1Char('_');
    // Names made only of dots ("." and "..") mean folders, and a name that begins with a dot is
    // hidden: a table "../x/T" must not leave its rows in a file nobody sees.
    if (safe.isEmpty())
        return QStringLiteral("_");
    for (qsizetype i = 0; i < safe.size() && safe[i] == QLatin1Char('.'); ++i)
        safe[i] = QLatin1Char('_');
    return safe;
}
