#pragma once

#include "db/DBDictionary.h"

//! The catalogue of an Access file: no schemas; the primary key is guessed when the file has none
//! to tell (a column named "ID", else the first special column).
class TAccessDBDictionary : public TUniDBDictionary {
public:
    void GetConstraints(const QString &schema, const QString &table, TTableInfo &info) override;
    //! The columns, and the table's own description and validation rule.
    void GetFields(const QString &schema, const QString &table, TTableInfo &info) override;
    //! The file's relationships (MSysRelationships), each with its column pairs in key order.
    std::vector<TRelationship> GetRelationships(const QString &schema) override;
    QStringList GetSchemas() override { return {}; }
    QString GetCurrentSchema() override { return {}; }
};
