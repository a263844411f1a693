#pragma once

#include <QString>

//! Scrambles a password for the settings store and session files: DES (ECB) keyed by the MD5
//! of the configured pass phrase, written as lower-case hex. This keeps passwords out of plain
//! sight in files that are also readable by their owner only; it is not encryption against
//! someone who has the program.
QString ScramblePassword(const QString &text);
//! The password of a scrambled hex text. Fails with "Error: not a Hex String" for other text.
QString UnscramblePassword(const QString &hexText);
