#include "platform/jet/JetEncryption.h"

#include "platform/Error.h"

#include <QRandomGenerator>
#include <QXmlStreamReader>

#include <nettle/aes.h>
#include <nettle/arcfour.h>
#include <nettle/cbc.h>
#include <nettle/nettle-meta.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using TBytes = std::vector<uint8_t>;

//! The fixed key of the encoded part of the header, and where that part lies.
constexpr uint8_t HeaderKey[4] = {0xC7, 0xDA, 0x39, 0x6B};
constexpr size_t EncodedStart = 0x18;
constexpr size_t VersionOffset = 0x14;
constexpr size_t EncodingKeyOffset = 0x3E;
constexpr size_t PasswordOffset = 0x42;
constexpr size_t CreationDateOffset = 0x72;

//! EncryptionInfo versions and the algorithm ids of its binary header.
constexpr uint32_t AgileReserved = 0x40;
constexpr uint32_t AlgorithmRc4 = 0x6801;
constexpr uint32_t AlgorithmSha1 = 0x8004;
constexpr uint32_t FlagCryptoApi = 0x04;
//! The agile scheme's block keys of the password verifier and the encrypted key.
constexpr uint8_t VerifierInputBlock[8] = {0xFE, 0xA7, 0xD2, 0x76, 0x3B, 0x4B, 0x9E, 0x79};
constexpr uint8_t VerifierValueBlock[8] = {0xD7, 0xAA, 0x0F, 0x6D, 0x30, 0x61, 0x34, 0x4E};
constexpr uint8_t KeyValueBlock[8] = {0x14, 0x6E, 0x0B, 0xE7, 0xAB, 0xAC, 0xD0, 0xD6};
//! Passwords of the Office format are at most 255 characters.
constexpr int MaxOfficePassword = 255;
//! A spin count beyond this is no Access file: refusing it keeps a damaged header from
//! holding the program for hours.
constexpr uint32_t MaxSpinCount = 10'000'000;

uint32_t Le32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t Le16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

void PutLe32(TBytes &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

TBytes Utf16Le(const QString &text)
{
    TBytes out;
    for (QChar ch : text) {
        out.push_back(uint8_t(ch.unicode()));
        out.push_back(uint8_t(ch.unicode() >> 8));
    }
    return out;
}

Error Unreadable(const QString &what)
{
    return Error(QStringLiteral("The Access database is encrypted in a way this program does not read (%1).").arg(what));
}

Error Damaged()
{
    return Error(QStringLiteral("The encryption header of the Access database is damaged."));
}

//! One hash of nettle's, by the name the agile descriptor uses.
const nettle_hash *HashNamed(const QString &name)
{
    if (name == QLatin1String("SHA512"))
        return &nettle_sha512;
    if (name == QLatin1String("SHA384"))
        return &nettle_sha384;
    if (name == QLatin1String("SHA256"))
        return &nettle_sha256;
    if (name == QLatin1String("SHA1") || name == QLatin1String("SHA-1"))
        return &nettle_sha1;
    return nullptr;
}

TBytes Hash(const nettle_hash *hash, std::initializer_list<const TBytes *> parts)
{
    std::vector<uint8_t> ctx(hash->context_size);
    hash->init(ctx.data());
    for (const TBytes *part : parts)
        hash->update(ctx.data(), part->size(), part->data());
    TBytes digest(hash->digest_size);
    hash->digest(ctx.data(), digest.size(), digest.data());
    return digest;
}

TBytes Bytes(const uint8_t *data, size_t size)
{
    return TBytes(data, data + size);
}

TBytes Le32Bytes(uint32_t v)
{
    TBytes out;
    PutLe32(out, v);
    return out;
}

TBytes FromBase64(const QString &text)
{
    const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    return TBytes(bytes.begin(), bytes.end());
}

QString ToBase64(const TBytes &bytes)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())).toBase64());
}

TBytes RandomBytes(size_t size)
{
    TBytes out(size);
    for (uint8_t &b : out)
        b = uint8_t(QRandomGenerator::system()->generate());
    return out;
}

//! AES in CBC mode over whole blocks, with a key of 16, 24 or 32 bytes.
class TAes {
public:
    TAes(const TBytes &key, bool decrypt)
    {
        switch (key.size()) {
        case 16:
            cipher_ = &nettle_aes128;
            break;
        case 24:
            cipher_ = &nettle_aes192;
            break;
        case 32:
            cipher_ = &nettle_aes256;
            break;
        default:
            throw Unreadable(QStringLiteral("AES with a key of %1 bits").arg(key.size() * 8));
        }
        ctx_.resize(cipher_->context_size);
        (decrypt ? cipher_->set_decrypt_key : cipher_->set_encrypt_key)(ctx_.data(), key.data());
    }

