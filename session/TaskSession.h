#pragma once

#include "session/MruList.h"
#include "session/SessionObjectFactory.h"

#include <QString>

//! A job that lives in a file: its file setting, its file and the recent-files list.
class TTaskSession {
public:
    virtual ~TTaskSession() = default;

    //! Backs up an existing file with content to ".bak", remembers the name, adds it to the recent files.
    virtual void SaveToFile(const QString &fileName);
    //! Remembers the name and adds it to the recent files.
    virtual void LoadFromFile(const QString &fileName);
    virtual bool IsEqual(const TTaskSession &other) const = 0;
    virtual void WriteToFile(const QString &fileName) = 0;
    virtual bool IsEmpty() const = 0;
    //! A blank session of the same type.
    virtual std::unique_ptr<TTaskSession> NewBlank() const = 0;
    virtual void GetDescription(QString &text) const = 0;

    void SetFileSetting(const TSessionFileSetting &setting);
    //! True without a file; otherwise whether the file holds other settings than this session.
    bool IsModified() const;
    //! The file name, or the description of a session without a file.
    void GetCaption(QString &text) const;

    TMruList MruList;
    QString FileFilter;
    QString FileExt;
    QString SectionName;
    QString FileName;
};
