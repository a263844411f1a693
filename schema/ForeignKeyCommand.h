#pragma once

#include "db/Relationship.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDBDictionary;
class TDBObjectFactory;
class TSqlExecutor;
class TTableCreator;

//! Gives the tables a run has filled the foreign keys of the source's relationships between
//! them, once every table is there with its rows (a key added earlier would refuse rows whose
//! referenced row comes later). What cannot be carried is logged as a warning per relationship.
class TForeignKeyCommand {
public:
    //! The source's and the destination's dictionaries and the destination's executor (not
    //! owned); the destination kind's creator (owned).
    TForeignKeyCommand(TDBDictionary &source, TDBDictionary &dest, TSqlExecutor &executor, std::unique_ptr<TTableCreator> creator);
    //! The objects of the two databases' factories.
    TForeignKeyCommand(TDBObjectFactory &sourceFactory, TDBObjectFactory &destFactory);
    ~TForeignKeyCommand();

    //! A table a run has filled: its source, where it went (Schema.Table), SourceColumns[k]
    //! copied into DestColumns[k], and whether the run made it.
    struct TFilledTable {
        QString Source;
        QString Schema;
        QString Table;
        QStringList SourceColumns;
        QStringList DestColumns;
        bool Created = false;
    };

    //! A table the run filled. Keys are added between tables the run made only: a table that
    //! was there has the keys its owner gave it, and a second run adds none again.
    void AddTable(TFilledTable table);
    //! Adds the keys; returns one line per key the destination refused (the relationship, the
    //! statement and the database's message), each also logged at error level.
    QStringList Run(const QString &sourceSchema = QString());
    //! The statements run by the last Run, in order.
    QStringList Statements;

private:
    const TFilledTable *Find(const QString &source) const;
    //! The destination columns of the source columns; empty when one of them was not copied.
    static QStringList DestColumns(const TFilledTable &table, const QStringList &columns);
    //! Why the relationship gets no key in this run, or empty when it gets one.
    QString Obstacle(const TRelationship &relationship) const;

    TDBDictionary &source_;
    TDBDictionary &dest_;
    TSqlExecutor &executor_;
    std::unique_ptr<TTableCreator> creator_;
    std::vector<TFilledTable> tables_;
};
