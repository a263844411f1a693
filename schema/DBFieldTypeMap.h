#pragma once

#include "db/NameValueList.h"

#include <QHash>
#include <QString>

//! Turns a source column's database type text into a destination type text in two steps, through
//! a small intermediate vocabulary (char, nvarchar, bigint, datetime, …), then fits the size to
//! the destination. Only the kinds this product pairs have tables: Access as source, Oracle as
//! destination; another kind leaves the previous selection.
class TDBFieldTypeMap {
public:
    TDBFieldTypeMap();

    void SetSourceDBType(const QString &kind);
    void SetDestDBType(const QString &kind);
    //! Column = destination type for every line; between two databases of the same kind the
    //! types are copied with that kind's repairs only.
    TNameValueList ConvertTypes(const TNameValueList &fieldTypes) const;
    QString ConvertType(const QString &sourceType) const;
    //! The length rules of the destination kind for a type text.
    QString AdjustSize(const QString &type) const;
    //! An Oracle number type within precision 1..38 and scale -84..127, else a plain number.
    static QString OracleNumber(const QString &type);

private:
    using TTypeTable = QHash<QString, QString>;

    QHash<QString, TTypeTable> sourceTables_;
    QHash<QString, TTypeTable> destTables_;
    const TTypeTable *sourceTable_ = nullptr;
    const TTypeTable *destTable_ = nullptr;
    //! The kinds as passed in.
    QString sourceKind_;
    QString destKind_;
    //! Their normalised lower-case forms ("access", "oracle").
    QString sourceName_;
    QString destName_;
};

//! Destination type texts of the data layer's field types (ftString, ftInteger, …), for tables
//! built from query results or field lists.
class TDataFieldTypeMap {
public:
    TDataFieldTypeMap();

    void SetDBType(const QString &kind);
    //! The type of "ftString" and the like; "DefaultFieldType" of config.ini wins for strings.
    QString GetFieldDBType(const QString &fieldTypeName) const;

private:
    QHash<QString, QHash<QString, QString>> tables_;
    const QHash<QString, QString> *table_ = nullptr;
};

//! The normalised lower-case name of a kind ("Oracle" gives "oracle", "SQL Server" "mssql").
QString KindTableName(const QString &kind);