    void Decrypt(TBytes iv, uint8_t *data, size_t size) const
    {
        cbc_decrypt(ctx_.data(), cipher_->decrypt, AES_BLOCK_SIZE, iv.data(), size, data, data);
    }
    void Encrypt(TBytes iv, uint8_t *data, size_t size) const
    {
        cbc_encrypt(ctx_.data(), cipher_->encrypt, AES_BLOCK_SIZE, iv.data(), size, data, data);
    }

private:
    const nettle_cipher *cipher_ = nullptr;
    std::vector<uint8_t> ctx_;
};

//! The header page with its fixed-key part decoded.
TBytes DecodedHeader(const uint8_t *page0, size_t size, bool jet3)
{
    TBytes header(page0, page0 + size);
    const size_t encoded = jet3 ? 126 : 128;
    if (size < EncodedStart + encoded)
        throw Damaged();
    arcfour_ctx rc4;
    arcfour_set_key(&rc4, sizeof HeaderKey, HeaderKey);
    arcfour_crypt(&rc4, encoded, header.data() + EncodedStart, header.data() + EncodedStart);
    return header;
}

//! Jet 3 and Jet 4: the password in the header, compared as Access does (case counts).
void CheckDatabasePassword(const TBytes &header, bool jet3, const QString &password)
{
    QString stored;
    if (jet3) {
        // 20 bytes of the code page's characters.
        for (size_t i = 0; i < 20 && header[PasswordOffset + i] != 0; ++i)
            stored.append(QChar::fromLatin1(char(header[PasswordOffset + i])));
    } else {
        // 20 UTF-16 characters, masked with the whole days of the creation date.
        double created;
        std::memcpy(&created, header.data() + CreationDateOffset, sizeof created);
        uint8_t mask[4] = {0, 0, 0, 0};
        if (std::isfinite(created) && std::fabs(created) < 2147483647.0) {
            const uint32_t days = uint32_t(int32_t(created));
            for (int i = 0; i < 4; ++i)
                mask[i] = uint8_t(days >> (8 * i));
        }
        for (size_t i = 0; i < 40; i += 2) {
            const char16_t ch = char16_t((header[PasswordOffset + i] ^ mask[i % 4])
                                         | ((header[PasswordOffset + i + 1] ^ mask[(i + 1) % 4]) << 8));
            if (ch == 0)
                break;
            stored.append(QChar(ch));
        }
    }
    // A database without a password opens whatever password is given, as Access opens it.
    if (!stored.isEmpty() && stored != password)
        throw Error(TJetEncryption::WrongPasswordMessage());
}

//! RC4 with a SHA-1 key per page (the Office format's "RC4 CryptoAPI" encryption).
class TRc4CryptoApi final : public TJetEncryption {
public:
    TRc4CryptoApi(uint32_t encodingKey, const TBytes &info, const QString &password) : TJetEncryption(encodingKey), info_(info)
    {
        // Version (4), flags (4), header size (4), header, verifier.
        if (info.size() < 12)
            throw Damaged();
        const uint32_t headerSize = Le32(info.data() + 8);
        if (headerSize < 32 || info.size() < 12 + size_t(headerSize) + 4)
            throw Damaged();
        const uint8_t *header = info.data() + 12;
        const uint32_t algorithm = Le32(header + 8), hash = Le32(header + 12);
        keyBytes_ = Le32(header + 16) / 8;
        if (keyBytes_ == 0)
            keyBytes_ = 5;
        if (algorithm != AlgorithmRc4 || hash != AlgorithmSha1 || keyBytes_ < 5 || keyBytes_ > 16)
            throw Unreadable(QStringLiteral("algorithm 0x%1, hash 0x%2").arg(algorithm, 0, 16).arg(hash, 0, 16));
        const uint8_t *verifier = header + headerSize;
        const size_t left = info.size() - 12 - headerSize;
        const uint32_t saltSize = Le32(verifier);
        if (saltSize != 16 || left < 4 + 16 + 16 + 4 + 20)
            throw Damaged();
        const TBytes salt = Bytes(verifier + 4, 16);
        const TBytes pw = Utf16Le(password);
        base_ = Hash(&nettle_sha1, {&salt, &pw});

        // The verifier and its hash are one RC4 stream with the key of block 0.
        TBytes check = Bytes(verifier + 20, 16);
        const TBytes storedHash = Bytes(verifier + 40, 20);
        check.insert(check.end(), storedHash.begin(), storedHash.end());
        Crypt(0, check.data(), check.size());
        const TBytes plain(check.begin(), check.begin() + 16);
        if (Hash(&nettle_sha1, {&plain}) != TBytes(check.begin() + 16, check.end()))
            throw Error(WrongPasswordMessage());
    }

