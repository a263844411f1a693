#pragma once

#include "session/DataConvertModel.h"

//! The write mode of every table of a Tables To Tables run, kept as text.
class TDestBatchDBOptions : public TDataConvertModel {
public:
    void SaveToFile(const QString &fileName, const QString &section) override;
    //! Older files hold "0" for Replace and "1" for Append.
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;

    //! "Replace", "Append" or "Struct Only".
    QString LoadType;
};
