#pragma once

#include "db/NameValueList.h"

#include <QString>

//! Substitution variables of an SQL text typed in a query window: lines "DEFINE name = value"
//! define names, and "&&name" in the text is replaced by the value.
class TDefinedValuesParser {
public:
    //! Reads the DEFINE lines of the text into Defines and returns the text with every "&&name"
    //! of a defined name replaced. The DEFINE lines stay in the returned text.
    QString Substitute(const QString &text);
    //! The text without its DEFINE lines: what the database is sent.
    static QString WithoutDefineLines(const QString &text);

    //! name=value, one per defined name.
    TNameValueList Defines;
};
