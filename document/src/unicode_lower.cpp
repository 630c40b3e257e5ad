/*
 * Lowercases UTF-8 text and tests whether it is blank, using ICU.
 */
#include "zelto/document/unicode_text.hpp"

#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace zelto {

std::string doc_unicode_lower(std::string_view text) {
    // The length is passed as an int32_t; longer text is returned unchanged because the cast could
    // not hold it.
    if (text.size() > 0x7FFFFFFF) return std::string(text);
    icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale keeps the result independent of the user's language; Turkish rules would
    // turn "I" into a dotless i.
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

bool doc_unicode_is_blank(std::string_view text) {
    if (text.size() > 0x7FFFFFFF) return false;
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    std::int32_t len = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    while (i < len) {
        UChar32 c;
        U8_NEXT(s, i, len, c);
        // U8_NEXT yields a negative value for malformed bytes, so broken UTF-8 is not blank. Empty
        // text is.
        if (c < 0 || !u_isUWhiteSpace(c)) return false;
    }
    return true;
}

}  // namespace zelto
