#pragma once

#include "platform/Error.h"
#include "platform/data/FieldType.h"

#include <QString>
#include <QStringList>
#include <vector>

//! A query names parameters that have no value: the caller may ask for them (as Access's
//! "Enter Parameter Value" box does) and run it again.
class ParameterValueMissing : public Error {
public:
    ParameterValueMissing(QString message, QStringList names, QStringList keys)
        : Error(std::move(message)), names_(std::move(names)), keys_(std::move(keys))
    {
    }
    //! The parameters as the query names them ("Enter date", "Forms!Dialog!Start").
    const QStringList &Names() const noexcept { return names_; }
    //! The connection options that give them their values, name for name.
    const QStringList &Keys() const noexcept { return keys_; }

private:
    QStringList names_;
    QStringList keys_;
};

//! The type a result column is reported with, as a table column of that kind would be.
struct TAccessSqlType {
    TFieldType Type = TFieldType::ftUnknown;
    int Size = 0;
    int Precision = 0;
    int Scale = 0;
};

struct TAccessSqlColumn {
    QString Name;
    TAccessSqlType Type;
};

//! What the translator asks of the database: tables with their columns and saved queries.
class TAccessSqlCatalog {
public:
    virtual ~TAccessSqlCatalog() = default;
    //! The columns of a table in table order; false when there is no table of that name.
    //! canonical receives the name as the file spells it.
    virtual bool FindTable(const QString &name, QString &canonical, std::vector<TAccessSqlColumn> &columns) = 0;
    //! The SQL of a saved query; false when there is none. Fails naming what is unsupported
    //! when the saved query does more than select rows.
    virtual bool FindQuery(const QString &name, QString &canonical, QString &sql) = 0;
    //! The value given for a parameter of the statement; false when none is.
    virtual bool ParameterValue(const QString &name, QString &value)
    {
        Q_UNUSED(name);
        Q_UNUSED(value);
        return false;
    }
};

//! An Access SELECT statement rewritten for SQLite, with what its result looks like and the
//! tables it reads.
struct TAccessSqlTranslation {
    struct TTableUse {
        QString Name;
        //! Table columns (table order) the statement needs.
        std::vector<int> Columns;
    };

    QString Sql;
    std::vector<TAccessSqlColumn> Columns;
    std::vector<TTableUse> Tables;
    //! How many times tables are read by the statement, counting every FROM of every subquery
    //! and saved query.
    int TableReads = 0;
    //! True when the statement only takes columns of one table as they are (optionally the
    //! first SimpleLimit rows): the table can be read directly, without the SQL engine.
    bool Simple = false;
    qint64 SimpleLimit = -1;
    //! Result column i of the simple form is table column SimpleColumns[i].
    std::vector<int> SimpleColumns;

    //! A crosstab (TRANSFORM … PIVOT) has a column per pivot value after its row headings.
    //! Unless PIVOT … IN names them, the values come from the data: Sql is empty until
    //! SetPivotValues gives them, in the order ValuesSql lists them.
    struct TPivot {
        bool Crosstab = false;
        //! Rows of the pivot values in column order: the value (v) and its text (t).
        QString ValuesSql;
        //! The statement is Before + the cells + After.
        QString Before;
        QString After;
        //! One cell, with kPivotValue standing for the value's SQL.
        QString Cell;
        TAccessSqlType CellType;
        //! The row headings.
        std::vector<TAccessSqlColumn> Heads;
    } Pivot;
};

//! Stands for a pivot value in TAccessSqlTranslation::TPivot::Cell.
extern const QString kPivotValue;

//! Completes a crosstab's statement and columns with its pivot values: SQL literals and the
//! column names (the values' texts, "<>" for Null).
void SetPivotValues(TAccessSqlTranslation &translation, const QStringList &literals, const QStringList &names);

//! Translates an Access SELECT statement (brackets, #dates#, "strings", &, Access functions and
//! wildcards, joins in Access's parentheses, TOP, DISTINCTROW, UNION, subqueries, saved
//! queries) or a crosstab (TRANSFORM … PIVOT) to SQLite SQL that runs over tables of the same names and the functions of
//! RegisterAccessSqlFunctions. Errors name the construct and its position in the text.
//! Parameters ([Enter date], names declared by PARAMETERS, names no source has) take their
//! values from the catalog; when some have none, throws ParameterValueMissing naming them all.
TAccessSqlTranslation TranslateAccessSql(const QString &sql, TAccessSqlCatalog &catalog);

//! The key that gives a parameter its value ("param:Enter date").
QString AccessParameterKey(const QString &name);

//! The column type SQLite declares for an Access column type: its affinity, and the
//! comparison Access uses for text.
QString SqliteDeclaredType(TFieldType type);

