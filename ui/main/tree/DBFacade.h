#pragma once

#include <QString>

class TDBObjectFactory;

//! The main window's view of one database: whether it is connected, its connection text, logoff.
class TDBFacade {
public:
    //! The factory is not owned.
    explicit TDBFacade(TDBObjectFactory *factory) : factory_(factory) {}

    TDBObjectFactory *Factory() const { return factory_; }
    //! Disconnects the database and stops its tunnel; true when it is closed afterwards.
    bool Logoff();
    bool IsConnected() const;
    //! user@server:port:database, without the empty parts.
    QString GetConnectionText() const;
    //! The provider name of the connection ("Access", "Oracle").
    QString Kind() const;

private:
    TDBObjectFactory *factory_;
};
