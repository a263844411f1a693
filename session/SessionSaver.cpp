#include "session/SessionSaver.h"

#include "platform/Paths.h"
#include "session/ConvertSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool CheckSessionFileName(QString &fileName, const QString &defaultExt, QString &message)
{
    message.clear();
    QString name = fileName.trimmed();
    if (name.isEmpty()) {
        message = QStringLiteral("Please choose/enter Sessoin file.");
        return false;
    }
    if (!name.contains(QLatin1Char('/')) && !name.contains(QDir::separator())) {
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        try {
            name = UserFilesFolder() + name;
        } catch (const std::exception &e) {
            message = QStringLiteral("Can not create Session file \"%1\": %2, please select another file.").arg(name, QString::fromUtf8(e.what()));
            return false;
        }
    }
    if (QFileInfo(name).suffix().isEmpty() && !defaultExt.isEmpty())
        name += QLatin1Char('.') + defaultExt;
    fileName = name;
    if (QFile::exists(name))
        return true;
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write("\n") != 1) {
        message = QStringLiteral("Can not create Session file \"%1\": %2, please select another file.").arg(name, file.errorString());
        return false;
    }
    return true;
}

bool TSessionSaver::AskSaveIfChanged(const TConfirm &confirm) const
{
    if (Session.IsEmpty() || !Session.IsModified() || !confirm)
        return false;
    QString caption;
    Session.GetCaption(caption);
    return confirm(QStringLiteral("Save changed session now?\r\n") + caption);
}

bool TSessionSaver::SaveSessionAs(const TChooseFile &chooseFile, const TMakeBatchFile &makeBatchFile)
{
    if (!chooseFile)
        return false;
    QString caption;
    Session.GetCaption(caption);
    TSessionSaveRequest request;
    request.Caption = QStringLiteral("Save Session");
    request.FileName = Session.FileName;
    request.Filter = Session.FileFilter;
    request.DefaultExt = Session.FileExt;
    request.Text = QStringLiteral("Save Session (") + caption.replace(QLatin1String("\r\n"), QLatin1String("  ")) + QLatin1Char(')');
    if (!chooseFile(request))
        return false;
    Session.SaveToFile(request.FileName);
    const bool saved = QFile::exists(request.FileName);
    if (saved && request.MakeBatchFile && makeBatchFile)
        makeBatchFile(request.FileName);
    return saved;
}
