#pragma once
// The node painter: draws one node and its subtree onto a target, deciding culling, outline view,
// low-detail shortcuts and whether the node needs a layer of its own; children compositing with
// masks; and a node's own content (fills, children, strokes, text).
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/render/composite.hpp"
#include "zelto/render/geometry.hpp"
#include "zelto/render/pixmap.hpp"
#include "zelto/render/shadow_image.hpp"

namespace zelto {

inline constexpr std::uint64_t kPainterDepthLimit = 256;

struct RenderBudget;

// One layer of the chain beneath the layer being drawn (read by backdrop effects).
struct BackdropLink {
    std::int32_t x = 0;
    std::int32_t y = 0;
    const CoverageMask* mask = nullptr;
    const BackdropLink* parent = nullptr;
    const Pixmap* target = nullptr;
    float opacity = 1;
    BlendMode blend = BlendMode::normal;
    std::uint8_t flag = 0;
};

// Per-draw state; copied with changes, never changed in the caller's copy.
struct RenderCtx {
    std::span<const NodeId> outline_ids;
    std::span<const NodeId> hidden_ids;
    double scale = 1;
    const BackdropLink* backdrop = nullptr;
    double time = 0;
    const Document* doc = nullptr;
    bool outline_hidden = false;
    bool outline_boxes = false;
    bool light_outlines = false;
    bool outline_all = false;
    bool simplify_small = false;
    const std::stop_token* stop = nullptr;  // asked: no further node is drawn
    // The layers' bytes held at once; none: no ceiling. Once spent, no further node is drawn.
    RenderBudget* budget = nullptr;
};

struct InnerShadowSource {
    const Node* node = nullptr;
    const NodeGeometry* geometry = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Affine layer_transform;
    const RenderCtx* ctx = nullptr;
};

void render_draw_node(const RenderCtx& ctx, Pixmap& target, NodeId id, const Affine& to_pixels, std::uint64_t depth);
// Reach of the node's visible effects beyond its geometry, document units.
double render_node_effect_margin(const Node& node);
// The node's visual rectangle in its own coordinates, for culling.
Rect render_node_cull_bounds(const Document& doc, const Node& node, std::uint64_t depth,
                             std::optional<double> simplify_scale);

void render_draw_children(const RenderCtx& ctx, Pixmap& target, const Node& node, const Affine& to_pixels,
                          std::uint64_t depth);

bool render_node_needs_layer(const Node& node);
void render_node_content(const RenderCtx& ctx, Pixmap& target, const Node& node, const Affine& to_pixels,
                         std::uint64_t depth, const InnerShadowSource* inner);
// The node's visible inner shadows made from its fill geometry, drawn over the target.
void render_inner_shadows(const InnerShadowSource& source, Pixmap& target);
// What the layer's drop shadows are built from: the spread outline when some shadow spreads, and
// the knockout coverage when some shadow is cut away under the node.
ShadowSource render_shadow_source(const Document& doc, const Node& node, const Pixmap& layer,
                                  const Affine& layer_transform, double scale);
void render_node_outline_view(const RenderCtx& ctx, Pixmap& target, const Node& node, const Affine& to_pixels,
                              std::uint64_t depth);

}  // namespace zelto
