#pragma once
// A text as error and debug messages show it.
#include <string>
#include <string_view>

namespace zelto {

// The text in double quotes, with backslash escapes for quotes, backslashes and control bytes.
std::string codec_quote_text(std::string_view s);

}  // namespace zelto
