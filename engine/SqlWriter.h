#pragma once

#include "engine/FileWriter.h"
#include "engine/SqlCreator.h"

#include <memory>

//! Writes an SQL script instead of writing to the table: one executable statement per row,
//! the values as literals.
class TSqlWriter : public TFlatFileWriter {
public:
    TSqlWriter();
    ~TSqlWriter() override;

    //! Binds the statement builder to the table and takes its column names.
    void SetTableStruct(TWriteTable table);
    void SetTableStruct(const TTableStruct &description) { SetTableStruct(WriteTableOf(description)); }
    void BeforeWork() override;
    void BeginRow() override;
    //! Fails when a number column's text is no number.
    void SetValue(int column, const QString &text) override;
    void Write() override;
    bool NeedsSourceSample() const override { return true; }
    void ReadSourceSample(const TSampleRows &rows) override { SqlCreator->ReadSourceSample(rows); }

    std::unique_ptr<TSqlCreator> SqlCreator;

private:
    //! The SQL expression of each value of the row being built.
    QStringList literals_;
};
