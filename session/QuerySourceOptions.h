#pragma once

#include "session/SourceOptions.h"

class TSourceQueryOptions;

//! The rows of one query, run on the source database as the user wrote it.
class TQuerySourceOptions : public TSourceOptions {
public:
    TQuerySourceOptions();
    ~TQuerySourceOptions() override;

    void SaveToFile(const QString &fileName, const QString &section) override;
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;
    void GetDescription(QString &text) const override;
    using TSourceOptions::GetDescription;

    void PrepareReader() override;
    void PrepareSampleReader() override;
    void FillTableStruct() override;
    //! The query text, or its first 80 characters and " ..." when it is longer than 84.
    QString GetSourceName() const override;
    QString GetTableName() const override { return ItemName; }
    bool CanRefresh() const override;

    QString GetSql() const;
    void SetSql(const QString &sql);
    //! The text the reader runs: trimmed, one trailing ";" removed.
    QString RunnableSql() const;

    std::unique_ptr<TSourceQueryOptions> QueryOptions;
};
