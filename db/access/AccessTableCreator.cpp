#include "db/access/AccessTableCreator.h"

#include "db/access/AccessDBHelper.h"

TAccessTableCreator::TAccessTableCreator()
{
    Construct();
}

std::unique_ptr<TDBHelper> TAccessTableCreator::CreateHelper() const
{
    return std::make_unique<TAccessDBHelper>();
}

void TAccessTableCreator::InitTypeNames()
{
    TypeNames = {QStringLiteral("Text(255)"), QStringLiteral("Memo"), QStringLiteral("Number"), QStringLiteral("Integer"),
                 QStringLiteral("DateTime"), QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("TimeStamp"),
                 QStringLiteral("Currency"), QStringLiteral("AutoNumber"), QStringLiteral("YesNo"), QStringLiteral("OLE Object")};
    DefaultType = QStringLiteral("Text(255)");
}

void TAccessTableCreator::InitLobTypes()
{
    LobTypes = {QStringLiteral("OLE Object"), QStringLiteral("Memo")};
}

QString TAccessTableCreator::GetFieldTypeText(const QString &dataType) const
{
    if (dataType == QLatin1String("Date/Time"))
        return QStringLiteral("DateTime");
    if (dataType == QLatin1String("AutoNumber"))
        return QStringLiteral("Counter");
    if (dataType == QLatin1String("Yes/No"))
        return QStringLiteral("YESNO");
    if (dataType == QLatin1String("OLE Object"))
        return QStringLiteral("LONGBINARY");
    return dataType;
}
