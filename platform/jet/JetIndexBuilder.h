#pragma once

#include "platform/jet/JetFormat.h"
#include "platform/jet/JetTypes.h"

#include <QTemporaryFile>

#include <cstdint>
#include <memory>
#include <vector>

class TJetPageFile;

//! Collects the key of every row of one index while the rows are written, then writes the
//! index pages: leaf pages holding every key with its row pointer in key order, and node pages
//! above them until one root page remains. Keys are sorted in runs of bounded size; runs that
//! do not fit in memory go to a temporary file and are merged when the pages are written.
class TJetIndexBuilder {
public:
    //! Memory the builder keeps for keys before it spills a sorted run.
    static constexpr size_t DefaultRunBytes = 16u << 20;

    TJetIndexBuilder(const TJetTableDef &table, const TJetIndex &index, size_t runBytes = DefaultRunBytes);
    ~TJetIndexBuilder();

    //! Adds the key of a row stored at where.
    void Add(const std::vector<TJetValue> &row, jet::TRowPointer where);
    //! Writes the index pages and returns the root page. An Error when a unique index holds a
    //! key twice.
    uint32_t Write(TJetPageFile &file, uint32_t tableDefinitionPage);
    //! Pages written, for the index's usage map.
    const std::vector<uint32_t> &Pages() const { return pages_; }

private:
    class TRunReader;

    void SpillRun();
    void SortRun();

    const TJetTableDef &table_;
    const TJetIndex &index_;
    size_t runBytes_;
    //! Entries of the current run, each as a length byte and the entry.
    std::vector<uint8_t> arena_;
    std::vector<uint32_t> offsets_;
    std::vector<uint8_t> entry_;
    std::unique_ptr<QTemporaryFile> spill_;
    //! Start and length in the spill file of each sorted run.
    std::vector<std::pair<qint64, qint64>> runs_;
    std::vector<uint32_t> pages_;
};
