#pragma once

#include "db/TableInfo.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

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
    //! The index statements kept from the last CreateFromSourceTable, then its check
    //! constraints; each refusal is named with the database's message, and the whole fails once
    //! all were tried.
    void CreateIndexes();
    TTableCreator &Creator() const { return *creator_; }

private:
    TDBDictionary &source_;
    std::unique_ptr<TTableCreator> creator_;
    //! The source's validation rules as check constraints of the table made last; they wait
    //! for its rows, as its indexes do.
    void BuildChecks(const QString &sourceTable);
    //! The description the creator was given last (the creator does not own it).
    std::unique_ptr<TTableInfo> info_;
    //! A check constraint's ALTER TABLE, what it carries for the log, and whether the log must
    //! warn (the source's message for the rule is not carried).
    struct TCheck {
        QString Sql;
        QString Note;
        bool Warn = false;
    };
    std::vector<TCheck> checks_;
};
