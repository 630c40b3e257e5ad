#pragma once
// Drop and inner shadow images built from a layer's pixels, at the layer's pixel size.
#include <cstdint>
#include <optional>

#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/render/outline_coverage.hpp"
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

// What drop shadows of one layer are built from (made by render_shadow_source).
struct ShadowSource {
    std::optional<std::vector<OutlinePath>> spread_outline;
    std::optional<Pixmap> knockout;  // coverage at the layer's size
    const Pixmap* layer = nullptr;
    Affine layer_transform;
    double scale = 1;
};

// Drop shadow at the layer's size: from the spread outline when the shadow spreads and there is one,
// else from the layer's own pixels.
std::optional<Pixmap> render_drop_shadow(const ShadowSource& source, const Shadow& shadow);

// Inner shadow of a node with fill geometry, at width x height.
std::optional<Pixmap> render_inner_shadow_for_path(const OutlinePath& path, std::uint32_t width,
                                                   std::uint32_t height, const Affine& layer_transform, double scale,
                                                   const Shadow& shadow);

// Inner shadow made from drawn pixels (groups).
std::optional<Pixmap> render_inner_shadow_for_layer(const Pixmap& layer, double scale, const Shadow& shadow);

}  // namespace zelto
