#pragma once

#include <QString>
#include <functional>

class TConnection;
class TQuery;

enum class TErrorAction : std::uint8_t { Fail, Continue };

//! Runs an SQL text statement by statement, in order, on a connection. The first failing
//! statement stops the run unless the error callback asks to go on.
class TScript {
public:
    //! Told the failing statement and the database's message; sets the action (Fail by default).
    using ErrorCallback = std::function<void(const QString &statement, const QString &message, TErrorAction &action)>;

    explicit TScript(TConnection *connection = nullptr) : connection_(connection) {}

    void SetConnection(TConnection *connection) { connection_ = connection; }
    TConnection *Connection() const { return connection_; }
    //! The query that receives the rows of the last statement that returns rows (not owned).
    void SetDataSet(TQuery *query) { dataSet_ = query; }

    QString SQL;
    ErrorCallback OnError;
    //! Told each statement that ran and the rows it changed (a query window keeps a running total).
    std::function<void(const QString &statement, qint64 rowsAffected)> AfterStatement;

    //! Runs SQL. A failure raises an error whose message is the database's message.
    void Execute();

private:
    TConnection *connection_;
    TQuery *dataSet_ = nullptr;
};
