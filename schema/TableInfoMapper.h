#pragma once

#include "db/TableInfo.h"

#include <QString>
#include <memory>
#include <optional>

class TDBDictionary;

//! Describes the destination table for a source table: the source catalogue's description with
//! the destination's names, types converted by the type map, defaults simplified and indexes the
//! destination cannot hold removed.
class TTableInfoMapper {
public:
    //! Reads the source catalogue through the dictionary (not owned).
    explicit TTableInfoMapper(TDBDictionary &sourceDictionary) : source_(sourceDictionary) {}

    std::unique_ptr<TTableInfo> Map(const QString &sourceKind, const QString &sourceSchema, const QString &sourceTable,
                                    const QString &destKind, const QString &destSchema, const QString &destTable);
    //! A catalogue default as a plain value: ('abc') gives abc, ((0)) gives 0.
    static QString SimplifyDefaultValue(const QString &value);
    //! An Access default that is an expression, in the destination's words: Now() and Date() on a
    //! date or time column become the current-date keyword "sysdate", GenGUID() becomes
    //! "sys_guid()". Any other expression gives empty text (the default is left out); a literal
    //! gives nullopt (it goes on to be simplified).
    static std::optional<QString> AccessDefaultExpression(const QString &value, const QString &sourceType);

private:
    TDBDictionary &source_;
};
