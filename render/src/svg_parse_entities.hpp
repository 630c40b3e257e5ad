#pragma once
// A DOCTYPE's internal entities expanded into the text before the XML reader sees it; external ones are
// never read and their references stay as written.
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace zelto {

// Bytes all expansions may make together, and how deep entities may refer to entities.
inline constexpr std::size_t kSvgMaxEntityBytes = std::size_t{4} << 20;
inline constexpr std::size_t kSvgMaxEntityNesting = 16;

// The text with every reference to an internal entity replaced outside the DOCTYPE, comments, CDATA
// sections and processing instructions; none when it declares no internal entity. Fails past either
// bound and on an entity that refers to itself.
std::expected<std::optional<std::string>, std::string> svg_expand_entities(std::string_view text);

}  // namespace zelto
