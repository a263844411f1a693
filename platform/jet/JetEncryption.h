#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

//! What protects an Access file, read from its header page, and the keys that open its pages.
//!
//! Jet 3 and Jet 4 files keep a database password in the header (the pages stay readable; Access
//! checks it). An .accdb with a password is encrypted: the header holds an EncryptionInfo
//! structure of the Office document encryption format (RC4 CryptoAPI, or the agile scheme with
//! AES and an XML descriptor) and every page after the header is encrypted on its own, with the
//! header's encoding key combined with the page number as the block key.
class TJetEncryption {
public:
    //! The message Access gives for a missing or wrong database password.
    static const QString &WrongPasswordMessage();

    //! Checks the password against the header page (page 0, whole) of a file. Returns the
    //! cipher of the pages when they are encrypted with the password (an .accdb), nullptr when
    //! they need none. A missing or wrong password fails with WrongPasswordMessage(); an
    //! encryption this program does not read fails with a message saying so.
    static std::unique_ptr<TJetEncryption> ForHeader(const uint8_t *page0, size_t size, const QString &password);

    //! A new agile (AES-256, SHA-512) encryption for a password: fresh salts and a fresh random
    //! key. encodingKey is the header's key the page numbers are combined with.
    static std::unique_ptr<TJetEncryption> NewAgile(const QString &password, uint32_t encodingKey);

    virtual ~TJetEncryption();

    //! Decrypts (encrypts) one page in place; page 0 is never encrypted and is left as it is.
    virtual void DecryptPage(uint32_t page, uint8_t *data, size_t size) const = 0;
    virtual void EncryptPage(uint32_t page, uint8_t *data, size_t size) const = 0;
    //! The EncryptionInfo structure as the header keeps it (after its 2-byte length).
    virtual QByteArray EncryptionInfo() const = 0;
    //! "RC4 CryptoAPI" or "agile AES-256", for the log.
    virtual QString Name() const = 0;
    //! The header's encoding key, which the block key of each page is made from.
    uint32_t EncodingKey() const { return encodingKey_; }

    //! Where the header keeps the length of the EncryptionInfo that follows it.
    static constexpr size_t InfoOffset = 0x299;

protected:
    explicit TJetEncryption(uint32_t encodingKey) : encodingKey_(encodingKey) {}
    //! The block key of a page: the encoding key with the page number mixed in.
    uint32_t BlockKey(uint32_t page) const { return encodingKey_ ^ page; }

private:
    uint32_t encodingKey_;
};
