#pragma once
// Sizes and paint bounds of laid-out text.
#include <optional>
#include <utility>

#include "zelto/curves/rect.hpp"
#include "zelto/text/text_layout.hpp"

namespace zelto {

// The (width, height) a text node takes under its auto-resize mode; none for fixed, truncating and path text.
std::optional<std::pair<double, double>> text_auto_size(const Node& node);
// The box a layout can paint into: every glyph with half its size around it, plus the decorations.
std::optional<Rect> text_ink_bounds(const TextLayout& layout);

}  // namespace zelto
