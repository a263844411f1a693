#pragma once

#include "platform/RttiUtil.h"

#include <QString>

//! Base of every option model of a session: saved to and loaded from a section of an INI file.
class TDataConvertModel : public TObject {
public:
    virtual void SaveToFile(const QString &fileName, const QString &section) = 0;
    virtual void LoadFromFile(const QString &fileName, const QString &section) = 0;
    //! Same settings as another model of the same class.
    virtual bool IsEqual(const TDataConvertModel &other) const = 0;
    //! Called once after LoadFromFile; brings derived state up to date with the database.
    virtual void Refresh() {}
    virtual void GetDescription(QString &text) const;
    QString GetDescription() const
    {
        QString text;
        GetDescription(text);
        return text;
    }

    //! The class name of the most derived model.
    QString ModelClassName() const;

    //! The type word holds "Set" ("TableSet").
    static bool ContainsSet(const QString &word);
    //! The item kind of a set word ("Table" for "TableSet").
    static QString BeforeSet(const QString &word);
    //! "tables", "collections" or "files": what a set's items are counted as.
    static QString SetItemsWord(const QString &word);
};
