#pragma once

#include "platform/data/FieldType.h"

#include <QString>
#include <vector>

class TTableStruct;

//! One destination column as the writing side needs it.
struct TWriteColumn {
    QString Name;
    //! ftUnknown when the table was described from source samples only.
    TFieldType FieldType = TFieldType::ftUnknown;
    //! The database's own type name ("VARCHAR2", "DATE", "BFILE"); empty when not known.
    QString DBType;
    //! The column's date format (a display form, "Auto Detect" or empty).
    QString DateFormat;
    //! A text that stands for NULL in this column (compared without regard to case); empty for none.
    QString NullText;
};

//! The destination table of a write, flattened from its table description so that the
//! statement builder and the write strategies index columns by position.
struct TWriteTable {
    //! Database kind name: "Oracle", "Access", …
    QString DBKind;
    QString Schema;
    QString Table;
    //! "Append", "Replace", "Update", "Upsert" or "Struct Only".
    QString WriteMode;
    //! The column that identifies a row for Update and Upsert.
    QString UpdateKey;
    std::vector<TWriteColumn> Columns;
    //! False when no column has a field type (a table described from source samples).
    bool HasFieldTypes() const
    {
        for (const TWriteColumn &c : Columns)
            if (c.FieldType != TFieldType::ftUnknown)
                return true;
        return false;
    }
};

//! The destination table of a table description: its selected fields in map order with their
//! field types, database types, date formats and null texts.
TWriteTable WriteTableOf(const TTableStruct &description);
