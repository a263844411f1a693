#pragma once

#include "session/DataConvertModel.h"

#include <QStringList>

//! The names of the tables chosen for a set, in the user's order.
class TSourceItemsOptions : public TDataConvertModel {
public:
    void SaveToFile(const QString &fileName, const QString &section) override;
    //! "SelectedItems", else the older "Tables", "Collections", else the selected entries of "TableMaps".
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;

    QStringList Items;
};
