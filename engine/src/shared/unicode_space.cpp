/*
 * Recognises white space from a fixed set of code points and trims it from UTF-8 text. The
 * two-sided trim skips leading spaces, then hands the rest to the end trim, so the result is a
 * view into the caller's bytes.
 */
#include "zelto/engine/unicode_space.hpp"

#include "zelto/base/utf8.hpp"

namespace zelto {

bool unicode_is_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view unicode_trim_end(std::string_view s) {
    std::size_t end = s.size();
    while (end > 0) {
        // Back over continuation bytes (10xxxxxx), so that decoding starts on a lead byte.
        std::size_t start = end - 1;
        while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        char32_t c = 0;
        utf8_decode_at(s, start, c);
        if (!unicode_is_space(c)) break;
        end = start;
    }
    return s.substr(0, end);
}

std::string_view unicode_trim(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t c = 0;
        const std::size_t taken = utf8_decode_at(s, i, c);
        if (!unicode_is_space(c)) break;
        i += taken;
    }
    return unicode_trim_end(s.substr(i));
}

}  // namespace zelto
