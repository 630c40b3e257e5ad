#pragma once
// UTF-8 <-> scalar values. Text positions in the text engine are scalar-value indices.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

// Decodes UTF-8; every malformed or truncated sequence becomes one U+FFFD.
std::u32string text_utf8_decode(std::string_view s);

// Encodes scalar values; surrogates and values above U+10FFFF become U+FFFD.
std::string text_utf8_encode(std::u32string_view s);
void text_utf8_append(std::string& out, char32_t c);

// Number of scalar values text_utf8_decode would produce.
std::size_t text_char_count(std::string_view s);

// Byte offset of each character start, plus the byte length at the end (size = count + 1).
std::vector<std::size_t> text_char_byte_offsets(std::string_view s);

}  // namespace zelto
