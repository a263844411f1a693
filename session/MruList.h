#pragma once

#include <QString>
#include <QStringList>

//! A most-recently-used list of file names kept in the settings store under a key, most
//! recent first, at most MaxCount names.
class TMruList {
public:
    //! The key below "Software\Ombrelle\Ferrymark\"; an empty key makes the list inactive.
    void SetSubKey(const QString &subKey) { subKey_ = subKey; }
    const QString &SubKey() const { return subKey_; }
    bool IsActive() const { return !subKey_.isEmpty(); }

    void Add(const QString &fileName);
    void Remove(const QString &fileName);
    QStringList Items() const;

    int MaxCount = 10;

private:
    QString Key() const;
    void Store(const QStringList &names);

    QString subKey_;
};
