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
    case TJetColumnType::Complex: return QStringLiteral("Complex");
    }
    return QStringLiteral("Unknown");
}

TJetValue JetComplexValue(std::vector<std::vector<TJetValue>> entries)
{
    auto value = std::make_shared<TJetComplexValue>();
    value->Entries = std::move(entries);
    return std::shared_ptr<const TJetComplexValue>(std::move(value));
}

QByteArray JetAttachmentData(const QString &fileType, const QByteArray &contents)
{
    auto put32 = [](QByteArray &out, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    };
    // The header: its own length, a field always 1, the type's length in characters (with the
    // closing NUL), then the type in UTF-16 ending in NUL.
    const QString type = fileType.toLower() + QChar(0);
    QByteArray header;
    put32(header, uint32_t(12 + 2 * type.size()));
    put32(header, 1);
    put32(header, uint32_t(type.size()));
    for (const QChar c : type) {
        header.append(char(c.unicode() & 0xFF));
        header.append(char(c.unicode() >> 8));
    }
    QByteArray out;
    put32(out, 0);
    put32(out, uint32_t(header.size() + contents.size()));
    return out + header + contents;
}
