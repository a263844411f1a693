#include "platform/SettingsStore.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QStandardPaths>

namespace {

std::unique_ptr<TSettingsStore> &CurrentStore()
{
    static std::unique_ptr<TSettingsStore> store;
    return store;
}

QString CleanKey(const QString &key)
{
    QString k = key;
    while (k.endsWith(QLatin1Char('\\')))
        k.chop(1);
    while (k.startsWith(QLatin1Char('\\')))
        k.remove(0, 1);
    return k;
}

} // namespace

TSettingsStore &TSettingsStore::Current()
{
    auto &store = CurrentStore();
    if (!store)
        store = std::make_unique<TFileSettingsStore>(TFileSettingsStore::DefaultFileName());
    return *store;
}

void TSettingsStore::SetCurrent(std::unique_ptr<TSettingsStore> store)
{
    CurrentStore() = std::move(store);
}

TFileSettingsStore::TFileSettingsStore(QString fileName) : ini_(std::make_unique<TIniFile>(std::move(fileName)))
{
    ini_->SetOwnerOnly(true);
}

TFileSettingsStore::~TFileSettingsStore() = default;

QString TFileSettingsStore::DefaultFileName()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Ombrelle/registry.ini");
}

bool TFileSettingsStore::KeyExists(const QString &key) const
{
    return ini_->SectionExists(CleanKey(key));
}

void TFileSettingsStore::CreateKey(const QString &key)
{
    const QString k = CleanKey(key);
    if (ini_->SectionExists(k))
        return;
    // A section with no values: write a marker value and remove it again.
    ini_->WriteString(k, QStringLiteral("@"), QString());
    ini_->DeleteKey(k, QStringLiteral("@"));
}

void TFileSettingsStore::DeleteKey(const QString &key)
{
    const QString k = CleanKey(key);
    const QString prefix = k + QLatin1Char('\\');
    for (const QString &section : ini_->ReadSections())
        if (section.compare(k, Qt::CaseInsensitive) == 0 || section.startsWith(prefix, Qt::CaseInsensitive))
            ini_->EraseSection(section);
}

QStringList TFileSettingsStore::SubKeys(const QString &key) const
{
    const QString prefix = CleanKey(key) + QLatin1Char('\\');
    QStringList names;
    for (const QString &section : ini_->ReadSections()) {
        if (!section.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString rest = section.mid(prefix.size());
        const QString child = rest.section(QLatin1Char('\\'), 0, 0);
        bool seen = false;
        for (const QString &n : names)
            seen = seen || n.compare(child, Qt::CaseInsensitive) == 0;
        if (!child.isEmpty() && !seen)
            names.append(child);
    }
    return names;
}

QStringList TFileSettingsStore::ValueNames(const QString &key) const
{
    return ini_->ReadSection(CleanKey(key));
}

bool TFileSettingsStore::ValueExists(const QString &key, const QString &name) const
{
    return ini_->ValueExists(CleanKey(key), name);
}

QString TFileSettingsStore::ReadString(const QString &key, const QString &name, const QString &defaultValue) const
{
    return ini_->ReadString(CleanKey(key), name, defaultValue);
}

void TFileSettingsStore::WriteString(const QString &key, const QString &name, const QString &value)
{
    ini_->WriteString(CleanKey(key), name, value);
}

int TFileSettingsStore::ReadInteger(const QString &key, const QString &name, int defaultValue) const
{
    return ini_->ReadInteger(CleanKey(key), name, defaultValue);
}

void TFileSettingsStore::WriteInteger(const QString &key, const QString &name, int value)
{
    ini_->WriteInteger(CleanKey(key), name, value);
}

void TFileSettingsStore::DeleteValue(const QString &key, const QString &name)
{
    ini_->DeleteKey(CleanKey(key), name);
}

QString ReadUserSetting(const QString &key, const QString &name)
{
    TSettingsStore &store = TSettingsStore::Current();
    if (store.ValueExists(key, name))
        return store.ReadString(key, name);
    store.WriteString(key, name, QString());
    return {};
}

void WriteUserSetting(const QString &key, const QString &name, const QString &value)
{
    TSettingsStore::Current().WriteString(key, name, value);
}
