#pragma once

#include "parsing/Regex.h"
#include "platform/RttiUtil.h"

#include <QString>
#include <QStringView>
#include <vector>

//! One layout the detector knows: its format name and the pattern that recognises it.
struct TDateFormatEntry {
    //! The mask text, such as "yyyy-mm-dd hh24:mi:ss".
    QString Name;
    //! The pattern text, upper-case words included.
    QString Pattern;
    //! The pattern compiled once per process.
    TRegex Regex;
};

//! Names the layout of a date text by trying a fixed list of patterns in a fixed order; the
//! order is the tie-break between ambiguous layouts (month first before day first).
class TDateFormatDetector : public TObject {
public:
    TDateFormatDetector() = default;

    //! The layouts in order of trial, shared by every detector of the process.
    static const std::vector<TDateFormatEntry> &Patterns();
    //! The position of a format name in Patterns (any case), or -1.
    static int IndexOf(QStringView formatName);
    //! The answer for a text that fits no layout.
    static const QString &CannotDetect();

    //! The position in Patterns of the first layout the text fits, or -1.
    int DetectIndex(QStringView text);
    //! The format name of the text, or "Cannot Detect".
    QString Detect(QStringView text);

private:
    //! The trimmed, upper-cased, unquoted text being matched; kept to reuse its buffer.
    QString work_;
    //! The groups of the last trial.
    TRegexMatch match_;
};
