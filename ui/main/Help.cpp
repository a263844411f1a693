#include "ui/main/Help.h"

#include "ui/main/Messages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString HelpFolder()
{
    // Beside the program in a build folder; under share/ferrymark when installed.
    const QString program = QCoreApplication::applicationDirPath();
    for (const QString &folder : {program + QStringLiteral("/help"), program + QStringLiteral("/../share/ferrymark/help")})
        if (QFileInfo(folder + QStringLiteral("/index.html")).exists())
            return QDir(folder).absolutePath();
    return QStringLiteral(FERRYMARK_BUILD_HELP_DIR);
}

void ShowHelpTopic(const QString &topic)
{
    const QString path = QDir(HelpFolder()).filePath(topic);
    if (!QFileInfo::exists(path)) {
        ReportError(QStringLiteral("Help page not found: ") + QDir::toNativeSeparators(path));
        return;
    }
    OpenWithDesktop(QApplication::activeWindow(), path);
}

bool OpenWithDesktop(QWidget *parent, const QString &path)
{
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    ShowMessage(parent, QStringLiteral("No program on this desktop opens \"%1\". Open it from your file manager or with a program of your choice.")
                            .arg(QDir::toNativeSeparators(path)));
    return false;
}
