#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class TProviderSession;

//! A link to one database through a provider ("Access" or "Oracle"). The settings are read when
//! Connect runs; changing them afterwards takes effect at the next Connect.
class TConnection {
public:
    TConnection();
    ~TConnection();
    TConnection(const TConnection &) = delete;
    TConnection &operator=(const TConnection &) = delete;

    QString ProviderName;
    //! Host, host:port:sid, a TNS alias or an ODBC data source name (Oracle); unused for Access.
    QString Server;
    //! The Access file path; for Oracle the alias when Server is empty.
    QString Database;
    QString Username;
    QString Password;
    int Port = 0;
    //! Provider options as name=value lines ("UseUnicode=True", "Direct=True", …).
    QStringList SpecificOptions;
    //! Kept for callers that switch the logon prompt off; there is never a prompt.
    bool LoginPrompt = false;
    //! For measuring the program's own cost (bench-transfer --sink null): on an ODBC link, a
    //! statement with parameters run through Execute checks and fills its buffers as for the
    //! driver and then drops the rows, and transactions keep only their flag; connecting, the
    //! catalogue, queries and statements without parameters reach the server as usual. Set only
    //! in code.
    bool NullSink = false;

    //! The value of a provider option, empty when it is not set (names without regard to case).
    QString SpecificOption(const QString &name) const;
    //! Sets a provider option; an empty value removes it.
    void SetSpecificOption(const QString &name, const QString &value);

    //! Opens the link; errors carry the provider's message and name what was asked for.
    void Connect();
    void Disconnect();
    bool Connected() const;
    void Open() { Connect(); }
    void Close() { Disconnect(); }

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return inTransaction_; }

    //! The server's version text ("Access (JET4)", the Oracle banner); empty when not connected.
    QString ServerVersion() const;

    //! The provider session; fails with "Not connected" when the link is closed.
    TProviderSession &Session() const;

    //! Rises whenever a statement that may change the catalogue runs on this link (anything but
    //! a query or a change of rows), and at every connect: what a catalogue cache read under one
    //! value is still true while the value stays.
    std::uint64_t CatalogueGeneration() const { return catalogueGeneration_; }
    void CatalogueMayHaveChanged() { ++catalogueGeneration_; }

    //! Called with the text of every statement run on this link, before it runs; for a trace
    //! of what reached the server. Empty by default.
    std::function<void(const QString &sql)> StatementObserver;

private:
    std::unique_ptr<TProviderSession> session_;
    bool inTransaction_ = false;
    std::uint64_t catalogueGeneration_ = 0;
};
