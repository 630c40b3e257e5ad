#pragma once
// What lies behind a layer: the region under it flattened through the chain of enclosing layers,
// and the images of the node's backdrop effects (background blur, glass) made from it.
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>

#include "zelto/curves/affine.hpp"
#include "zelto/document/document.hpp"
#include "zelto/render/composite.hpp"
#include "zelto/render/outline_coverage.hpp"
#include "zelto/render/painter.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto {

// A visible glass effect, or a visible background blur with a positive radius.
bool render_node_needs_backdrop(std::span<const Effect> effects);
// Pixels the capture reaches beyond the layer on every side (0..2048).
std::uint32_t render_backdrop_margin(std::span<const Effect> effects, double scale);
// The shape backdrop effects are cut to: a group's deep outline, else the fill geometry.
std::optional<OutlinePath> render_backdrop_shape(const Document& doc, const Node& node);

// The region (x, y, width, height) of the target as the final image will show it.
std::optional<Pixmap> render_capture_backdrop(const Pixmap& target, const BackdropLink* chain, std::int32_t x,
                                              std::int32_t y, std::uint32_t width, std::uint32_t height);
// A width x height copy of the source from (x, y); parts outside the source stay transparent.
std::optional<Pixmap> render_pixmap_crop(const Pixmap& source, std::int32_t x, std::int32_t y, std::uint32_t width,
                                         std::uint32_t height);
// The image, standing at (x, y) in the layer the first link stands for, composited down the chain.
std::optional<Pixmap> render_flatten_through_layers(Pixmap image, const BackdropLink* chain, std::int32_t x,
                                                     std::int32_t y);
// The source placed into the destination at (x, y); through a mask (read in its own pixel grid at
// (source column + mask_x, source row + mask_y), 0 outside) each channel mixes
// (d * (255 - m) + s * m + 127) / 255.
void render_write_region(Pixmap& destination, std::int32_t x, std::int32_t y, const Pixmap& source,
                                const CoverageMask* mask, std::int32_t mask_x, std::int32_t mask_y);

// The node's background blurs and glass over the backdrop (captured `margin` pixels beyond a
// width x height layer on every side), cut to the shape; none when no effect made an image or a stop
// was asked for.
std::optional<Pixmap> render_backdrop_effects(const Node& node, const OutlinePath& shape, const Pixmap& backdrop,
                                              std::int32_t margin, std::uint32_t width, std::uint32_t height,
                                              const Affine& layer_transform, double scale,
                                              const std::stop_token* stop = nullptr);

}  // namespace zelto
