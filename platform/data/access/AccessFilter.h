#pragma once

#include "platform/data/Value.h"

#include <QString>
#include <memory>
#include <vector>

struct mdbsargtree;
struct S_MdbTableDef;

//! A WHERE condition taken over from the parsed statement and evaluated on decoded values with
//! SQL's three-valued logic. libmdb's own row test compares some types wrongly (currency, null
//! values, bytes as signed, dates cut to whole days), so it is not used; conditions this filter
//! cannot judge exactly are refused when the statement is opened.
class TAccessFilter {
public:
    //! Translates the condition tree of a parsed table; fails naming what is not supported.
    TAccessFilter(const S_MdbTableDef &table, const mdbsargtree &root);
    ~TAccessFilter();

    //! True when the row (all table columns, decoded, table order) passes.
    bool Accepts(const std::vector<TValue> &row) const;

    struct Node;

private:
    std::shared_ptr<const Node> root_;
};

//! Access LIKE: "*" or "%" any run of characters, "?" or "_" one character, case ignored.
bool AccessLike(const QString &value, const QString &pattern);
