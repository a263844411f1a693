#pragma once

#include "parsing/DateFormatMatcher.h"

class TTableStruct;

//! Proposes date formats for the date and time fields of a destination table description.
class TTableDateFormatMatcher : public TDateFormatMatcher {
public:
    //! The description is borrowed.
    explicit TTableDateFormatMatcher(const TTableStruct *tableStruct) : TableStruct(tableStruct) {}

    TDateFormatParser *GetParser() override;
    bool IsEnabled() const override { return TableStruct != nullptr; }
    //! Date, time, date-time, timestamp and timestamp with offset fields.
    bool IsDateField(const QString &name) const override;

    const TTableStruct *TableStruct;
};
