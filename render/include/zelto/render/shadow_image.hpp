#pragma once
// Drop and inner shadow images built from a layer's pixels, at the layer's pixel size.
#include <cstdint>
#include <optional>

#include "zelto/doc/effect.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto {

// Every pixel becomes the shadow colour at (its alpha x colour alpha), premultiplied.
void render_shadow_colourise(Pixmap& image, const Color& color);

// Drop shadow from the layer's own pixels: shifted, spread by whole pixels, blurred, coloured, and (unless
// show_behind) cut away by the knockout coverage or the layer itself.
std::optional<Pixmap> render_drop_shadow_from_layer(const Pixmap& layer, const Shadow& shadow, double scale,
                                                    const Pixmap* knockout);

// Last steps of every inner shadow: the shifted mask (shape size plus pad on each side) inverted, blurred, cut to
// the shape and coloured.
std::optional<Pixmap> render_inner_shadow(Pixmap shifted_mask, std::int32_t pad, const Pixmap& shape, double scale,
                                          const Shadow& shadow);

// Inner shadow made from drawn pixels (groups).
std::optional<Pixmap> render_inner_shadow_for_layer(const Pixmap& layer, double scale, const Shadow& shadow);

}  // namespace zelto
