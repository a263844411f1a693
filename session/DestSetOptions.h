#pragma once

#include "session/DataConvertModel.h"

#include <memory>

class TConvertSessionObjectFactory;
class TDestOptions;
class TDestSetContainOptions;
class TItemDestOptions;

//! The destination side of a session: one destination, or a set of destination items.
class TDestSetOptions : public TDataConvertModel {
public:
    //! A side without destination options of its own (test doubles override CurrentOptions).
    TDestSetOptions();
    //! Creates the destination options of destType ("Table") through the factory.
    TDestSetOptions(TConvertSessionObjectFactory &factory, const QString &destType);
    ~TDestSetOptions() override;

    //! The options of the current destination item (owned by the set).
    virtual TItemDestOptions *CurrentOptions();
    //! The plain name of the current item (a table name); empty while none is named.
    virtual QString GetCurrentItemName() const;
    //! Points the destination options at the named item.
    virtual void ApplyItem(const QString & /*item*/) {}
    //! What the session's caption and description call the destination side.
    virtual QString GetDestName() const;
    //! No destination is named yet.
    virtual bool NamesNoDestination() const { return GetCurrentItemName().isEmpty(); }

    //! "Table": for a set the part of its type before "Set".
    QString DestType;
    std::unique_ptr<TDestOptions> DestOptions;
};

//! One destination (Table To Table, Query To Table, Similar Tables To 1 Table).
class T1ItemDestSetOptions : public TDestSetOptions {
public:
    using TDestSetOptions::TDestSetOptions;

    void SaveToFile(const QString &fileName, const QString &section) override;
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;
    void Refresh() override;
    void GetDescription(QString &text) const override;
};

//! The tables of one destination schema (Tables To Tables); the one destination options object
//! is pointed at each item in turn, and only the container is kept in the file.
class TNItemDestSetOptions : public TDestSetOptions {
public:
    //! itemType is the type without "Set" ("Table").
    TNItemDestSetOptions(TConvertSessionObjectFactory &factory, const QString &itemType);
    ~TNItemDestSetOptions() override;

    void SaveToFile(const QString &fileName, const QString &section) override;
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;
    void Refresh() override;
    void GetDescription(QString &text) const override;

    void ApplyItem(const QString &item) override;
    //! The container's name: the schema, or the database's name.
    QString GetDestName() const override;
    bool NamesNoDestination() const override;

    std::unique_ptr<TDestSetContainOptions> ContainOptions;
};
