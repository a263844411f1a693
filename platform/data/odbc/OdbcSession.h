#pragma once

#include "platform/data/Provider.h"

#include <memory>

//! The "Oracle" provider: an Oracle database through its ODBC driver (unixODBC).
class TOdbcSession : public TProviderSession {
public:
    TOdbcSession();
    ~TOdbcSession() override;

    void Connect(const TConnection &settings) override;
    void Disconnect() override;
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    QString ServerVersion() override;
    std::unique_ptr<TProviderStatement> CreateStatement(const QString &sql) override;
    std::unique_ptr<TProviderCursor> OpenMetaData(const QString &kind, const QMap<QString, QString> &restrictions) override;

    struct Handles;
    Handles &Native() const { return *handles_; }

private:
    std::unique_ptr<Handles> handles_;
};
