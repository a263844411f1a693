#pragma once

#include "platform/jet/JetDataPageWriter.h"
#include "platform/jet/JetFormat.h"
#include "platform/jet/JetTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class TJetPageFile;
class TJetIndexBuilder;

//! Streams the rows of one table into data pages (long values onto pages of their own) and
//! feeds the table's indexes; Finish writes the indexes, the usage maps and the table
//! definition. Memory use does not grow with the number of rows beyond the index key runs.
class TJetTableWriter {
public:
    //! maps takes the table's usage map records (shared by the tables of a database);
    //! indexRunBytes is the memory each index may fill with keys before spilling a sorted run.
    TJetTableWriter(TJetPageFile &file, TJetDataPageWriter &maps, TJetTableDef definition, bool systemTable,
                    size_t indexRunBytes = 16u << 20);
    ~TJetTableWriter();

    TJetTableWriter(const TJetTableWriter &) = delete;
    TJetTableWriter &operator=(const TJetTableWriter &) = delete;

    //! The hidden table that receives the values of a complex column (set by the database
    //! before the first row).
    void SetComplexTable(size_t column, TJetTableWriter &hidden);
    //! Appends a row: one value per column, in column order. An Error names the column when a
    //! value does not fit its column (type, size, NULL in a required column).
    void AddRow(const std::vector<TJetValue> &row);
    //! Writes indexes, usage maps and the table definition; nothing can be added afterwards.
    void Finish();

    //! Rows added so far.
    int64_t RowCount() const { return rowCount_; }
    //! Page of the table definition, which is also the table's catalog id.
    uint32_t DefinitionPage() const { return definitionPage_; }
    const TJetTableDef &Definition() const { return definition_; }
    bool Finished() const { return finished_; }

private:
    struct TColumnLayout;

    void CheckValue(const TJetColumn &column, const TJetValue &value) const;
    void AppendLongValue(size_t column, const TJetValue &value);
    //! Writes a complex column's values to its hidden table under the row's link; gives the link.
    TJetValue AddComplexValue(size_t column, const TJetValue &value, int64_t link);
    std::vector<uint8_t> BuildDefinition();

    TJetPageFile &file_;
    TJetDataPageWriter &maps_;
    TJetTableDef definition_;
    bool system_;
    uint32_t definitionPage_;
    std::vector<TColumnLayout> layout_;
    //! Each column's number in rows (see TJetColumn::Number); rows count one more than the highest.
    std::vector<int> numbers_;
    int fixedSize_ = 0;
    int variableCount_ = 0;
    TJetDataPageWriter rows_;
    //! One long value writer per column (null for other columns).
    std::vector<std::unique_ptr<TJetDataPageWriter>> longValues_;
    //! Chained long value pages of each column, which the column writer did not allocate.
    std::vector<std::vector<uint32_t>> longValueChains_;
    std::vector<std::unique_ptr<TJetIndexBuilder>> indexes_;
    int64_t rowCount_ = 0;
    int64_t nextAutoNumber_ = 1;
    //! Hidden table of each complex column (null for other columns) and the next link to give.
    std::vector<TJetTableWriter *> complexTables_;
    int64_t nextComplexValue_ = 1;
    bool finished_ = false;
    //! Buffers reused for every row.
    std::vector<TJetValue> values_;
    std::vector<uint8_t> row_;
    std::vector<uint8_t> variable_;
    std::vector<uint16_t> variableOffsets_;
    std::vector<uint8_t> scratch_;
};
