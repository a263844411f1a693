#include "engine/FilterDataReader.h"

#include "platform/Error.h"

QString TFilterDataReader::GetDescription() const
{
    return QStringLiteral("FilterDataReader class ") + ClassName() + QStringLiteral("\r\n ") + Inner->GetDescription();
}

TPartColumnDataReader::TPartColumnDataReader(TDataReader *inner, const QStringList *columnMap)
    : TFilterDataReader(inner), ColumnMap(columnMap) {}

int TPartColumnDataReader::InnerColumn(int column) const
{
    bool ok = false;
    const int position = ColumnMap->at(column).trimmed().toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(ColumnMap->at(column)));
    return position;
}

QString TPartColumnDataReader::GetFieldName(int column) const
{
    const int p = InnerColumn(column);
    return p == -1 ? QString() : Inner->GetFieldName(p);
}

QString TPartColumnDataReader::GetValue(int column)
{
    const int p = InnerColumn(column);
    return p == -1 ? QString() : Inner->GetValue(p);
}

QString TPartColumnDataReader::FilteredValue(int column)
{
    const int p = InnerColumn(column);
    return p == -1 ? QString() : Inner->FilteredValue(p);
}

int TPartRowDataReader::RecordCount() const
{
    int count = Inner->RecordCount() + 1 - StartRow;
    if (count > MaxRows)
        count = MaxRows;
    return count < 0 ? 0 : count;
}

TDataReader *TPartColumnDataReaderAdapter::GetReader(TDataReader *inner, const QStringList *columnMap)
{
    Reader = std::make_unique<TPartColumnDataReader>(inner, columnMap);
    return Reader.get();
}
