#pragma once
// What the query window's grid edits need of the database, without a window: whether the rows
// of a result can be edited, which columns find a row again, and the UPDATE that stores an
// edited row with its values bound. The window (TSqlForm) shows and asks; this does the work.

#include "platform/data/FieldType.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

class TConnection;
class TDBDictionary;
class TParam;

//! A column of a result as the grid shows it.
struct TResultColumn {
    QString Name;
    TFieldType Type = TFieldType::ftUnknown;
};

class TResultEditHelper {
public:
    //! Works on the dictionary's database through connection (neither owned).
    TResultEditHelper(TDBDictionary &dictionary, TConnection &connection);

    //! Decides whether the rows of a statement's result can be edited: rows of one table
    //! ("select ... from [schema.]table [where ...] [order by ...]", not of the Access file)
    //! whose columns are all columns of the table and found again by a unique key in the result
    //! or else by every column that compares exactly. Empty when they can, else why not.
    QString Prepare(const QString &sql, const std::vector<TResultColumn> &columns);
    bool CanEdit() const { return !updateTable_.isEmpty(); }
    //! The table the UPDATE names, qualified and quoted as the dialect wants it.
    QString UpdateTable() const { return updateTable_; }
    //! The columns that find a row.
    QList<int> KeyColumns() const { return keyColumns_; }

    //! Stores an edited row in a transaction of its own: the edited columns take their new
    //! values where the key columns and the edited columns still hold what was read (so a change
    //! made meanwhile is not overwritten). Empty when exactly that row changed, else why not
    //! (nothing is changed then).
    QString StoreRow(const QVariantList &read, const QVariantList &now, const QList<bool> &edited);
    //! The UPDATE StoreRow runs for such a row, with its markers (":sN" new values, ":wN" values
    //! as read).
    QString UpdateSql(const QVariantList &read, const QList<bool> &edited) const;

    //! A column whose values as read find the row again by equality (no long text, binary,
    //! floating point or fractional time stamp).
    static bool ComparesExactly(TFieldType type);
    //! Sets a parameter to a cell's value as the column's type: numbers as exact decimal text
    //! (the database checks them), dates read as TValue reads date text, an empty number or
    //! date as NULL.
    static void BindCell(TParam &param, TFieldType type, const QVariant &cell);

private:
    QList<int> ComparedColumns(const QList<bool> &edited) const;

    TDBDictionary &dictionary_;
    TConnection &connection_;
    std::vector<TResultColumn> columns_;
    QString updateTable_;
    QList<int> keyColumns_;
};
