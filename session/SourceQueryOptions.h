#pragma once

#include "session/DataConvertModel.h"

//! The query text of a query source. The file keeps it on one line, its line breaks as "{<br>}".
class TSourceQueryOptions : public TDataConvertModel {
public:
    void SaveToFile(const QString &fileName, const QString &section) override;
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;

    //! The text as stored: every line break (CR LF, LF or CR alone) as "{<br>}".
    static QString EncodeSql(const QString &sql);
    //! Every "{<br>}" back to CR LF.
    static QString DecodeSql(const QString &stored);

    QString Sql;
};
