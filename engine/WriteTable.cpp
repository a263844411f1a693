#include "engine/WriteTable.h"

#include "schema/TableStruct.h"

TWriteTable WriteTableOf(const TTableStruct &description)
{
    TWriteTable table;
    table.DBKind = description.DBType;
    table.Schema = description.Schema;
    table.Table = description.TableName;
    table.WriteMode = description.LoadType;
    table.UpdateKey = description.UpdateKey;
    for (const QString &name : description.SelectedFields) {
        TWriteColumn column;
        column.Name = name;
        column.FieldType = description.FieldTypes.value(name, TFieldType::ftUnknown);
        column.DBType = description.FieldDBTypes.Value(name);
        column.DateFormat = description.FieldFormats.Value(name);
        column.NullText = description.FieldNullIfs.Value(name);
        table.Columns.push_back(std::move(column));
    }
    return table;
}
