/*
 * Converts between UTF-8 and 32-bit characters and sorts characters into classes, with the _slow
 * functions behind inline wrappers that answer ASCII themselves.
 */
#include "expr_chars.hpp"

#include <unicode/uchar.h>

#include "zelto/base/utf8.hpp"

namespace zelto::detail {

std::u32string utf8_to_chars(std::string_view text) {
    std::u32string out;
    append_utf8_chars(out, text);
    return out;
}

void append_utf8_chars(std::u32string& out, std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    // ASCII prefix straight into place: names and expressions are mostly ASCII.
    size_t i = 0;
    while (i < n && p[i] < 0x80) ++i;
    const size_t base = out.size();
    // Grows from base, so characters already in out are kept.
    out.resize(base + i);
    for (size_t k = 0; k < i; ++k) out[base + k] = p[k];
    if (i == n) return;
    // Each remaining character takes at least one byte, so the byte count is room enough.
    out.reserve(out.size() + (n - i));
    while (i < n) {
        char32_t c;
        i += utf8_decode_at(text, i, c);
        out.push_back(c);
    }
}

void append_utf8(std::string& out, char32_t c) { utf8_append(out, c); }

std::string chars_to_utf8(std::u32string_view chars) {
    std::string out;
    out.reserve(chars.size());
    for (char32_t c : chars) append_utf8(out, c);
    return out;
}

// Meant for characters from 0x80 up; an ASCII space passed here gives false.
bool is_white_space_slow(char32_t c) {
    switch (c) {
        case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// The number types add characters that are not alphabetic, such as superscript two (U+00B2).
bool is_word_char_slow(char32_t c) {
    const auto uc = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(uc, UCHAR_ALPHABETIC)) return true;
    const auto type = u_charType(uc);
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

char32_t lower_char(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // Capital I with dot above lowers to two characters, so it never equals a single one.
    if (c == 0x130) return c;
    // Maps one character to one, so a lowered text keeps its length in characters.
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

}  // namespace zelto::detail
