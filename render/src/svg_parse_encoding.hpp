#pragma once
// SVG text in another encoding than UTF-8: UTF-16 by its byte order mark, or a one-byte encoding its XML
// declaration names, brought to UTF-8 before the XML reader sees it.
#include <optional>
#include <string>
#include <string_view>

namespace zelto {

struct SvgRecoded {
    std::string text;                // UTF-8
    std::optional<std::string> warning;  // characters that could only be read as replacement characters
};

// None when the bytes are to be read as UTF-8 as they are.
std::optional<SvgRecoded> svg_recode_to_utf8(std::string_view bytes);

}  // namespace zelto
