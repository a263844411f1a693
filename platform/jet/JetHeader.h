#pragma once

#include "platform/jet/JetTypes.h"

#include <cstdint>

class TJetEncryption;

namespace jet {

//! The longest database password the header can keep (in characters).
constexpr int MaxPasswordLength = 20;

//! Fills page 0: the format's signature and version, and the part readers decode with a fixed
//! RC4 key: code page, an encoding key of 0 (pages are not encrypted), the database password
//! masked with the creation date, the default sort order and the creation date itself.
//! version is the file's version byte (0x01 Jet 4, 0x02 Access 2007, 0x03 Access 2010, 0x06 Access
//! 2019); 0 takes the format's own. An encrypted .accdb keeps its encoding key and, after the
//! encoded part, its EncryptionInfo instead of the password.
void BuildHeaderPage(TJetFormat format, const QString &password, double creationDate, uint8_t *page, uint8_t version = 0,
                     const TJetEncryption *encryption = nullptr);

} // namespace jet
