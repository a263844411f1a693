#pragma once

#include "db/NameValueList.h"
#include "db/TableCreator.h"
#include "session/DataConvertModel.h"

#include <memory>
#include <vector>

class TCreateDestTableCommand;
class TDestSetOptions;
class TFieldsMapStringTranslator;
class TSourceSetOptions;
class TTableCreateHelper;
struct TItemMapItem;

//! The destination side of a Tables To Tables map.
class TItemMapDestColumnOptions : public TDataConvertModel {
public:
    //! Applies (or, for a new table, builds) the fields map of a source item.
    virtual void MapItem(const QString &sourceName) = 0;
    //! Makes the destination ready; returns the destination name to use.
    virtual QString PrepareDestTable(const QString &destName) = 0;
    //! Runs what waits for the item's rows (the indexes of a new table).
    virtual void RunTableCommands() {}
    //! The destination of entry index: its Dest, or the source name when it names none.
    virtual QString GetDestItemName(int index) const;

    //! What of the source's design a table made during the run carries (set by the map).
    TDesignRules Rules;
    //! The map's entries (shared with the map, not owned).
    std::vector<TItemMapItem> *Items = nullptr;
    TSourceSetOptions *SourceSet = nullptr;
    TDestSetOptions *DestSet = nullptr;
};

//! The destination side for table destinations: the table map, the fields map of every source
//! table, and the creation of missing destination tables during the run.
class TTableItemMapDestColumnOptions : public TItemMapDestColumnOptions {
public:
    TTableItemMapDestColumnOptions();
    ~TTableItemMapDestColumnOptions() override;

    //! "TableMaps" and "FieldsMaps".
    void SaveToFile(const QString &fileName, const QString &section) override;
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;

    void MapItem(const QString &sourceName) override;
    //! Creates the table, without a dialog, when the destination schema does not hold it.
    QString PrepareDestTable(const QString &destName) override;
    //! The name the destination holds for a table made for destName, as the run makes it: "/"
    //! and "\" replaced, cut to the destination's limit with a mark of the whole name, a double
    //! quote replaced. Each change is added to why (when given) in words.
    QString NewTableName(const QString &destName, QStringList *why = nullptr) const;
    void RunTableCommands() override;

    //! "-1;Source;Dest" per entry, joined by "|".
    QString TableMapText() const;
    //! Replaces the entries by those of a table map text.
    void ReadTableMapText(QString text);

    //! Source table = its fields map text.
    TNameValueList FieldsMaps;
    //! The current item's destination table did not exist.
    bool IsNewTable = false;
    std::unique_ptr<TTableCreateHelper> TableCreateHelper;
    std::unique_ptr<TCreateDestTableCommand> CreateTableCommand;
    std::unique_ptr<TFieldsMapStringTranslator> Translator;

private:
    //! Maps every source column to the existing table's column of the name a table made from
    //! the source gives it, or refuses saying which column differs.
    void MapByCreatedNames(const QString &sourceName);
};
