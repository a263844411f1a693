#pragma once

#include "db/NameValueList.h"

#include <QString>
#include <memory>

class TCreateTableDialog;
class TDBDictionary;
class TTableCreateHelper;
class TTableCreator;
struct TTableInfo;

//! Shows the create-table dialog for a mapped description or for a list of fields.
class TCreateTableCommand {
public:
    //! Takes the dialog (owned).
    explicit TCreateTableCommand(std::unique_ptr<TCreateTableDialog> dialog);
    ~TCreateTableCommand();

    void SetDictionary(TDBDictionary *dictionary);
    void SetTableCreateHelper(TTableCreateHelper *helper) { helper_ = helper; }
    //! Hands the creator (not owned) to the dialog.
    void SetTableCreator(TTableCreator *creator);
    bool ShowForTableInfo(TTableInfo &info);
    //! The helper's typed fields, or its bare names with the creator's default type.
    bool ShowForFields();
    QString GetCreatedTableName() const;
    //! The field list the last ShowForFields offered.
    const TNameValueList &Fields() const { return fields_; }

private:
    std::unique_ptr<TCreateTableDialog> dialog_;
    TTableCreateHelper *helper_ = nullptr;
    TTableCreator *creator_ = nullptr;
    TNameValueList fields_;
};
