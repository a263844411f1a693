#pragma once

#include "session/DataConvertModel.h"

//! The destination schema.
class TDestSchemaOptions : public TDataConvertModel {
public:
    //! Starts as the destination connection's current schema.
    TDestSchemaOptions();

    void SaveToFile(const QString &fileName, const QString &section) override;
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;

    QString Schema;
};
