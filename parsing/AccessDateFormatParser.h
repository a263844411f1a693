#pragma once

#include "parsing/DateFormatParser.h"

//! The date parser of Access destinations: values of the numeric layouts are rewritten as
//! "yyyy-mm-dd", with " hh:nn:ss" when the layout has a time, which Access reads everywhere.
class TAccessDateFormatParser : public TDateFormatParser {
public:
    TAccessDateFormatParser();

protected:
    void InitKind() override;
    void ConvertDirect() override;
};
