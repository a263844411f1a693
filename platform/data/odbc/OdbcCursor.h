#pragma once

#include "platform/data/Provider.h"

#include <functional>
#include <sql.h>
#include <vector>

//! The result of an executed ODBC statement, read forward. Results without long columns are
//! fetched in blocks of fetchRows rows into bound column arrays; a result with a long column
//! (text or binary of unknown or large size) is read row by row with SQLGetData in pieces.
class TOdbcCursor : public TProviderCursor {
public:
    TOdbcCursor(SQLHSTMT statement, int fetchRows, std::function<qint64()> counter);
    ~TOdbcCursor() override;

    void DescribeFields(TFields &fields) override;
    bool Fetch(TFields &fields) override;
    qint64 RecordCount() override;

    struct Column;

private:
    void Decode(TFields &fields, SQLULEN row);

    SQLHSTMT statement_;
    int fetchRows_;
    std::function<qint64()> counter_;
    std::vector<Column> columns_;
    bool block_ = true;
    SQLULEN fetched_ = 0;
    SQLULEN position_ = 0;
    qint64 count_ = -2;
};
