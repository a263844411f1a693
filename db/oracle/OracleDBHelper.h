#pragma once

#include "db/DBHelper.h"

//! The SQL dialect of Oracle: double-quoted names, MERGE for upserts, ROWNUM limits, to_date.
class TOracleDBHelper : public TDBHelper {
public:
    QString QuoteName(const QString &name) const override;
    QString GetMergeSQL(const QString &schema, const QString &table, const MarkerSource &markers, const QStringList &fieldNames,
                        const QString &keyField) const override;
    QString GetCurrentDateFunction() const override;
    bool UsesStringToDateFunction() const override { return true; }
    QString GetStringToDateFunction(TFieldType fieldType) const override;
    QString GetTestSQL() const override;
    QString LimitRows(const QString &sql, int count) const override;
    QString FormatDateColumn(const QString &name, const QString &format) const override;
    QString FormatNumberColumn(const QString &name, const QString &format) const override;
    QString NumberRangeError(const QString &number, const QString &dbType) const override;
    bool IsNationalTextType(const QString &dbType) const override;
    //! Oracle stores '' as NULL: into a NOT NULL column it refuses the row (ORA-01400).
    bool EmptyTextIsNull() const override { return true; }
    bool CanUseLoader(const TConnection &connection) const override;
    bool CanUseRecordCount(const TConnection &connection, const QString &sql) const override;
};
