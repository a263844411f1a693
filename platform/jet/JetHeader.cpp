#include "platform/jet/JetHeader.h"

#include "platform/Error.h"
#include "platform/jet/JetEncryption.h"
#include "platform/jet/JetFormat.h"

#include <nettle/arcfour.h>

#include <cmath>
#include <cstring>

namespace jet {

namespace {

//! The fixed key of the encoded part of the header.
constexpr uint8_t HeaderKey[4] = {0xC7, 0xDA, 0x39, 0x6B};
constexpr int EncodedStart = 0x18;
constexpr int EncodedSize = 128;
constexpr int CodePageOffset = 0x3C;
constexpr int EncodingKeyOffset = 0x3E;
constexpr int PasswordOffset = 0x42;
constexpr int PasswordBytes = 40;
constexpr int SortOrderOffset = 0x6E;
constexpr int CreationDateOffset = 0x72;
//! Western European code page for the little non-Unicode text the header speaks of.
constexpr uint16_t CodePage1252 = 1252;
//! "General" sort order, locale 1033, version 0.
constexpr uint16_t GeneralSortOrder = 0x0409;

} // namespace

void BuildHeaderPage(TJetFormat format, const QString &password, double creationDate, uint8_t *page, uint8_t version,
                     const TJetEncryption *encryption)
{
    std::memset(page, 0, PageSize);
    page[0] = uint8_t(TPageType::Header);
    page[1] = 0x01;
    const char *signature = format == TJetFormat::Ace12 ? "Standard ACE DB" : "Standard Jet DB";
    std::memcpy(page + 4, signature, std::strlen(signature) + 1);
    page[0x14] = version != 0 ? version : format == TJetFormat::Ace12 ? 0x02 : 0x01;

    Put16(page + CodePageOffset, CodePage1252);
    Put32(page + EncodingKeyOffset, encryption ? encryption->EncodingKey() : 0);
    // The password is UTF-16, padded with zeros, masked with the whole days of the creation date.
    // Encrypted .accdb files made by Access keep the low byte of the encoding key there instead.
    uint8_t mask[4];
    Put32(mask, uint32_t(int32_t(std::floor(creationDate))));
    for (int i = 0; i < PasswordBytes; ++i) {
        const int ch = i / 2;
        uint8_t byte = 0;
        if (encryption)
            byte = uint8_t(encryption->EncodingKey());
        else if (ch < password.size())
            byte = uint8_t(i % 2 == 0 ? password.at(ch).unicode() : password.at(ch).unicode() >> 8);
        page[PasswordOffset + i] = byte ^ mask[i % 4];
    }
    Put16(page + SortOrderOffset, GeneralSortOrder);
    uint64_t bits;
    std::memcpy(&bits, &creationDate, sizeof bits);
    Put32(page + CreationDateOffset, uint32_t(bits));
    Put32(page + CreationDateOffset + 4, uint32_t(bits >> 32));

    arcfour_ctx rc4;
    arcfour_set_key(&rc4, sizeof HeaderKey, HeaderKey);
    arcfour_crypt(&rc4, EncodedSize, page + EncodedStart, page + EncodedStart);

    if (encryption) {
        const QByteArray info = encryption->EncryptionInfo();
        if (TJetEncryption::InfoOffset + 2 + size_t(info.size()) > PageSize)
            throw Error(QStringLiteral("The encryption header does not fit the header page."));
        Put16(page + TJetEncryption::InfoOffset, uint16_t(info.size()));
        std::memcpy(page + TJetEncryption::InfoOffset + 2, info.constData(), size_t(info.size()));
    }
}

} // namespace jet
