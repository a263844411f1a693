#pragma once

#include "db/DBDictionary.h"

#include <QString>
#include <memory>
#include <optional>

class TConnection;
class TDBHelper;
class TDBLogon;
class TDBLogonOption;
class TSqlExecutor;
class TTableCreator;
class TUniSqlExecutor;

//! One database's objects: its logon (with the connection), its catalogue reader and its SQL
//! executor. The class functions create the kind's classes by name through the class registry
//! ("U" + kind + role + ".T" + kind + role, the kind normalised first); an unknown name fails
//! with "Can not find class type: …" and an object of the wrong class with "Cast Error: …".
class TDBObjectFactory {
public:
    //! A new connection whose provider is the kind's provider name.
    static std::unique_ptr<TConnection> CreateConnection(const QString &kind);
    //! Role "DBHelper"; must be a TDBHelper.
    static std::unique_ptr<TDBHelper> CreateDBHelper(const QString &kind);
    //! Role "DBLogonOption"; must be a TDBLogonOption.
    static std::unique_ptr<TDBLogonOption> CreateLogonOption(const QString &kind);
    //! A new logon of the kind (its connection and logon option inside).
    static std::unique_ptr<TDBLogon> CreateLogon(const QString &kind);
    //! Role "TableCreator"; must be a TTableCreator.
    static std::unique_ptr<TTableCreator> CreateTableCreator(const QString &kind);
    //! Role "DBDictionary" of the connection's provider; must be a TDBDictionary; bound to the
    //! connection.
    static std::unique_ptr<TDBDictionary> CreateDictionary(TConnection &connection);
    //! A script executor bound to the connection.
    static std::unique_ptr<TUniSqlExecutor> CreateSqlExecutor(TConnection &connection);

    //! Creates the logon, then the dictionary and the executor on the logon's connection.
    explicit TDBObjectFactory(const QString &kind);
    //! Frees the executor, then the dictionary, then the logon.
    virtual ~TDBObjectFactory();
    TDBObjectFactory(const TDBObjectFactory &) = delete;
    TDBObjectFactory &operator=(const TDBObjectFactory &) = delete;

    virtual QString GetDBType() const { return DBType; }
    virtual TDBDictionary &GetDictionary() const { return *Dictionary; }
    virtual TDBLogon &GetLogon() const { return *Logon; }
    virtual TSqlExecutor &GetSqlExecutor() const;
    //! The logon's connection.
    TConnection &GetConnection() const;

    //! The process-wide factories of the source and the destination side (none before the
    //! application object has made them).
    static TDBObjectFactory *Source();
    static TDBObjectFactory *Dest();
    static void SetProcessFactories(TDBObjectFactory *source, TDBObjectFactory *dest);

private:
    //! The kind text given at creation.
    QString DBType;
    std::unique_ptr<TDBLogon> Logon;
    std::unique_ptr<TDBDictionary> Dictionary;
    std::unique_ptr<TUniSqlExecutor> SqlExecutor;
};

//! For the length of a run: the process's source and destination dictionaries keep what they
//! read of each table (TDBDictionary::TCacheScope).
class TRunCatalogueScope {
public:
    TRunCatalogueScope();
    ~TRunCatalogueScope();
    TRunCatalogueScope(const TRunCatalogueScope &) = delete;
    TRunCatalogueScope &operator=(const TRunCatalogueScope &) = delete;

private:
    std::optional<TDBDictionary::TCacheScope> source_;
    std::optional<TDBDictionary::TCacheScope> dest_;
};
