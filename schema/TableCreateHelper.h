#pragma once

#include "db/NameValueList.h"
#include "schema/DBFieldTypeMap.h"

#include <QString>
#include <QStringList>

//! What the create-table dialog starts from when there is no source table: a schema and table
//! name to propose and the columns with destination types.
class TTableCreateHelper {
public:
    //! Field = destination type, from field = data-layer field type name ("ftString").
    void MapFieldTypes(const TNameValueList &fieldTypeNames, const QString &destKind);

    QString DefaultSchema;
    QString DefaultTableName;
    //! Field = destination type text.
    TNameValueList FieldTypes;
    //! Field names without types, used when FieldTypes is empty.
    QStringList FieldNames;
    TDataFieldTypeMap FieldTypeMap;
};
