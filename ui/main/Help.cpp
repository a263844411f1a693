#include "ui/main/Help.h"

#include "ui/main/Messages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString HelpFolder()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/help");
    if (QFileInfo(beside + QStringLiteral("/index.html")).exists())
        return beside;
    return QStringLiteral(FERRYMARK_BUILD_HELP_DIR);
}

void ShowHelpTopic(const QString &topic)
{
    const QString path = QDir(HelpFolder()).filePath(topic);
    if (!QFileInfo::exists(path)) {
        ReportError(QStringLiteral("Help page not found: ") + QDir::toNativeSeparators(path));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
