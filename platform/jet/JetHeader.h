#pragma once

#include "platform/jet/JetTypes.h"

#include <cstdint>

namespace jet {

//! The longest database password the header can keep (in characters).
constexpr int MaxPasswordLength = 20;

//! Fills page 0: the format's signature and version, and the part readers decode with a fixed
//! RC4 key: code page, an encoding key of 0 (pages are not encrypted), the database password
//! masked with the creation date, the default sort order and the creation date itself.
void BuildHeaderPage(TJetFormat format, const QString &password, double creationDate, uint8_t *page);

} // namespace jet
