#pragma once

#include "session/DataConvertModel.h"

#include <QStringList>
#include <memory>

class TDBObjectFactory;
class TDestBatchDBOptions;
class TDestOptions;
class TDestSchemaOptions;

//! What holds the destination items of a many-to-many session.
class TDestSetContainOptions : public TDataConvertModel {
public:
    //! Points the destination options at the named item of the container.
    virtual void ApplyItem(TDestOptions &destOptions, const QString &item) = 0;
    //! The item does not exist in the container yet.
    virtual bool IsNewItem(const QString & /*name*/) const { return false; }
    virtual QString GetContainerName() const = 0;
    //! The destination name an item name becomes.
    virtual QString MakeItemName(const QString &name) const = 0;
};

//! The destination schema of a Tables To Tables session and the write mode of all its tables.
class TSchemaContainOptions : public TDestSetContainOptions {
public:
    TSchemaContainOptions();
    ~TSchemaContainOptions() override;

    void SaveToFile(const QString &fileName, const QString &section) override;
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;
    //! Reads TableList anew.
    void Refresh() override;

    //! The table options get the schema, the made item name and the batch write mode; the
    //! fields are cleared; the destination reads its table.
    void ApplyItem(TDestOptions &destOptions, const QString &item) override;
    //! Not among the schema's tables (letter case ignored).
    bool IsNewItem(const QString &name) const override;
    //! The schema, or the destination database's name.
    QString GetContainerName() const override;
    //! Every "\" and "/" becomes "_".
    QString MakeItemName(const QString &name) const override;

    std::unique_ptr<TDestSchemaOptions> SchemaOptions;
    std::unique_ptr<TDestBatchDBOptions> BatchOptions;
    QStringList TableList;
    //! The destination database (not owned; none before logon).
    TDBObjectFactory *DBObjectFactory = nullptr;
};
