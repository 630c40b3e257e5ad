#pragma once
// Dash patterns of strokes.
#include <optional>
#include <span>
#include <vector>

namespace zelto {

// The usable pattern of a dash list: negative and non-finite lengths dropped; none when
// nothing remains or the rest sum to 0.01 or less; an odd count repeated once.
std::optional<std::vector<double>> path_dash_pattern(std::span<const double> dashes);

}  // namespace zelto
