#pragma once

#include <QString>

#include <optional>

//! Boolean text as every reader of it takes it: "true"/"yes" and "false"/"no" in any case, or a
//! number (true when not zero), blanks around ignored. No value for the empty text or any other.
//! Settings, INI files, values, session texts, the writer's Yes/No columns and the Jet writer's
//! descriptions read it so (TextToBool in TextUtil.h with a default); it is written as "-1"/"0"
//! (BoolToText).
std::optional<bool> ReadBoolText(const QString &text);