    void DecryptPage(uint32_t page, uint8_t *data, size_t size) const override
    {
        if (page != 0)
            Crypt(BlockKey(page), data, size);
    }
    void EncryptPage(uint32_t page, uint8_t *data, size_t size) const override { DecryptPage(page, data, size); }
    QByteArray EncryptionInfo() const override
    {
        return QByteArray(reinterpret_cast<const char *>(info_.data()), qsizetype(info_.size()));
    }
    QString Name() const override { return QStringLiteral("RC4 CryptoAPI, %1-bit key").arg(keyBytes_ * 8); }

private:
    void Crypt(uint32_t block, uint8_t *data, size_t size) const
    {
        const TBytes blockBytes = Le32Bytes(block);
        TBytes key = Hash(&nettle_sha1, {&base_, &blockBytes});
        key.resize(keyBytes_);
        // A 40-bit key is used as 128 bits with zeros after it.
        if (keyBytes_ == 5)
            key.resize(16, 0);
        arcfour_ctx rc4;
        arcfour_set_key(&rc4, key.size(), key.data());
        arcfour_crypt(&rc4, size, data, data);
    }

    TBytes info_;
    TBytes base_;
    size_t keyBytes_ = 16;
};

//! The attributes the agile descriptor gives a key: its cipher, hash and salt.
struct TAgileKey {
    const nettle_hash *Hash = nullptr;
    size_t KeyBytes = 0;
    size_t BlockSize = 0;
    TBytes Salt;
};

TAgileKey AgileKeyFrom(const QXmlStreamAttributes &a)
{
    TAgileKey key;
    if (a.value(QLatin1String("cipherAlgorithm")) != QLatin1String("AES"))
        throw Unreadable(QStringLiteral("cipher %1").arg(a.value(QLatin1String("cipherAlgorithm"))));
    if (a.value(QLatin1String("cipherChaining")) != QLatin1String("ChainingModeCBC"))
        throw Unreadable(QStringLiteral("chaining %1").arg(a.value(QLatin1String("cipherChaining"))));
    key.Hash = HashNamed(a.value(QLatin1String("hashAlgorithm")).toString());
    if (!key.Hash)
        throw Unreadable(QStringLiteral("hash %1").arg(a.value(QLatin1String("hashAlgorithm"))));
    key.KeyBytes = a.value(QLatin1String("keyBits")).toUInt() / 8;
    key.BlockSize = a.value(QLatin1String("blockSize")).toUInt();
    key.Salt = FromBase64(a.value(QLatin1String("saltValue")).toString());
    if (key.BlockSize != AES_BLOCK_SIZE || key.Salt.size() < AES_BLOCK_SIZE)
        throw Damaged();
    return key;
}

//! An IV or key of the wanted size from a hash: cut, or filled with 0x36.
TBytes Fit(TBytes bytes, size_t size, uint8_t fill)
{
    bytes.resize(size, fill);
    return bytes;
}

