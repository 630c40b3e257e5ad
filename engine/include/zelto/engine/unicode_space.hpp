#pragma once
// White space as text fields trim it: ASCII blanks and the Unicode space characters.
#include <string_view>

#include "zelto/base/utf8.hpp"

namespace zelto {

inline bool unicode_is_space(char32_t c) { return utf8_is_white_space(c); }
inline std::string_view unicode_trim(std::string_view s) { return utf8_trim_white_space(s); }
inline std::string_view unicode_trim_end(std::string_view s) { return utf8_trim_white_space_end(s); }

}  // namespace zelto
