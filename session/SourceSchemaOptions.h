#pragma once

#include "session/DataConvertModel.h"

#include <QStringList>

class TDBObjectFactory;

//! The source schema and whether its views are listed with its tables.
class TSourceSchemaOptions : public TDataConvertModel {
public:
    //! Reads through the process-wide source database; the schema starts as the one chosen in
    //! the main window's tree, else the connection's current one.
    TSourceSchemaOptions();

    void SaveToFile(const QString &fileName, const QString &section) override;
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;
    //! Reads TableList anew.
    void Refresh() override;

    QString Schema;
    bool ShowViews = false;
    //! The tables of Schema, and its views when ShowViews is set.
    QStringList TableList;
    //! The source database (not owned; none before logon).
    TDBObjectFactory *DBObjectFactory = nullptr;
};
