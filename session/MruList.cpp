#include "session/MruList.h"

#include "platform/SettingsStore.h"

QString TMruList::Key() const
{
    return QStringLiteral("Software\\Ombrelle\\Ferrymark\\") + subKey_;
}

QStringList TMruList::Items() const
{
    QStringList names;
    if (!IsActive())
        return names;
    const TSettingsStore &store = TSettingsStore::Current();
    for (int i = 0; i < MaxCount; ++i) {
        const QString name = store.ReadString(Key(), QStringLiteral("File%1").arg(i));
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

void TMruList::Store(const QStringList &names)
{
    TSettingsStore &store = TSettingsStore::Current();
    for (int i = 0; i < MaxCount; ++i) {
        const QString value = QStringLiteral("File%1").arg(i);
        if (i < names.size())
            store.WriteString(Key(), value, names[i]);
        else if (store.ValueExists(Key(), value))
            store.DeleteValue(Key(), value);
    }
}

void TMruList::Add(const QString &fileName)
{
    if (!IsActive() || fileName.isEmpty())
        return;
    QStringList names = Items();
    names.removeAll(fileName);
    names.prepend(fileName);
    while (names.size() > MaxCount)
        names.removeLast();
    Store(names);
}

void TMruList::Remove(const QString &fileName)
{
    if (!IsActive())
        return;
    QStringList names = Items();
    names.removeAll(fileName);
    Store(names);
}
