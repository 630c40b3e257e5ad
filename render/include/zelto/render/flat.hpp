#pragma once
// Flat-colour drawing for zoomed-out canvases: flat colours of paints, exact-coverage rectangles,
// the small-rectangle fast path, approximate subtrees and greeked text.
#include <cstdint>
#include <optional>
#include <span>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/render/painter.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto {

struct FlatColor {
    float r = 0, g = 0, b = 0, a = 0;  // straight colour, alpha with the paint opacity
};

std::optional<FlatColor> render_paint_flat_color(const Paint& paint);
void render_blend_rect_coverage(Pixmap& target, const Rect& device, const FlatColor& color);
void render_fill_rect_solid(Pixmap& target, const Rect& local, const Affine& transform, const FlatColor& color);
bool render_small_rect_fast(Pixmap& target, const Node& node, const Affine& transform);
float render_shape_coverage(const Node& node);
float render_text_ink_coverage(const TextData& text, double width, double height);
bool render_subtree_flat_paintable(const Document& doc, const Node& node, std::uint64_t depth);
void render_subtree_approx(const RenderCtx& ctx, Pixmap& target, const Node& node, const Affine& transform,
                           std::optional<Rect> clip, float opacity, std::uint64_t depth);
// Each paint's flat colour over the transformed rectangle's box, weighted by the share it covers.
void render_paints_flat_rect(Pixmap& target, const Rect& local, std::span<const Paint> paints, float coverage,
                             const Affine& transform, const std::optional<Rect>& clip, float opacity);
void render_text_greeked(Pixmap& target, const Node& node, const Affine& transform, const Rect& bound);

}  // namespace zelto
