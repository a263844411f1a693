#pragma once

#include "session/DestOptions.h"

class TDBObjectFactory;
class TDBTableStruct;
class TDestSchemaOptions;
class TDestTableOptions;
class TSqlWriter;
class TUniDBWriter;

//! One destination table of the destination database, or a SQL script file in its place.
class TTableDestOptions : public TDestOptions {
public:
    TTableDestOptions();
    ~TTableDestOptions() override;

    //! Schema options, table options, then "DestFields".
    void SaveToFile(const QString &fileName, const QString &section) override;
    //! Fails with "TTableDestOptions.LoadFromFile, Parse Fields Error." on a field entry of
    //! fewer than three pieces.
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;
    //! Reads the table's fields anew (an empty description while the table does not exist).
    void Refresh() override;
    void GetDescription(QString &text) const override;
    using TDestOptions::GetDescription;

    bool WritesRows() const override;
    void CreateWriters() override;
    void FreeWriters() override;
    //! The SQL script writer for "SQL File", else the database writer, bound to the description.
    void PrepareWriter() override;
    QString GetDestName() const override;
    QString GetTableName() const override;
    //! Every field of the table, in table order; date and time fields "auto detect".
    void ResetFields() override;

    QString GetSchema() const;
    void SetSchema(const QString &name);
    QString GetTable() const;
    void SetTable(const QString &name);
    QString GetLoadType() const;
    void SetLoadType(const QString &text);
    QString GetUpdateKey() const;
    QString GetSaveTo() const;
    QString GetSaveToSqlFile() const;
    QString GetSqlToSqlEncoding() const;
    bool SavesToSqlFile() const;

    std::unique_ptr<TDestSchemaOptions> SchemaOptions;
    std::unique_ptr<TDestTableOptions> TableOptions;
    std::unique_ptr<TDBTableStruct> TableStruct;
    std::unique_ptr<TUniDBWriter> DBWriter;
    std::unique_ptr<TSqlWriter> SqlWriter;
    //! The destination database (not owned; none before logon).
    TDBObjectFactory *DBObjectFactory = nullptr;

private:
    void ReadFields(const QString &fileName, const QString &section);
};
