#pragma once

#include "platform/data/Provider.h"

#include <vector>

//! A result built in memory: catalogue rows and other small lists.
class TMemoryCursor : public TProviderCursor {
public:
    struct Column {
        QString Name;
        TFieldType Type;
    };

    explicit TMemoryCursor(std::vector<Column> columns) : columns_(std::move(columns)) {}

    //! Starts a new row; the values follow with Add in column order.
    void AppendRow() { rows_.emplace_back(); }
    void Add(const QString &text);
    void Add(qint64 number);
    void AddNull();

    void DescribeFields(TFields &fields) override;
    bool Fetch(TFields &fields) override;
    qint64 RecordCount() override { return qint64(rows_.size()); }

private:
    std::vector<Column> columns_;
    std::vector<std::vector<TValue>> rows_;
    size_t next_ = 0;
};
