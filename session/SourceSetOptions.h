#pragma once

#include "session/DataConvertModel.h"

#include <QStringList>
#include <memory>

class TConvertSessionObjectFactory;
class TItemSourceOptions;
class TSourceOptions;
class TSourceSetChoiceOptions;

//! The source side of a session: one source, or a set of source items of which one is current.
class TSourceSetOptions : public TDataConvertModel {
public:
    //! A side without source options of its own (test doubles override CurrentOptions).
    TSourceSetOptions();
    //! Creates the source options of sourceType ("Table", "Query") through the factory.
    TSourceSetOptions(TConvertSessionObjectFactory &factory, const QString &sourceType);
    ~TSourceSetOptions() override;

    //! The options of the current source item (owned by the set).
    virtual TItemSourceOptions *CurrentOptions();
    //! The plain name of the current item (a table name).
    virtual QString GetCurrentItemName() const;
    //! The current item's long name for the report.
    virtual QString GetCurrentLongName() const;
    //! Learns which items a run converted (file sources move them; databases ignore it).
    virtual void SetSucceededItems(const QStringList & /*names*/) {}

    virtual void SetItems() {}
    //! Makes item index the current one.
    virtual void SelectItem(int /*index*/) {}
    virtual int GetItemCount() const { return 1; }
    //! What the session's caption and description call the source side.
    virtual QString GetSourceName() const { return GetCurrentLongName(); }
    //! Position of an item name in the set, or -1.
    virtual int IndexOfItem(const QString & /*name*/) const { return 0; }
    virtual QString GetDefaultDestName(const QString &name) const { return name; }

    //! "Table" or "Query": for a set the part of its type before "Set".
    QString SourceType;
    std::unique_ptr<TSourceOptions> SourceOptions;
};

//! Exactly one source item (Table To Table, Query To Table).
class T1ItemSourceSetOptions : public TSourceSetOptions {
public:
    using TSourceSetOptions::TSourceSetOptions;

    void SaveToFile(const QString &fileName, const QString &section) override;
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;
    void Refresh() override;
    void GetDescription(QString &text) const override;
};

//! Many tables of one schema (Similar Tables To 1 Table: "SetTypeNTo1", Tables To Tables:
//! "SetTypeNToN"), read one at a time through the one source options object.
class TNItemSourceSetOptions : public TSourceSetOptions {
public:
    //! itemType is the type without "Set" ("Table").
    TNItemSourceSetOptions(TConvertSessionObjectFactory &factory, const QString &itemType, const QString &setType);
    ~TNItemSourceSetOptions() override;

    void SaveToFile(const QString &fileName, const QString &section) override;
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;
    void GetDescription(QString &text) const override;

    void SetItems() override;
    void SelectItem(int index) override;
    int GetItemCount() const override;
    //! The schema, or the database's name.
    QString GetSourceName() const override;
    int IndexOfItem(const QString &name) const override;
    QString GetDefaultDestName(const QString &name) const override;

    QString SetType;
    std::unique_ptr<TSourceSetChoiceOptions> Choice;
};
