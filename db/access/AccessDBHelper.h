#pragma once

#include "db/DBHelper.h"

//! The SQL dialect of Access files: bracketed names, "select top n", no date functions.
class TAccessDBHelper : public TDBHelper {
public:
    QString QuoteName(const QString &name) const override;
    bool UsesStringToDateFunction() const override { return false; }
    QString LimitRows(const QString &sql, int count) const override;
    QString GetBlobTypeName() const override;
    QString GetClobTypeName() const override;
};
