#include "parsing/Regex.h"

#include "platform/Error.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace {

// The largest number of groups any pattern of ours has is well below this.
constexpr uint32_t MaxGroups = 24;

// PCRE2 wants a valid pointer even for an empty subject.
const char16_t EmptySubject[1] = {0};

} // namespace

TRegexMatch::TRegexMatch() : data_(pcre2_match_data_create_16(MaxGroups, nullptr))
{
    if (!data_)
        throw std::bad_alloc();
}

TRegexMatch::~TRegexMatch()
{
    pcre2_match_data_free_16(data_);
}

QStringView TRegexMatch::Group(QStringView subject, int i) const
{
    if (i < 0 || i >= count_)
        return {};
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer_16(data_);
    const PCRE2_SIZE start = ovector[2 * i];
    const PCRE2_SIZE end = ovector[2 * i + 1];
    if (start == PCRE2_UNSET || end < start || end > PCRE2_SIZE(subject.size()))
        return {};
    return subject.mid(qsizetype(start), qsizetype(end - start));
}

TRegex::TRegex(QStringView pattern)
{
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // No UTF mode: the patterns are plain ASCII and treat every other code unit as "anything",
    // and a lone surrogate in a value must not turn into a matching error.
    code_ = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.utf16()), PCRE2_SIZE(pattern.size()), 0, &errorCode,
                             &errorOffset, nullptr);
    if (!code_) {
        PCRE2_UCHAR16 buffer[256];
        pcre2_get_error_message_16(errorCode, buffer, 256);
        throw Error(QStringLiteral("Invalid regular expression ") + pattern.toString() + QStringLiteral(": ")
                    + QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer)));
    }
    // Without JIT support the interpreter takes over, so a failure here is not an error.
    jit_ = pcre2_jit_compile_16(code_, PCRE2_JIT_COMPLETE) == 0;
}

TRegex::~TRegex()
{
    pcre2_code_free_16(code_);
}

TRegex::TRegex(TRegex &&other) noexcept : code_(other.code_), jit_(other.jit_)
{
    other.code_ = nullptr;
}

bool TRegex::Match(QStringView text, TRegexMatch &match) const
{
    const char16_t *subject = text.isEmpty() ? EmptySubject : text.utf16();
    // The JIT entry skips the checks of the general one, which matter for nothing here.
    const auto call = jit_ ? pcre2_jit_match_16 : pcre2_match_16;
    const int rc = call(code_, reinterpret_cast<PCRE2_SPTR16>(subject), PCRE2_SIZE(text.size()), 0, 0, match.data_, nullptr);
    match.count_ = rc > 0 ? rc : 0;
    return rc >= 0;
}
