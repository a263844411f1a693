#pragma once

#include "parsing/DateFormatParser.h"

//! Proposes a date format for a destination column from sample rows. The base is never
//! enabled; destinations that know their columns' types derive from it.
class TDateFormatMatcher : public TObject {
public:
    //! The parser that detects (borrowed; none in the base).
    virtual TDateFormatParser *GetParser() { return Parser; }
    //! The format of one sample column.
    virtual QString DetectFromSample(int column, const TSampleRows &rows);
    virtual bool IsEnabled() const { return false; }
    //! Whether the named destination column holds dates or times.
    virtual bool IsDateField(const QString &name) const;

    //! The proposed format of a column; empty unless enabled, a date column and with a parser.
    QString Match(const QString &name, int column, const TSampleRows &rows);
    //! The parser's format choices, or an empty list without a parser.
    QStringList GetFormatChoices();

protected:
    //! Borrowed from whoever owns the description.
    TDateFormatParser *Parser = nullptr;
};