//! AES with an XML descriptor (the Office format's "agile" encryption).
class TAgile final : public TJetEncryption {
public:
    //! Reads the descriptor and opens the key with the password.
    TAgile(uint32_t encodingKey, const TBytes &info, const QString &password) : TJetEncryption(encodingKey), info_(info)
    {
        const QByteArray xml(reinterpret_cast<const char *>(info.data()) + 8, qsizetype(info.size()) - 8);
        QXmlStreamReader reader(xml);
        bool haveData = false, havePassword = false;
        QXmlStreamAttributes encryptor;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("keyData")) {
                data_ = AgileKeyFrom(reader.attributes());
                haveData = true;
            } else if (reader.name() == QLatin1String("encryptedKey")
                       && reader.namespaceUri() == QLatin1String("http://schemas.microsoft.com/office/2006/keyEncryptor/password")) {
                encryptor = reader.attributes();
                havePassword = true;
            }
        }
        if (reader.hasError() || !haveData)
            throw Damaged();
        if (!havePassword)
            throw Unreadable(QStringLiteral("no password key, only a certificate"));
        const TAgileKey keyEncryptor = AgileKeyFrom(encryptor);
        const uint32_t spins = encryptor.value(QLatin1String("spinCount")).toUInt();
        if (spins > MaxSpinCount)
            throw Damaged();
        const TBytes hash = SpunHash(keyEncryptor, password, spins);
        TBytes input = FromBase64(encryptor.value(QLatin1String("encryptedVerifierHashInput")).toString());
        TBytes value = FromBase64(encryptor.value(QLatin1String("encryptedVerifierHashValue")).toString());
        TBytes key = FromBase64(encryptor.value(QLatin1String("encryptedKeyValue")).toString());
        for (const TBytes *b : {&input, &value, &key})
            if (b->empty() || b->size() % AES_BLOCK_SIZE != 0)
                throw Damaged();
        const TBytes iv = Fit(keyEncryptor.Salt, keyEncryptor.BlockSize, 0x36);
        TAes(PasswordKey(keyEncryptor, hash, VerifierInputBlock), true).Decrypt(iv, input.data(), input.size());
        TAes(PasswordKey(keyEncryptor, hash, VerifierValueBlock), true).Decrypt(iv, value.data(), value.size());
        input.resize(keyEncryptor.Salt.size());
        const TBytes expected = Hash(keyEncryptor.Hash, {&input});
        if (value.size() < expected.size() || !std::equal(expected.begin(), expected.end(), value.begin()))
            throw Error(WrongPasswordMessage());
        TAes(PasswordKey(keyEncryptor, hash, KeyValueBlock), true).Decrypt(iv, key.data(), key.size());
        if (key.size() < data_.KeyBytes)
            throw Damaged();
        key.resize(data_.KeyBytes);
        decrypt_ = std::make_unique<TAes>(key, true);
        encrypt_ = std::make_unique<TAes>(key, false);
    }

    //! A new descriptor and key for a password (AES-256, SHA-512, 100000 spins as Access uses).
    TAgile(uint32_t encodingKey, const QString &password) : TJetEncryption(encodingKey)
    {
        constexpr uint32_t spins = 100000;
        data_ = TAgileKey{&nettle_sha512, 32, AES_BLOCK_SIZE, RandomBytes(16)};
        const TAgileKey keyEncryptor{&nettle_sha512, 32, AES_BLOCK_SIZE, RandomBytes(16)};
        const TBytes key = RandomBytes(32);
        const TBytes hash = SpunHash(keyEncryptor, password, spins);
        const TBytes iv = keyEncryptor.Salt;
        TBytes input = RandomBytes(16);
        TBytes value = Hash(keyEncryptor.Hash, {&input});
        TBytes wrapped = key;
        TAes(PasswordKey(keyEncryptor, hash, VerifierInputBlock), false).Encrypt(iv, input.data(), input.size());
        TAes(PasswordKey(keyEncryptor, hash, VerifierValueBlock), false).Encrypt(iv, value.data(), value.size());
        TAes(PasswordKey(keyEncryptor, hash, KeyValueBlock), false).Encrypt(iv, wrapped.data(), wrapped.size());
        decrypt_ = std::make_unique<TAes>(key, true);
        encrypt_ = std::make_unique<TAes>(key, false);

        const QString attributes = QStringLiteral("saltSize=\"16\" blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" cipherAlgorithm=\"AES\" "
                                                  "cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"SHA512\" saltValue=\"%1\"");
        const QString xml =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                           "<encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\" "
                           "xmlns:p=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\" "
                           "xmlns:c=\"http://schemas.microsoft.com/office/2006/keyEncryptor/certificate\">"
                           "<keyData %1/><keyEncryptors><keyEncryptor uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
                           "<p:encryptedKey spinCount=\"%2\" %3 encryptedVerifierHashInput=\"%4\" encryptedVerifierHashValue=\"%5\" "
                           "encryptedKeyValue=\"%6\"/></keyEncryptor></keyEncryptors></encryption>")
                .arg(attributes.arg(ToBase64(data_.Salt)))
                .arg(spins)
                .arg(attributes.arg(ToBase64(keyEncryptor.Salt)), ToBase64(input), ToBase64(value), ToBase64(wrapped));
        // Version 4.4, reserved 0x40, then the descriptor.
        for (uint8_t b : {4, 0, 4, 0})
            info_.push_back(b);
        PutLe32(info_, AgileReserved);
        const QByteArray utf8 = xml.toUtf8();
        info_.insert(info_.end(), utf8.begin(), utf8.end());
    }

    void DecryptPage(uint32_t page, uint8_t *data, size_t size) const override
    {
        if (page != 0)
            decrypt_->Decrypt(PageIv(page), data, size - size % AES_BLOCK_SIZE);
    }
    void EncryptPage(uint32_t page, uint8_t *data, size_t size) const override
    {
        if (page != 0)
            encrypt_->Encrypt(PageIv(page), data, size - size % AES_BLOCK_SIZE);
    }
    QByteArray EncryptionInfo() const override
    {
        return QByteArray(reinterpret_cast<const char *>(info_.data()), qsizetype(info_.size()));
    }
    QString Name() const override { return QStringLiteral("agile AES-%1").arg(data_.KeyBytes * 8); }

