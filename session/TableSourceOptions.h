#pragma once

#include "session/SourceOptions.h"

class TDBHelper;
class TSourceSchemaOptions;
class TSourceTableOptions;

//! The rows of one source table; its SELECT names only the chosen columns.
class TTableSourceOptions : public TSourceOptions {
public:
    TTableSourceOptions();
    ~TTableSourceOptions() override;

    void SaveToFile(const QString &fileName, const QString &section) override;
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;
    void GetDescription(QString &text) const override;
    using TSourceOptions::GetDescription;

    //! The reader itself: the SELECT already names only the chosen columns.
    TDataReader *DataReader() override;
    void PrepareReader() override;
    void PrepareSampleReader() override;
    void FillTableStruct() override;
    QStringList GetSelectedColumnNames() const override;
    //! "DB: " + the connection's description + ", Table: " + [schema.]table.
    QString GetSourceName() const override;
    QString GetTableName() const override;
    void SetTableName(const QString &name) override { SetTable(name); }
    bool CanRefresh() const override;
    //! "select " + the quoted chosen columns + " from " + the qualified table.
    virtual QString BuildSelectSql() const;

    QString GetSchema() const;
    //! Sets the schema of the schema options and of the table options.
    void SetSchema(const QString &name);
    QString GetTable() const;
    //! Sets the table, ItemName and DefaultDestName.
    void SetTable(const QString &name);
    //! The source database's kind ("Access").
    QString GetDBType() const;

    std::unique_ptr<TSourceSchemaOptions> SchemaOptions;
    std::unique_ptr<TSourceTableOptions> TableOptions;
    //! Quotes names in the source's dialect.
    std::unique_ptr<TDBHelper> DBHelper;
    //! The chosen names came from an older product's key and stand without positions.
    bool NamesFromLegacyKey = false;

private:
    QString QualifiedTable() const;
    TDBHelper &Helper();
    void ReadLegacyColumnNames(const QString &fileName, const QString &section);
};
