#pragma once
// Unicode character data for the records: case mappings and the alphabetic/numeric test.
#include <string>
#include <string_view>

namespace zelto::record_unicode {

// Unicode Alphabetic, or a number (general categories Nd, Nl, No).
bool is_alphanumeric(char32_t c);
// Full mappings of a UTF-8 text (one character may map to several; final sigma handled).
std::string to_upper(std::string_view s);
std::string to_lower(std::string_view s);

}  // namespace zelto::record_unicode
