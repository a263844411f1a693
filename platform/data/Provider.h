#pragma once

#include "platform/data/Field.h"
#include "platform/data/Param.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

class TConnection;

//! The rows of one result, read forward only. Owned by the query that opened it.
class TProviderCursor {
public:
    virtual ~TProviderCursor() = default;
    //! Adds one field per result column, in result order.
    virtual void DescribeFields(TFields &fields) = 0;
    //! Reads the next row into the fields' values; false when there is none.
    virtual bool Fetch(TFields &fields) = 0;
    //! Rows of the whole result, or -1 when the provider cannot tell.
    virtual qint64 RecordCount() = 0;
};

//! One statement of a session, its SQL fixed at creation. Parameters are bound by name; a name
//! that stands more than once in the SQL is one parameter.
class TProviderStatement {
public:
    virtual ~TProviderStatement() = default;
    virtual void Prepare() = 0;
    //! Runs a statement that returns rows.
    virtual std::unique_ptr<TProviderCursor> Open(const TParams &params, int fetchRows) = 0;
    //! Runs the statement for rows offset .. offset + rows - 1 of the parameter arrays and returns
    //! the rows it changed. A failure names the failing rows (see RowErrors).
    virtual qint64 Execute(const TParams &params, int rows, int offset) = 0;
    //! The rows that failed in the last array execution, in row order.
    virtual const std::vector<TRowError> &RowErrors() const = 0;
    //! True when the last Execute produced a result set that Open would give.
    virtual bool ReturnsRows() const { return false; }
};

//! One provider's link to a database.
class TProviderSession {
public:
    virtual ~TProviderSession() = default;
    virtual void Connect(const TConnection &settings) = 0;
    virtual void Disconnect() = 0;
    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual QString ServerVersion() = 0;
    virtual std::unique_ptr<TProviderStatement> CreateStatement(const QString &sql) = 0;
    //! Catalogue rows of a metadata kind ("Tables", "Columns", …) under the restrictions given.
    virtual std::unique_ptr<TProviderCursor> OpenMetaData(const QString &kind, const QMap<QString, QString> &restrictions) = 0;
};

//! A new session of the provider of that name ("Access", "Oracle"), compared without regard to
//! case; fails with a message naming the provider when there is none.
std::unique_ptr<TProviderSession> CreateProviderSession(const QString &providerName);
