#pragma once

#include "db/TableCreator.h"

//! CREATE TABLE and CREATE INDEX text for Access files, with Access's own type names.
class TAccessTableCreator : public TTableCreator {
public:
    TAccessTableCreator();

    QString GetFieldTypeText(const QString &dataType) const override;
    QString GetDefaultClause() const override { return {}; }
    QString GetAutoIncrementClause() const override { return {}; }
    int GetMaxFieldNameLength() const override { return 64; }
    bool SupportsDefaultValue() const override { return false; }

protected:
    std::unique_ptr<TDBHelper> CreateHelper() const override;
    void InitTypeNames() override;
    void InitLobTypes() override;
};
