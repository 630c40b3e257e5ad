#pragma once
// White space as text fields trim it: ASCII blanks and the Unicode space characters.
#include <string_view>

namespace zelto {

bool unicode_is_space(char32_t c);
std::string_view unicode_trim(std::string_view s);
std::string_view unicode_trim_end(std::string_view s);

}  // namespace zelto
