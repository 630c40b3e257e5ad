#pragma once
// The box of a vector layer's drawn network, and fitting the layer's box to it again.
#include <optional>

#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

// The box of the drawn network: its segments (curves tightly) and the vertices on no segment.
std::optional<Rect> vec_network_bounds(const VectorNetwork& net);

// Fits a vector layer's box to its network again: vertices move by minus the bounds origin and the
// transform takes that offset up, so nothing moves on the page. Other layers are left alone.
[[nodiscard]] CmdStatus vec_fit_box_to_network(Document& doc, NodeId id);

}  // namespace zelto
