#pragma once
// UTF-8 <-> Unicode scalar values, with one policy everywhere: a malformed sequence becomes one
// U+FFFD covering its lead byte and the continuation bytes that followed it (the maximal subpart).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zelto {

// Decodes the character starting at byte i (i < s.size()); returns the bytes it took (at least 1).
std::size_t utf8_decode_at(std::string_view s, std::size_t i, char32_t& out);

// Surrogates and values above U+10FFFF are written as U+FFFD, so the output is always valid UTF-8.
void utf8_append(std::string& out, char32_t c);

std::u32string utf8_decode(std::string_view s);
// The number of characters utf8_decode gives, without building them.
std::size_t utf8_count(std::string_view s);
// The byte where character `chars` starts as utf8_decode steps; the text's size past its end.
std::size_t utf8_offset(std::string_view s, std::size_t chars);
std::string utf8_encode(std::u32string_view s);
// Well-formed UTF-8: the decoder replaces nothing (no overlong forms, surrogates or values above
// U+10FFFF, no stray or missing continuation bytes).
bool utf8_valid(std::string_view s);

// None for well-formed UTF-8, else "invalid utf-8 sequence of {n} bytes from index {i}" or
// "incomplete utf-8 byte sequence from index {i}" for the first fault.
std::optional<std::string> utf8_error_text(std::string_view bytes);
// The characters with the Unicode White_Space property.
bool utf8_is_white_space(char32_t c);
// The text without White_Space characters at either end, or at its end only.
std::string_view utf8_trim_white_space(std::string_view s);
std::string_view utf8_trim_white_space_end(std::string_view s);

// The first `max_chars` Unicode scalar values of valid UTF-8 text.
std::string utf8_prefix(std::string_view text, std::size_t max_chars);

// The text's characters without U+0000–U+001F and U+007F–U+009F, at most `max_chars` of them kept
// (a control character never counts); nothing after the limit is looked at.
std::string utf8_strip_controls(std::string_view text, std::size_t max_chars);

}  // namespace zelto
