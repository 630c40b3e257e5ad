#pragma once
// Unicode case and white space of UTF-8 texts.
#include <string>
#include <string_view>

namespace zelto {

// Full Unicode lower-casing of UTF-8 text (root locale, final sigma included).
std::string doc_unicode_lower(std::string_view text);
// True when the text is empty or holds only Unicode white space.
bool doc_unicode_is_blank(std::string_view text);

}  // namespace zelto
