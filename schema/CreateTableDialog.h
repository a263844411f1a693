#pragma once

#include "db/NameValueList.h"

#include <QString>

class TDBDictionary;
class TTableCreator;
struct TTableInfo;

//! The window in which a user edits a table before it is created; the window layer implements
//! it, so the commands that drive it need no widgets.
class TCreateTableDialog {
public:
    virtual ~TCreateTableDialog() = default;
    //! The catalogue of the database the table goes into (not owned).
    virtual void SetDictionary(TDBDictionary *dictionary) = 0;
    //! The creator that cleans names and runs the statements (not owned).
    virtual void SetTableCreator(TTableCreator *creator) = 0;
    //! Shows a mapped description; true when the user created the table.
    virtual bool ShowForTableInfo(TTableInfo &info) = 0;
    //! Shows a proposed name and columns (field = type); true when the user created the table.
    virtual bool ShowForFields(const QString &tableName, const TNameValueList &fields) = 0;
    //! The name of the table created in the last showing.
    virtual QString GetCreatedTableName() const = 0;
};
