#pragma once

#include <QString>

#include <optional>

//! The words a boolean text may be besides a number.
enum class TBoolWords {
    //! "true"/"false": settings, INI files, name/value lists, session map texts, values.
    TrueFalse,
    //! "true"/"false" and "yes"/"no": a value bound for a Yes/No column (the writer's and the Jet
    //! writer's), as Access shows and exports one.
    TrueFalseYesNo,
};

//! Boolean text as every reader of it takes it: one of the words, in any case, or a number (true
//! when not zero), blanks around ignored. No value for the empty text or any other.
//! Settings, INI files, values and session texts read it with the default words (TextToBool in
//! TextUtil.h adds a default value); it is written as "-1"/"0" (BoolToText).
std::optional<bool> ReadBoolText(const QString &text, TBoolWords words = TBoolWords::TrueFalse);
