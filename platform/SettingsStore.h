#pragma once

#include <QString>
#include <QStringList>
#include <memory>

//! The current user's settings in the registry's shape: key paths such as
//! "Software\Ombrelle\AccessList\C://data//a.mdb" holding named text and integer values.
//! Key paths and value names match without regard to case. Opening a key creates it.
class TSettingsStore {
public:
    virtual ~TSettingsStore() = default;

    virtual bool KeyExists(const QString &key) const = 0;
    virtual void CreateKey(const QString &key) = 0;
    //! Removes the key, its values and every key below it.
    virtual void DeleteKey(const QString &key) = 0;
    //! Names of the keys directly below key, in the order they were created.
    virtual QStringList SubKeys(const QString &key) const = 0;
    virtual QStringList ValueNames(const QString &key) const = 0;
    virtual bool ValueExists(const QString &key, const QString &name) const = 0;
    virtual QString ReadString(const QString &key, const QString &name, const QString &defaultValue = {}) const = 0;
    virtual void WriteString(const QString &key, const QString &name, const QString &value) = 0;
    virtual int ReadInteger(const QString &key, const QString &name, int defaultValue) const = 0;
    virtual void WriteInteger(const QString &key, const QString &name, int value) = 0;
    virtual void DeleteValue(const QString &key, const QString &name) = 0;

    //! The process-wide store of the current user.
    static TSettingsStore &Current();
    //! Replaces the process-wide store (tests, a platform with a real registry).
    static void SetCurrent(std::unique_ptr<TSettingsStore> store);
};

class TIniFile;

//! The store kept in one INI file per user (one section per key path), readable by its
//! owner only, since saved logons keep their scrambled passwords in it.
class TFileSettingsStore : public TSettingsStore {
public:
    explicit TFileSettingsStore(QString fileName);
    ~TFileSettingsStore() override;

    //! $XDG_CONFIG_HOME/Ombrelle/registry.ini
    static QString DefaultFileName();

    bool KeyExists(const QString &key) const override;
    void CreateKey(const QString &key) override;
    void DeleteKey(const QString &key) override;
    QStringList SubKeys(const QString &key) const override;
    QStringList ValueNames(const QString &key) const override;
    bool ValueExists(const QString &key, const QString &name) const override;
    QString ReadString(const QString &key, const QString &name, const QString &defaultValue = {}) const override;
    void WriteString(const QString &key, const QString &name, const QString &value) override;
    int ReadInteger(const QString &key, const QString &name, int defaultValue) const override;
    void WriteInteger(const QString &key, const QString &name, int value) override;
    void DeleteValue(const QString &key, const QString &name) override;

private:
    std::unique_ptr<TIniFile> ini_;
};

//! Reads a value of the current user's settings; a missing value is created empty.
QString ReadUserSetting(const QString &key, const QString &name);
void WriteUserSetting(const QString &key, const QString &name, const QString &value);
