#pragma once

#include "platform/data/Provider.h"

#include <sql.h>

//! The "Oracle" provider: an Oracle database through its ODBC driver (unixODBC).
//!
//! What Server (else Database) names decides how it connects:
//!  - an ODBC data source of that name, when one is defined (this is how tests reach the
//!    Oracle-dialect test server);
//!  - a connection string ("DSN=…;…" or "DRIVER=…;…"), used as it is;
//!  - host:port:sid, host:port:sn=service or host:port:sid=sid, turned into an easy-connect or
//!    descriptor text for the Oracle ODBC driver;
//!  - otherwise a TNS alias for the Oracle ODBC driver.
//! The Oracle driver is the installed ODBC driver whose name contains "Oracle", or the one
//! named by the provider option "Driver".
class TOdbcSession : public TProviderSession {
public:
    TOdbcSession();
    ~TOdbcSession() override;

    //! The names of the ODBC data sources the driver manager knows: the user's ($ODBCINI or
    //! ~/.odbc.ini) and the system's (odbc.ini).
    static QStringList DataSources();

    void Connect(const TConnection &settings) override;
    void Disconnect() override;
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    QString ServerVersion() override;
    std::unique_ptr<TProviderStatement> CreateStatement(const QString &sql) override;
    std::unique_ptr<TProviderCursor> OpenMetaData(const QString &kind, const QMap<QString, QString> &restrictions) override;

    SQLHDBC Dbc() const { return dbc_; }
    bool InTransaction() const { return inTransaction_; }
    //! True for a link made with TConnection::NullSink: statements with parameters run through
    //! Execute never reach the driver, and transactions keep only their flag.
    bool NullSink() const { return nullSink_; }
    //! Autocommit off or on (on outside transactions).
    void SetAutoCommit(bool on);
    void EndTransaction(bool commit);
    //! True when the driver says the connection is gone, or a message carries a connection
    //! SQLSTATE (class 08).
    bool IsLost(const QString &diagnostics) const;
    //! Raises the message as ConnectionLost when the connection is gone, else as Error.
    [[noreturn]] void Raise(const QString &message) const;

    //! The connection string for the settings (passwords included), and a form fit for messages.
    static QString ConnectionString(const TConnection &settings, QString *shown);

private:
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool inTransaction_ = false;
    bool nullSink_ = false;
};
