#include "session/TaskSession.h"

#include <QFile>
#include <QFileInfo>

void TTaskSession::SetFileSetting(const TSessionFileSetting &setting)
{
    MruList.SetSubKey(setting.MruKey);
    FileFilter = setting.FileFilter;
    FileExt = setting.FileExt;
    SectionName = setting.SectionName;
}

void TTaskSession::SaveToFile(const QString &fileName)
{
    FileName = fileName;
    // The save dialog leaves a new file holding one empty line: nothing there to back up.
    if (QFileInfo(fileName).size() > 1) {
        // A failing backup does not stop the save.
        const QString backup = fileName + QStringLiteral(".bak");
        QFile::remove(backup);
        QFile::copy(fileName, backup);
    }
    MruList.Add(fileName);
}

void TTaskSession::LoadFromFile(const QString &fileName)
{
    FileName = fileName;
    MruList.Add(fileName);
}

bool TTaskSession::IsModified() const
{
    if (FileName.isEmpty())
        return true;
    std::unique_ptr<TTaskSession> saved = NewBlank();
    saved->MruList.SetSubKey(QString());
    saved->LoadFromFile(FileName);
    return !IsEqual(*saved);
}

void TTaskSession::GetCaption(QString &text) const
{
    if (!FileName.isEmpty())
        text = FileName;
    else
        GetDescription(text);
}
