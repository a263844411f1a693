#pragma once

#include "db/DBDictionary.h"

class TQuery;

//! The catalogue of an Oracle database, read from the dictionary views. Table and schema names
//! travel as bind values, so any name reads its own table and nothing else.
class TOracleDBDictionary : public TUniDBDictionary {
public:
    void GetFields(const QString &schema, const QString &table, TTableInfo &info) override;
    void GetIndexes(const QString &schema, const QString &table, TTableInfo &info) override;
    void GetConstraints(const QString &schema, const QString &table, TTableInfo &info) override;
    //! Trimmed, surrounding double quotes removed.
    QString NormalizeName(const QString &name) const override;
    QStringList GetSchemas() override;
    QString GetCurrentSchema() override;

protected:
    TNameValueList ReadDBFieldTypes(const QString &schema, const QString &table) override;

private:
    //! Opens a catalogue statement whose :TABLE_NAME and, with a schema, :OWNER are bound.
    std::unique_ptr<TQuery> OpenCatalogue(const QString &sql, const QString &schema, const QString &table);
};
