#pragma once

#include "platform/RttiUtil.h"

#include <QString>
#include <memory>

class TConnection;
class TScript;

//! Runs SQL text on a database.
class TSqlExecutor : public TObject {
public:
    ~TSqlExecutor() override = default;
    //! Runs the text; true when it ran. A failure raises the database's message (never false).
    virtual bool Execute(const QString &sql) = 0;
};

//! Runs SQL text statement by statement on a connection through a script; the first failing
//! statement ends the run with the database's message.
class TUniSqlExecutor : public TSqlExecutor {
public:
    TUniSqlExecutor();
    ~TUniSqlExecutor() override;

    void SetConnection(TConnection *connection) { Connection = connection; }
    bool Execute(const QString &sql) override;

    //! The script that runs the text (owned).
    std::unique_ptr<TScript> Script;
    //! Not owned.
    TConnection *Connection = nullptr;
    //! False once a statement of the last run failed.
    bool Succeeded = false;
};
