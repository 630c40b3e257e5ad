#pragma once
// The UTF-8 check of a large document text, on the thread pool.
#include <optional>
#include <string>
#include <string_view>

namespace zelto {

// As utf8_error_text: none for well-formed UTF-8, else the first fault's text.
std::optional<std::string> utf8_error_text_parallel(std::string_view text);

}  // namespace zelto