private:
    static TBytes SpunHash(const TAgileKey &key, const QString &password, uint32_t spins)
    {
        const TBytes pw = Utf16Le(password);
        TBytes hash = Hash(key.Hash, {&key.Salt, &pw});
        // The loop that makes guessing passwords slow: one hash per spin.
        std::vector<uint8_t> ctx(key.Hash->context_size);
        TBytes next(key.Hash->digest_size);
        uint8_t counter[4];
        for (uint32_t i = 0; i < spins; ++i) {
            for (int b = 0; b < 4; ++b)
                counter[b] = uint8_t(i >> (8 * b));
            key.Hash->init(ctx.data());
            key.Hash->update(ctx.data(), 4, counter);
            key.Hash->update(ctx.data(), hash.size(), hash.data());
            key.Hash->digest(ctx.data(), next.size(), next.data());
            hash.swap(next);
        }
        return hash;
    }

    static TBytes PasswordKey(const TAgileKey &key, const TBytes &hash, const uint8_t (&block)[8])
    {
        const TBytes blockBytes(block, block + 8);
        return Fit(Hash(key.Hash, {&hash, &blockBytes}), key.KeyBytes, 0x36);
    }

    TBytes PageIv(uint32_t page) const
    {
        const TBytes block = Le32Bytes(BlockKey(page));
        return Fit(Hash(data_.Hash, {&data_.Salt, &block}), data_.BlockSize, 0x36);
    }

    TBytes info_;
    TAgileKey data_;
    std::unique_ptr<TAes> decrypt_;
    std::unique_ptr<TAes> encrypt_;
};

} // namespace

TJetEncryption::~TJetEncryption() = default;

const QString &TJetEncryption::WrongPasswordMessage()
{
    static const QString message = QStringLiteral("Not a valid password.");
    return message;
}

std::unique_ptr<TJetEncryption> TJetEncryption::ForHeader(const uint8_t *page0, size_t size, const QString &password)
{
    if (size <= VersionOffset)
        throw Damaged();
    const uint8_t version = page0[VersionOffset];
    const bool jet3 = version == 0;
    const TBytes header = DecodedHeader(page0, size, jet3);
    if (version <= 1) {
        // Jet 3 and Jet 4 keep their pages readable (or RC4-encoded with the header's key,
        // which libmdb undoes itself); only the password is checked.
        CheckDatabasePassword(header, jet3, password);
        return nullptr;
    }
    const uint32_t encodingKey = Le32(header.data() + EncodingKeyOffset);
    if (encodingKey == 0)
        return nullptr;
    if (size < InfoOffset + 2 + 8)
        throw Damaged();
    const size_t length = Le16(page0 + InfoOffset);
    if (length < 8 || InfoOffset + 2 + length > size)
        throw Damaged();
    const TBytes info = Bytes(page0 + InfoOffset + 2, length);
    if (password.size() > MaxOfficePassword)
        throw Error(WrongPasswordMessage());
    const uint16_t major = Le16(info.data()), minor = Le16(info.data() + 2);
    const uint32_t flags = Le32(info.data() + 4);
    if (major == 4 && minor == 4 && flags == AgileReserved)
        return std::make_unique<TAgile>(encodingKey, info, password);
    if (major >= 2 && major <= 4 && minor == 2 && (flags & FlagCryptoApi))
        return std::make_unique<TRc4CryptoApi>(encodingKey, info, password);
    throw Unreadable(QStringLiteral("encryption version %1.%2, flags 0x%3").arg(major).arg(minor).arg(flags, 0, 16));
}

std::unique_ptr<TJetEncryption> TJetEncryption::NewAgile(const QString &password, uint32_t encodingKey)
{
    if (password.size() > MaxOfficePassword)
        throw Error(QStringLiteral("A database password can have at most %1 characters.").arg(MaxOfficePassword));
    return std::make_unique<TAgile>(encodingKey, password);
}
