#pragma once
// Character-level helpers shared by the expression parser and the ICC text writer.
#include <string>
#include <string_view>
#include <vector>

namespace zelto::detail {

// UTF-8 to Unicode scalar values; each byte of a malformed sequence becomes U+FFFD.
std::u32string utf8_to_chars(std::string_view text);
void append_utf8_chars(std::u32string& out, std::string_view text);
void append_utf8(std::string& out, char32_t c);
std::string chars_to_utf8(std::u32string_view chars);

bool is_white_space_slow(char32_t c);
bool is_word_char_slow(char32_t c);

// Unicode White_Space property.
inline bool is_white_space(char32_t c) {
    if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return is_white_space_slow(c);
}

// ASCII letter or digit, "_", or a Unicode alphabetic or numeric character.
inline bool is_word_char(char32_t c) {
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    return is_word_char_slow(c);
}
// Simple lowercase mapping; a character whose full lowercase is several characters maps to itself.
char32_t lower_char(char32_t c);

}  // namespace zelto::detail
