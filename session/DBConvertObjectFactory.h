#pragma once

#include <QString>
#include <memory>

class TConnection;
class TDateFormatParser;
class TUniDBReader;
class TUniDBWriter;

//! Makes the reader, the writer and the date parser of one database connection, by the kind
//! its provider name gives.
class TDBConvertObjectFactory {
public:
    //! The connection is borrowed.
    explicit TDBConvertObjectFactory(TConnection *connection) : Connection(connection) {}

    //! "Postgres", "MsSql", "Mysql", "Sqlite", "DBF" by what the provider name contains, else
    //! the provider name itself ("Access", "Oracle").
    QString GetDBType() const;
    //! A reader bound to the connection, fetching the configured number of rows at a time.
    std::unique_ptr<TUniDBReader> NewReader() const;
    //! "U" + kind + "Writer.T" + kind + "Writer", bound to the connection.
    std::unique_ptr<TUniDBWriter> NewWriter() const;
    //! "U" + kind + "DateFormatParser.T" + kind + "DateFormatParser".
    static std::unique_ptr<TDateFormatParser> NewDateFormatParser(const QString &kind);

    TConnection *Connection;

    //! The process-wide factories of the source and the destination connection (none before
    //! the application object has made them).
    static TDBConvertObjectFactory *Source();
    static TDBConvertObjectFactory *Dest();
    static void SetProcessFactories(TDBConvertObjectFactory *source, TDBConvertObjectFactory *dest);
};
