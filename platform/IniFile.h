#pragma once

#include <QString>
#include <QStringList>

//! An INI file with the profile-string rules the session files rely on: sections and keys
//! match without regard to case, a written key replaces the old line where it stands or is
//! appended at the end of its section, and every other line of the file is left as it was.
//! Values are read whole, however long (SQL text of 300,000 characters and more).
//! Each write goes to disk at once, so several objects may write one file in turn.
class TIniFile {
public:
    explicit TIniFile(QString fileName);

    const QString &FileName() const { return fileName_; }

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    //! "1"/"0" as written by WriteBool; "-1" and "true" are read as true too.
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    //! The key names of a section, in file order.
    QStringList ReadSection(const QString &section) const;
    //! The section names, in file order.
    QStringList ReadSections() const;
    //! "key=value" lines of a section, in file order.
    QStringList ReadSectionValues(const QString &section) const;
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);

    //! Reads the file again (another object may have written it).
    void Reload();
    //! From now on the file is written readable and writable by its owner only.
    void SetOwnerOnly(bool ownerOnly) { ownerOnly_ = ownerOnly; }

private:
    qsizetype FindSection(const QString &section) const;
    qsizetype SectionEnd(qsizetype header) const;
    qsizetype FindKey(const QString &section, const QString &key) const;
    void Save() const;

    QString fileName_;
    QStringList lines_;
    QString eol_ = QStringLiteral("\n");
    bool ownerOnly_ = false;
};
