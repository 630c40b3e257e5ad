#pragma once
// A radial gradient with a focal point or a focal circle drawn as circles about one centre, for formats
// whose radial gradients have neither.
#include <optional>

#include "zelto/document/paint.hpp"

namespace zelto {

// The circles run about a point a quarter of the way from the centre towards the focal point, out to the
// layer's farthest corner, their stops re-spread ring by ring to the colour most of the ring shows in the
// focal drawing. None for a gradient that isn't radial or already has one centre and starts at a point.
std::optional<Gradient> render_gradient_concentric(const Gradient& g);

}  // namespace zelto
