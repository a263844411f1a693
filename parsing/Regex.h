#pragma once

#include <QStringView>

struct pcre2_real_code_16;
struct pcre2_real_match_data_16;

//! The capture groups of one match; made once and reused so that matching allocates nothing.
class TRegexMatch {
public:
    TRegexMatch();
    ~TRegexMatch();
    TRegexMatch(const TRegexMatch &) = delete;
    TRegexMatch &operator=(const TRegexMatch &) = delete;

    //! One more than the highest group that took part in the last match (0 after a failure).
    int Count() const { return count_; }
    //! Group i of the last match inside the subject it was matched against; empty when unset.
    QStringView Group(QStringView subject, int i) const;

private:
    friend class TRegex;
    pcre2_real_match_data_16 *data_;
    int count_ = 0;
};

//! A regular expression of the PCRE dialect, compiled (and JIT-compiled) once, matched over UTF-16 text.
class TRegex {
public:
    //! Fails with an Error naming the pattern when it does not compile.
    explicit TRegex(QStringView pattern);
    ~TRegex();
    TRegex(TRegex &&other) noexcept;
    TRegex &operator=(TRegex &&) = delete;
    TRegex(const TRegex &) = delete;
    TRegex &operator=(const TRegex &) = delete;

    //! Whether the pattern matches the text; the groups land in match.
    bool Match(QStringView text, TRegexMatch &match) const;

private:
    pcre2_real_code_16 *code_;
    //! Whether the pattern was JIT-compiled.
    bool jit_ = false;
};
