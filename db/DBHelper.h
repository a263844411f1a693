#pragma once

#include "platform/RttiUtil.h"
#include "platform/data/FieldType.h"

#include <QString>
#include <QStringList>
#include <functional>

class TConnection;

//! The SQL dialect of one database kind: quoting, markers, row limits, date conversion and a few
//! capability answers. Stateless; every component that writes SQL asks the helper of its
//! connection's kind, created by name ("UOracleDBHelper.TOracleDBHelper").
class TDBHelper : public TObject {
public:
    //! Gives the value marker of the field at a position of the field list.
    using MarkerSource = std::function<QString(int fieldIndex)>;

    //! The identifier as the kind writes it in SQL.
    virtual QString QuoteName(const QString &name) const;
    //! The text ready to stand between single quotes.
    virtual QString EscapeText(const QString &text) const;
    virtual bool UseTransaction() const;
    //! Rows per commit when rows are written one by one.
    virtual int GetCommitCount() const;
    //! The upsert statement of the kind; only kinds with one override it.
    virtual QString GetMergeSQL(const QString &schema, const QString &table, const MarkerSource &markers,
                                const QStringList &fieldNames, const QString &keyField) const;
    virtual QString GetValueMarker(const QString &paramName, const QString &dbType) const;
    virtual QString GetLobValueMarker(const QString &paramName, const QString &dbType) const;
    virtual QString GetCurrentDateFunction() const;
    //! Whether date text is converted by a database function in the statement.
    virtual bool UsesStringToDateFunction() const = 0;
    virtual QString GetStringToDateFunction(TFieldType fieldType) const;
    //! A statement that proves the link is alive; empty when the kind has none.
    virtual QString GetTestSQL() const;
    //! The statement limited to its first count rows.
    virtual QString LimitRows(const QString &sql, int count) const;
    //! A select-list item that reads a date column as text in the given format.
    virtual QString FormatDateColumn(const QString &name, const QString &format) const;
    //! A select-list item that reads a number column as text in the given format.
    virtual QString FormatNumberColumn(const QString &name, const QString &format) const;
    virtual QString GetBlobTypeName() const;
    virtual QString GetClobTypeName() const;
    virtual QString GetLongTextTypeName() const;
    //! Why a column of the database type cannot hold the plain number text unchanged (beyond the
    //! type's range, or so small it would become 0); empty when it can.
    virtual QString NumberRangeError(const QString &number, const QString &dbType) const;
    //! Whether the database keeps an empty text as NULL; its writers then send NULL, so that a
    //! server that would keep '' cannot take a row the database itself refuses.
    virtual bool EmptyTextIsNull() const { return false; }
    //! Whether the type keeps text in the national character set (written as such in scripts).
    virtual bool IsNationalTextType(const QString &dbType) const;
    //! Whether a bulk loader may serve the connection.
    virtual bool CanUseLoader(const TConnection &connection) const;
    //! Whether the rows of the statement may be counted before they are read.
    virtual bool CanUseRecordCount(const TConnection &connection, const QString &sql) const;

    //! The quoted table, with the quoted schema and "." in front when the schema is not blank.
    QString GetQualifiedName(const QString &schema, const QString &table) const;
    //! The quoted names joined with ",".
    QString QuoteNameList(const QStringList &names) const;
};
