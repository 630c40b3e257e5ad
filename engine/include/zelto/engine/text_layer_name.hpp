#pragma once
// The name a text layer typed in place takes from what it says, and whether a layer still has it.
#include <algorithm>
#include <string>
#include <string_view>

#include "zelto/engine/unicode_space.hpp"

namespace zelto {

// The first line that holds any characters, trimmed and cut to 64 characters; empty when none does.
inline std::string text_layer_name_of(std::string_view chars) {
    std::size_t start = 0;
    while (start <= chars.size()) {
        const std::size_t end = std::min(chars.find('\n', start), chars.size());
        const std::string_view line = unicode_trim(chars.substr(start, end - start));
        if (!line.empty()) return utf8_prefix(line, 64);
        start = end + 1;
    }
    return {};
}

// A name that is the layer's sample text, not a role a designer gave it.
inline bool text_layer_named_by_content(std::string_view name, std::string_view chars) {
    return !name.empty() && name == text_layer_name_of(chars);
}

}  // namespace zelto
