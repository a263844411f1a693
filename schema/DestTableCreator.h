#pragma once

#include "db/TableInfo.h"
#include "schema/CreateTableCommand.h"
#include "schema/TableCreateHelper.h"

#include <QString>
#include <memory>

class TCreateTableDialog;
class TDBDictionary;
class TSqlExecutor;
class TTableCreator;
class TTableStruct;

//! Creates the destination table of the wizard's destination page through the create-table
//! dialog: from the mapped source table, or from the source's field types.
class TDestTableCreator {
public:
    //! The target database's dictionary and executor (not owned), its kind's creator (owned) and
    //! the dialog (owned).
    TDestTableCreator(TDBDictionary &targetDictionary, TSqlExecutor &executor, std::unique_ptr<TTableCreator> creator,
                      std::unique_ptr<TCreateTableDialog> dialog);
    ~TDestTableCreator();

    //! A table source: its description mapped to the destination, then the dialog.
    bool ExecuteForTable(TDBDictionary &sourceDictionary, const QString &sourceKind, const QString &sourceSchema,
                         const QString &sourceTable, const QString &destKind, const QString &destSchema, const QString &destTable);
    //! Any other source: its fields' types mapped to the destination kind, then the dialog.
    bool ExecuteForFields(const TTableStruct &source, const QString &destKind, const QString &destSchema, const QString &destTable);
    QString GetCreatedTableName() const { return createdTableName_; }

protected:
    std::unique_ptr<TTableCreator> creator_;
    TTableCreateHelper helper_;
    TCreateTableCommand command_;
    std::unique_ptr<TTableInfo> info_;
    QString createdTableName_;
};

//! Creates a new empty table from the main window through the create-table dialog.
class TNewTableCreator : public TDestTableCreator {
public:
    using TDestTableCreator::TDestTableCreator;
    //! The dialog without a proposed name or fields; keeps the created table's name.
    bool Execute();
};
