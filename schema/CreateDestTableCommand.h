#pragma once

#include "db/TableInfo.h"

#include <QString>
#include <QStringList>
#include <memory>

class TDBDictionary;
class TDBObjectFactory;
class TSqlExecutor;
class TTableCreator;

//! Creates a missing destination table without a dialog, as batch runs need.
class TCreateDestTableCommand {
public:
    //! The source database's dictionary and the target's executor (not owned); the target
    //! kind's creator (owned).
    TCreateDestTableCommand(TDBDictionary &sourceDictionary, TSqlExecutor &executor, std::unique_ptr<TTableCreator> creator);
    //! The objects of the two databases' factories.
    TCreateDestTableCommand(TDBObjectFactory &sourceFactory, TDBObjectFactory &targetFactory);
    ~TCreateDestTableCommand();

    //! Maps the source table and creates the destination table; its indexes wait for
    //! CreateIndexes. Returns the created table's name.
    QString CreateFromSourceTable(const QString &sourceKind, const QString &sourceSchema, const QString &sourceTable,
                                  const QString &destKind, const QString &destSchema, const QString &destTable);
    //! A table of the given columns ("name=type" lines or bare names, typed by the creator's
    //! default type), created with its indexes. Returns the created table's name.
    QString CreateFromFields(const QString &schema, const QString &tableName, const QStringList &fields);
    //! The index statements kept from the last CreateFromSourceTable.
    void CreateIndexes();
    TTableCreator &Creator() const { return *creator_; }

private:
    TDBDictionary &source_;
    std::unique_ptr<TTableCreator> creator_;
    //! The description the creator was given last (the creator does not own it).
    std::unique_ptr<TTableInfo> info_;
};
