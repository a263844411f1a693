#pragma once

#include "db/TableCreator.h"

//! CREATE TABLE and CREATE INDEX text for Oracle: upper-case names of at most 30 bytes (a setting), index names
//! that carry their table's name, DEFAULT clauses by column type.
class TOracleTableCreator : public TTableCreator {
public:
    TOracleTableCreator();

    QString GetDefaultClause() const override;
    QString GetAutoIncrementClause() const override { return {}; }
    bool KeepIndexNames() const override { return false; }
    bool SupportsComments() const override { return true; }
    //! Oracle keeps at most 4,000 bytes of a comment.
    int GetMaxCommentLength() const override { return 4000; }
    //! [DBImport] MaxNameLength of config.ini, 30 bytes by default.
    int GetMaxTableNameLength() const override;
    int GetMaxFieldNameLength() const override;
    QString AdjustName(const QString &name) const override { return name.toUpper(); }
    //! Oracle limits names in bytes of the database character set (UTF-8).
    qsizetype NameSize(const QString &name) const override { return name.toUtf8().size(); }
    //! Begins with a letter and is no reserved word.
    QString ValidIdentifier(const QString &name) const override;

protected:
    std::unique_ptr<TDBHelper> CreateHelper() const override;
    void InitTypeNames() override;
    void InitLobTypes() override;
};
