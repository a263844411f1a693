#pragma once

#include "parsing/DateFormatParser.h"

//! The date parser of Oracle destinations: masks in Oracle's upper-case notation, local names
//! turned English, "sysdate" filled in. Fractions keep every digit (FF7 reads seven, and a
//! TIMESTAMP(7) column keeps them).
class TOracleDateFormatParser : public TDateFormatParser {
public:
    TOracleDateFormatParser();

    QString DisplayForm(const QString &format) const override;
    QString GetDBFormat(const QString &format, TDateColumnType columnType) override;

protected:
    void PostProcess() override;

private:
    //! The current moment written with the column's format.
    QString Now() const;
};
