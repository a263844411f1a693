#pragma once

#include "session/DataConvertModel.h"

//! Which rows a run reads: "All", or "Part": SkipRows rows skipped, then at most LoadRows rows.
class TConvertRowsSelectOptions : public TDataConvertModel {
public:
    void SaveToFile(const QString &fileName, const QString &section) override;
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;

    //! The row window applies ("Part" in any case).
    bool IsPart() const { return LoadRowsType.compare(QLatin1String("part"), Qt::CaseInsensitive) == 0; }

    QString LoadRowsType;
    int LoadRows = 0;
    int SkipRows = 0;
};
