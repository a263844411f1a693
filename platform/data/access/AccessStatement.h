#pragma once

#include "platform/data/Provider.h"

class TAccessSession;

//! A SELECT statement on an Access file (see TAccessSession for what it can run).
class TAccessStatement : public TProviderStatement {
public:
    TAccessStatement(TAccessSession &session, QString sql) : session_(session), sql_(std::move(sql)) {}

    void Prepare() override;
    std::unique_ptr<TProviderCursor> Open(const TParams &params, int fetchRows) override;
    qint64 Execute(const TParams &params, int rows, int offset) override;
    const std::vector<TRowError> &RowErrors() const override { return rowErrors_; }
    bool ReturnsRows() const override { return true; }

private:
    TAccessSession &session_;
    QString sql_;
    std::vector<TRowError> rowErrors_;
};
