#pragma once

#include "platform/data/access/AccessSqlTranslator.h"

#include <QHash>
#include <functional>
#include <memory>

class TMdbFile;

//! Tables and saved queries of one Access file for the SQL translator. The SQL of a saved
//! query is rebuilt from the file's query definitions (the system table MSysQueries: one row
//! per part of the query, the parts told apart by their Attribute number).
class TAccessFileCatalog : public TAccessSqlCatalog {
public:
    TAccessFileCatalog(const TMdbFile &file, bool useUnicode);
    ~TAccessFileCatalog() override;

    bool FindTable(const QString &name, QString &canonical, std::vector<TAccessSqlColumn> &columns) override;
    bool FindQuery(const QString &name, QString &canonical, QString &sql) override;
    bool ParameterValue(const QString &name, QString &value) override;

    //! Where parameter values come from (none by default).
    std::function<bool(const QString &name, QString &value)> Parameters;

    //! The SQL of a saved query as Access would show it; fails naming what the query does when
    //! it does more than select rows (action, crosstab, pass-through, parameter queries).
    QString QuerySql(const QString &name);

    struct TQueryRow;

private:
    void LoadDefinitions();

    const TMdbFile &file_;
    bool useUnicode_;
    bool loaded_ = false;
    //! Rows of MSysQueries by the query's object id.
    QHash<qint64, std::vector<TQueryRow>> rows_;
    //! Object ids of saved queries by lower-case name.
    QHash<QString, qint64> ids_;
};
