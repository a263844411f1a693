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
    void BeginRow() override { LineText = Template; }
    void SetValue(int column, const QString &text) override { LineText = SqlCreator->SubstituteValue(LineText, column, text); }
    void Write() override { WriteText(LineText); }
    bool NeedsSourceSample() const override { return true; }
    void ReadSourceSample(const TSampleRows &rows) override { SqlCreator->ReadSourceSample(rows); }

    //! The statement of one row with its placeholders, ending in ";" and a line break.
    QString Template;
    std::unique_ptr<TSqlCreator> SqlCreator;
};
