#pragma once

#include "db/IndexList.h"
#include "db/NameValueList.h"

#include <QString>
#include <QStringList>

//! The catalogue description of one table: columns with their database type texts, nullability,
//! keys, defaults and indexes. The dictionaries fill it, the type mapper turns a source description
//! into a destination one and the table creators write DDL from it. It lives beside the
//! dictionaries because they hand it out; everything above db/ reads it.
struct TTableInfo {
    //! Owner or schema; may be empty.
    QString Schema;
    //! The table name as the catalogue gives it.
    QString TableName;
    //! Column names in catalogue order.
    QStringList FieldNames;
    //! Column = database type text with size (varchar2(50), number(10,2)).
    TNameValueList FieldTypes;
    //! Column = "-1" when it does not accept null.
    TNameValueList NotNulls;
    //! Column = "-1" for primary-key columns.
    TNameValueList PrimaryKeys;
    //! Column = "-1" for auto-increment columns.
    TNameValueList AutoIncrements;
    //! Column = default value text.
    TNameValueList DefaultValues;
    //! Column = "-1" when its default value is already an expression of the destination's SQL
    //! (translated from the source's), to be written as it is.
    TNameValueList DefaultExpressions;
    //! Index name with its columns in catalogue order.
    TIndexList Indexes;
    //! Index name = "UNIQUE" or "NON_UNIQUE".
    TNameValueList IndexTypes;
    //! The table's description, and column = description.
    QString Comment;
    TNameValueList Comments;
    //! Text column = "-1" when the source keeps empty text apart from NULL in it (Access's
    //! "Allow Zero Length"), "0" when it refuses empty text.
    TNameValueList AllowEmptyTexts;
    //! Column = validation rule in the source's expression language, and the text the source
    //! shows when a value breaks it.
    TNameValueList CheckRules;
    TNameValueList CheckTexts;
    //! The rule over the table's row (several columns) and its text.
    QString TableCheckRule;
    QString TableCheckText;
};
