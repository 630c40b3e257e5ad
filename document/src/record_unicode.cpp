/*
 * Answers the alphanumeric test from ICU's character data and changes case by a round trip through
 * UTF-16. to_upper and to_lower share map_case and differ only in the ICU function they pass. A
 * mapping buffer that is too small is enlarged and tried again; other failures return the input
 * unchanged.
 */
#include "record_unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <vector>

namespace zelto::record_unicode {

bool is_alphanumeric(char32_t c) {
    auto uc = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(uc, UCHAR_ALPHABETIC)) return true;
    auto cat = u_charType(uc);
    return cat == U_DECIMAL_DIGIT_NUMBER || cat == U_LETTER_NUMBER || cat == U_OTHER_NUMBER;
}

namespace {

using CaseFn = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

std::string map_case(std::string_view s, CaseFn fn) {
    if (s.empty()) return {};
    UErrorCode err = U_ZERO_ERROR;
    int32_t len16 = 0;
    // Malformed bytes become U+FFFD so the mapping never fails on user text.
    std::vector<UChar> src(s.size() + 1);
    // UTF-16 needs no more units than UTF-8 has bytes, so src is large enough.
    u_strFromUTF8WithSub(src.data(), static_cast<int32_t>(src.size()), &len16, s.data(),
                         static_cast<int32_t>(s.size()), 0xFFFD, nullptr, &err);
    if (U_FAILURE(err)) return std::string(s);
    // Mapping can lengthen text: U+0390 becomes three units in upper case.
    std::vector<UChar> dst(static_cast<std::size_t>(len16) * 3 + 8);
    err = U_ZERO_ERROR;
    int32_t out16 = fn(dst.data(), static_cast<int32_t>(dst.size()), src.data(), len16, "", &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        dst.resize(static_cast<std::size_t>(out16) + 1);
        // ICU calls do nothing while err holds a failure, so it is cleared before the retry. out16
        // holds the length needed.
        err = U_ZERO_ERROR;
        out16 = fn(dst.data(), static_cast<int32_t>(dst.size()), src.data(), len16, "", &err);
    }
    if (U_FAILURE(err)) return std::string(s);
    // A UTF-16 unit takes at most three UTF-8 bytes, and a surrogate pair takes four for its two.
    std::string out(static_cast<std::size_t>(out16) * 3 + 4, '\0');
    int32_t out8 = 0;
    err = U_ZERO_ERROR;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &out8, dst.data(), out16, &err);
    if (U_FAILURE(err)) return std::string(s);
    out.resize(static_cast<std::size_t>(out8));
    return out;
}

}  // namespace

std::string to_upper(std::string_view s) { return map_case(s, u_strToUpper); }
std::string to_lower(std::string_view s) { return map_case(s, u_strToLower); }

}  // namespace zelto::record_unicode
