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
    //! The macros still in a text after substitution: "&name" or "&&name" where a value goes (not
    //! right after a name, a closing bracket or a quote, where "&" joins two operands), outside
    //! string literals, quoted names and comments. Each name once, in the order first met.
    static QStringList FindMacros(const QString &text);
    //! The text with every macro whose name has a value (names compared without regard to case)
    //! replaced by that value.
    static QString SetMacros(const QString &text, const TNameValueList &values);

    //! name=value, one per defined name.
    TNameValueList Defines;
};
