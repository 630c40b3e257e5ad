#pragma once
// Small text helpers shared by the record parsers and text forms.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/ascii.hpp"

namespace zelto::record_text {

bool is_unicode_ws(char32_t c);
// Removes Unicode white space from both ends of a UTF-8 text.
std::string_view trim(std::string_view s);
using zelto::ascii_lower;
// The whole text as a decimal floating-point number: sign, digits, fraction, exponent, or inf/infinity/nan.
std::optional<double> parse_decimal(std::string_view s);
// Shortest decimal that reads back as the same double, without exponent.
std::string shortest(double v);
// Rounded to two decimals (half away from zero); an integer when whole, else the shortest text.
std::string number_2dp(double v);
// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<char32_t> decode_utf8(std::string_view s);
void append_utf8(std::string& out, char32_t c);
// Byte offset of the character index i (clamped to the end).
std::size_t byte_of_char(std::string_view s, std::uint64_t i);

}  // namespace zelto::record_text
