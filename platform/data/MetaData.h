#pragma once

#include "platform/data/DataSet.h"

#include <QMap>
#include <QString>

//! Catalogue rows of one kind: "Tables", "Columns", "Indexes", "IndexColumns", "SpecialColumns".
//! Restrictions are name=value filters (TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE, …); an empty value
//! does not filter. TABLE_TYPE may list several types separated by ",".
class TMetaData : public TDataSet {
public:
    explicit TMetaData(TConnection *connection = nullptr) : TDataSet(connection) {}

    QString MetaDataKind;
    QMap<QString, QString> Restrictions;

    void SetRestriction(const QString &name, const QString &value) { Restrictions[name.toUpper()] = value; }
    void Open() override;
};
