#pragma once

#include <QString>

//! One column as a table creator writes its clause; refilled for every column.
struct TFieldInfo {
    //! Destination column name after clean-up, truncation and de-duplication.
    QString FieldName;
    //! Database type text; the creator's default type when empty.
    QString DataType;
    bool NotNull = false;
    bool PrimaryKey = false;
    bool AutoIncrement = false;
    //! Trimmed default value text; empty means none.
    QString DefaultValue;
};
