#pragma once

#include "parsing/DateFormatParser.h"

//! The date parser of Oracle destinations: masks in Oracle's upper-case notation, seven
//! fraction digits cut to the six Oracle takes, local names turned English, "sysdate" filled in.
class TOracleDateFormatParser : public TDateFormatParser {
public:
    TOracleDateFormatParser();

    QString DisplayForm(const QString &format) const override;
    QString GetDBFormat(const QString &format, TDateColumnType columnType) override;

protected:
    void InitKind() override;
    void ConvertDirect() override;
    void PostProcess() override;

private:
    //! The current moment written with the column's format.
    QString Now() const;
};
