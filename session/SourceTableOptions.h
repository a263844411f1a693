#pragma once

#include "session/DataConvertModel.h"

//! The source table of a table source.
class TSourceTableOptions : public TDataConvertModel {
public:
    void SaveToFile(const QString &fileName, const QString &section) override;
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;

    QString Table;
    //! Kept equal to the schema options' schema.
    QString Schema;
    bool ShowViews = false;
};
