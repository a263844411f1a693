#include "platform/jet/JetTypes.h"

QString JetColumnTypeName(TJetColumnType type)
{
    switch (type) {
    case TJetColumnType::Boolean: return QStringLiteral("Boolean");
    case TJetColumnType::Byte: return QStringLiteral("Byte");
    case TJetColumnType::Integer: return QStringLiteral("Integer");
    case TJetColumnType::LongInteger: return QStringLiteral("Long Integer");
    case TJetColumnType::Currency: return QStringLiteral("Currency");
    case TJetColumnType::Single: return QStringLiteral("Single");
    case TJetColumnType::Double: return QStringLiteral("Double");
    case TJetColumnType::DateTime: return QStringLiteral("Date/Time");
    case TJetColumnType::Binary: return QStringLiteral("Binary");
    case TJetColumnType::Text: return QStringLiteral("Text");
    case TJetColumnType::OleObject: return QStringLiteral("OLE Object");
    case TJetColumnType::Memo: return QStringLiteral("Memo");
    case TJetColumnType::ReplicationId: return QStringLiteral("Replication ID");
    case TJetColumnType::Decimal: return QStringLiteral("Decimal");
    case TJetColumnType::DateTimeExtended: return QStringLiteral("Date/Time Extended");
    }
    return QStringLiteral("Unknown");
}
