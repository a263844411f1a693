#pragma once

#include "session/DataConvertModel.h"

#include <QHash>
#include <QStringList>
#include <memory>

class TSourceItemsOptions;
class TSourceOptions;
class TSourceSchemaOptions;

//! How the items of a source set are chosen.
class TSourceSetChoiceOptions : public TDataConvertModel {
public:
    virtual QString MapItemName(const QString &name) const { return name; }
    virtual QString MapItemName2(const QString &name) const { return name; }
    virtual QString GetFirstItem() const = 0;
    virtual int GetItemCount() const = 0;
    //! Points the source options at item index of the set.
    virtual void ApplyItem(TSourceOptions &sourceOptions, int index) = 0;
    virtual int IndexOfItem(const QString &name) const = 0;
    virtual QStringList GetItems() const = 0;
    virtual QString GetSetName() const = 0;
    virtual QString GetDefaultDestName(const QString &name) const { return name; }
    virtual void SetItems() {}
};

//! Tables chosen from one schema of the source database.
class TSchemaChoiceOptions : public TSourceSetChoiceOptions {
public:
    TSchemaChoiceOptions();
    ~TSchemaChoiceOptions() override;

    void SaveToFile(const QString &fileName, const QString &section) override;
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;
    void Refresh() override;

    QString GetFirstItem() const override;
    int GetItemCount() const override;
    //! The table source gets the choice's schema and the table at index.
    void ApplyItem(TSourceOptions &sourceOptions, int index) override;
    int IndexOfItem(const QString &name) const override;
    QStringList GetItems() const override;
    //! The schema, or the source database's name when there is none.
    QString GetSetName() const override;

    std::unique_ptr<TSourceSchemaOptions> SchemaOptions;
    std::unique_ptr<TSourceItemsOptions> ItemsOptions;

private:
    //! Name to its first position in ItemsOptions->Items, made when a name is looked for and
    //! the list has another size or the position found holds another name; a name not there
    //! is looked for through the list once more before it counts as missing.
    mutable QHash<QString, int> positions_;
    mutable qsizetype indexedSize_ = -1;
};
