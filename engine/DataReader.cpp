#include "engine/DataReader.h"

QString TDataReader::GetPosition() const
{
    return QStringLiteral(" Row ") + QString::number(CurrentIndex());
}

QString TDataReader::GetDescription() const
{
    return QStringLiteral("DataReader class ") + ClassName() + QStringLiteral("\r\n Desc: ") + GetSourceText();
}
