#pragma once

#include "session/DataConvertModel.h"

//! The destination table, its write mode and update key, and whether rows go to a SQL script
//! file instead.
class TDestTableOptions : public TDataConvertModel {
public:
    //! An empty write mode is saved as "Replace". "LoadType" is kept as a number: Append 0,
    //! Replace 1, Update 2, Upsert 3, Struct Only 4; other modes write no "LoadType".
    void SaveToFile(const QString &fileName, const QString &section) override;
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;

    //! Kept equal to the schema options' schema.
    QString Schema;
    QString Table;
    //! "Append", "Replace", "Update", "Upsert" or "Struct Only".
    QString LoadType;
    //! The key field of Update and Upsert.
    QString UpdateKey;
    //! "Database Table" or "SQL File".
    QString SaveTo = QStringLiteral("Database Table");
    QString SaveToSqlFile;
    //! "ANSI", "UTF-8", "UTF-8 + BOM" or "Unicode".
    QString SqlToSqlEncoding;
};
