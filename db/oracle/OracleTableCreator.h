#pragma once

#include "db/TableCreator.h"

//! CREATE TABLE and CREATE INDEX text for Oracle: 30-character upper-case names, index names
//! that carry their table's name, DEFAULT clauses by column type.
class TOracleTableCreator : public TTableCreator {
public:
    TOracleTableCreator();

    QString GetDefaultClause() const override;
    QString GetAutoIncrementClause() const override { return {}; }
    bool KeepIndexNames() const override { return false; }
    int GetMaxTableNameLength() const override { return 30; }
    int GetMaxFieldNameLength() const override { return 30; }
    QString AdjustName(const QString &name) const override { return name.toUpper(); }

protected:
    std::unique_ptr<TDBHelper> CreateHelper() const override;
    void InitTypeNames() override;
    void InitLobTypes() override;
};
