#pragma once
// Caret placement, hit testing and selection in laid-out text. Positions are character indices.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "zelto/curves/rect.hpp"
#include "zelto/text/text_layout.hpp"

namespace zelto {

// (line index, x) of the caret before character `index`.
std::pair<std::size_t, double> text_caret_x(const TextLayout& layout, std::uint64_t index);
std::uint64_t text_hit_test(const TextLayout& layout, double x, double y);
std::vector<Rect> text_selection_rects(const TextLayout& layout, std::uint64_t a, std::uint64_t b);
// Visual arrow-key move; none means: move by one grapheme cluster in logical order.
std::optional<std::uint64_t> text_caret_move_visual(const TextLayout& layout, std::uint64_t index, bool rightwards);

}  // namespace zelto
