#pragma once

#include <QString>
#include <QStringList>

//! A relationship between two tables of a source database: the referencing table's columns and
//! the referenced table's columns, pair by pair in key order, and what the source does with it.
struct TRelationship {
    QString Name;
    //! The referencing (many) side.
    QString Table;
    QStringList Columns;
    //! The referenced (one) side, whose columns are its key or a unique index.
    QString ReferencedTable;
    QStringList ReferencedColumns;
    //! False when the source keeps the relationship without checking the rows against it.
    bool Enforced = true;
    //! Deleting a referenced row deletes the rows that refer to it.
    bool CascadeDelete = false;
    //! Changing a referenced key changes the rows that refer to it.
    bool CascadeUpdate = false;
};
