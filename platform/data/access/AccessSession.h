#pragma once

#include "platform/data/Provider.h"

#include <memory>

class TMdbFile;

//! The "Access" provider: reads .mdb and .accdb files in place through libmdb. Read-only.
//! Only SELECTs run (and PARAMETERS queries given no parameters): the Access SQL is translated
//! (AccessSqlTranslator) and run by SQLite over the file's tables, and a plain read of one
//! table's columns goes straight to its rows. Anything else fails with a message saying so.
class TAccessSession : public TProviderSession {
public:
    TAccessSession();
    ~TAccessSession() override;

    void Connect(const TConnection &settings) override;
    void Disconnect() override;
    void StartTransaction() override {}
    void Commit() override {}
    void Rollback() override {}
    QString ServerVersion() override;
    std::unique_ptr<TProviderStatement> CreateStatement(const QString &sql) override;
    std::unique_ptr<TProviderCursor> OpenMetaData(const QString &kind, const QMap<QString, QString> &restrictions) override;

    TMdbFile &File() const { return *file_; }
    bool UseUnicode() const { return useUnicode_; }
    //! The value of a query parameter: the connection's option "param:<name>".
    bool ParameterValue(const QString &name, QString &value) const;

private:
    std::unique_ptr<TMdbFile> file_;
    bool useUnicode_ = true;
    //! The connection's settings (it owns the session), for parameter values.
    const TConnection *settings_ = nullptr;
};
