#include "zelto/render/painter.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

#include "zelto/base/saturate.hpp"
#include "zelto/curves/shapes.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/render_bounds.hpp"
#include "zelto/render/backdrop.hpp"
#include "zelto/render/blur_layer.hpp"
#include "zelto/render/render_budget.hpp"
#include "zelto/render/composite.hpp"
#include "zelto/render/noise_effect.hpp"
#include "zelto/render/shadow_image.hpp"
#include "zelto/render/fill.hpp"
#include "zelto/render/flat.hpp"
#include "zelto/render/node_kinds.hpp"
#include "zelto/text/text_layout.hpp"
#include "zelto/text/text_metrics.hpp"

namespace zelto {
namespace {

bool in_list(std::span<const NodeId> ids, NodeId id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

double max_font_size(const TextData& t) {
    double s = t.style.font_size;
    for (const auto& r : t.runs)
        if (!(r.style.font_size <= s)) s = std::isnan(s) ? r.style.font_size : std::max(s, r.style.font_size);
    return s;
}


// What lies behind the layer, blurred or seen through glass and cut to the node's shape, drawn
// into the layer before its content.
void draw_backdrop_effects(const RenderCtx& ctx, const Pixmap& target, Pixmap& layer, const Node& node,
                           std::int32_t ox, std::int32_t oy, const Affine& L) {
    const auto shape = render_backdrop_shape(*ctx.doc, node);
    if (!shape) return;
    const std::uint32_t q = render_backdrop_margin(node.effects(), ctx.scale);
    const std::int64_t q2 = 2 * std::int64_t(q);
    const auto cw = std::uint32_t(std::min<std::int64_t>(layer.width + q2, 0xFFFFFFFF));
    const auto ch = std::uint32_t(std::min<std::int64_t>(layer.height + q2, 0xFFFFFFFF));
    auto sat = [](std::int64_t v) {
        return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
    };
    auto backdrop = render_capture_backdrop(target, ctx.backdrop, sat(std::int64_t(ox) - q), sat(std::int64_t(oy) - q),
                                            cw, ch);
    if (!backdrop) return;
    if (auto img = render_backdrop_effects(node, *shape, *backdrop, std::int32_t(q), layer.width, layer.height, L,
                                           ctx.scale, ctx.stop))
        render_draw_pixmap_blend(layer, 0, 0, *img, 1.0f, BlendMode::normal);
}

// A layer side from lo to hi (whole pixels) over a target side of n pixels, cut to at most the
// largest pixmap side. The part over the target is kept and the effect margin on either side
// shrinks to what fits, shared evenly, so that a wide layer never loses its own far end.
std::pair<double, double> fit_layer_span(double lo, double hi, double n) {
    const double limit = kMaxPixmapSide;
    if (!(hi - lo > limit)) return {lo, hi};
    const double c0 = std::clamp(lo, 0.0, n), c1 = std::max(std::clamp(hi, 0.0, n), c0);
    const double spare = std::max(limit - (c1 - c0), 0.0);
    const double left = c0 - lo, right = hi - c1;
    double l = std::min(left, std::floor(spare / 2)), r = std::min(right, spare - l);
    l = std::min(left, spare - r);  // what the right side leaves over goes left
    return {c0 - l, c1 + r};
}

// The cull rectangle with the node's own reach beyond its box given: its visual outset, or only
// its stroke's for where its content lies.
Rect cull_bounds(const Document& doc, const Node& node, std::uint64_t depth, std::optional<double> simplify_scale,
                 double o) {
    Rect r{-o, -o, node.width + o, node.height + o};
    const auto* section = node.as<SectionKind>();
    const bool stop = (node.clip && render_kind_is_frame_like(node)) || depth >= 64 ||
                      (section && section->contents_hidden);
    if (!stop)
        for (NodeId cid : node.children) {
            const Node* c = doc_node(doc, cid);
            if (!c || !c->visible) continue;
            r = r.union_with(render_node_cull_bounds(doc, *c, depth + 1, simplify_scale).transformed(c->transform));
        }
    if (const auto* text = node.as<TextData>()) {
        const double v = std::max(node.height, 10.0);
        r = r.union_with({-v - o, -0.5 * v - o, v + node.width + o, 0.5 * v + node.height + o});
        if (simplify_scale && *simplify_scale * max_font_size(*text) < 4) return r;
        if (auto laid = text_layout_in_box(node); laid && laid->first)
            if (auto ink = text_ink_bounds(*laid->first))
                r = r.union_with({ink->x0, ink->y0 + laid->second, ink->x1, ink->y1 + laid->second});
    }
    return r;
}

// Layer blurs and grain change a layer's pixels where they are: nothing beyond the target moves
// into it, as a shadow's offset would. Such a layer needs its part over the target and the
// content close enough to blur into it, not the whole effect margin around the target.
bool effects_stay_in_place(const Node& n) {
    return std::all_of(n.effects().begin(), n.effects().end(), [](const Effect& e) {
        return !e.visible || std::holds_alternative<LayerBlur>(e.kind) || std::holds_alternative<Noise>(e.kind);
    });
}

// Pixels beyond the part over the target that such a layer's blurs read on their way.
double in_place_reach(const Node& n, double scale) {
    std::uint64_t q = 0;
    for (const Effect& e : n.effects())
        if (const auto* b = std::get_if<LayerBlur>(&e.kind); b && e.visible)
            q = std::max(q, render_blur_effect_reach(*b, scale));
    return double(q);
}

// One side [lo, hi] of such a layer, cut to the node's reach b over the target (0..n) grown by
// q, and its content c within the margin m.
std::pair<double, double> trim_span(double lo, double hi, double b0, double b1, double c0, double c1, double m,
                                    double q, double n) {
    const double a = std::min(std::max(b0, -q), std::max(c0, -m));
    const double z = std::max(std::min(b1, n + q), std::min(c1, n + m));
    return {std::max(lo, a), std::min(hi, z)};
}

}  // namespace

double render_node_effect_margin(const Node& node) {
    const bool group = node.is<GroupKind>();
    double m = 0;
    auto take = [&](double v) {
        if (std::isfinite(v)) m = std::max(m, v);
    };
    for (const Effect& e : node.effects()) {
        if (!e.visible) continue;
        std::visit(
            [&](const auto& k) {
                using K = std::decay_t<decltype(k)>;
                if constexpr (std::is_same_v<K, DropShadow>) {
                    take(2 * k.radius + 4 * std::fabs(k.spread) + std::fabs(k.offset.x) + std::fabs(k.offset.y));
                } else if constexpr (std::is_same_v<K, InnerShadow>) {
                    if (group) take(2 * k.radius + std::fabs(k.spread) + std::fabs(k.offset.x) + std::fabs(k.offset.y));
                } else if constexpr (std::is_same_v<K, LayerBlur>) {
                    double r = std::isfinite(k.radius) ? std::clamp(k.radius, 0.0, 10000.0) : 0.0;
                    if (k.blur_type == BlurType::progressive && std::isfinite(k.start_radius))
                        r = std::max(r, std::clamp(k.start_radius, 0.0, 10000.0));
                    take(2 * r);
                } else if constexpr (std::is_same_v<K, BackgroundBlur> || std::is_same_v<K, Glass>) {
                    take(2 * doc_effect_backdrop_radius(e));
                } else if constexpr (std::is_same_v<K, Texture>) {
                    take(std::fabs(k.radius));
                }
            },
            e.kind);
    }
    return m;
}

Rect render_node_cull_bounds(const Document& doc, const Node& node, std::uint64_t depth,
                             std::optional<double> simplify_scale) {
    return cull_bounds(doc, node, depth, simplify_scale, doc_node_visual_outset(node));
}

bool render_node_needs_layer(const Node& node) {
    if (node.opacity < 0.999f) return true;
    if (node.blend != BlendMode::passThrough && node.blend != BlendMode::normal) return true;
    for (const Effect& e : node.effects())
        if (e.visible) return true;
    const bool container = node.is<PageKind>() || node.is<FrameKind>() ||
                           node.is<GroupKind>() ||
                           node.is<SectionKind>() ||
                           node.is<ComponentKind>() ||
                           node.is<ComponentSetKind>() ||
                           node.is<InstanceKind>();
    return node.blend == BlendMode::normal && container && !node.children.empty();
}

void render_draw_node(const RenderCtx& ctx, Pixmap& target, NodeId id, const Affine& to_pixels, std::uint64_t depth) {
    if (depth > kPainterDepthLimit || !ctx.doc) return;
    if (ctx.stop && ctx.stop->stop_requested()) return;
    if (ctx.budget && ctx.budget->exceeded.load()) return;
    if (in_list(ctx.hidden_ids, id)) return;
    const Node* node = doc_node(*ctx.doc, id);
    if (!node || node->is_mask) return;
    const bool outlined = ctx.outline_all || in_list(ctx.outline_ids, id);
    const Affine T = to_pixels * node->transform;
    if (!node->visible) {
        if (ctx.outline_hidden && outlined) {
            RenderCtx c = ctx;
            c.outline_all = true;
            render_node_outline_view(c, target, *node, T, depth);
        }
        return;
    }
    if (!(node->opacity > 0)) return;
    const Rect R = render_node_cull_bounds(*ctx.doc, *node, 0,
                                           ctx.simplify_small ? std::optional<double>(ctx.scale) : std::nullopt);
    const Rect B = geom_affine_rect_bbox(T, R);
    const double m = std::min(render_node_effect_margin(*node) * ctx.scale, 2048.0);
    const double W = target.width, H = target.height;
    const double x0 = std::max(B.x0, -m), y0 = std::max(B.y0, -m);
    const double x1 = std::max(std::min(B.x1, W + m), x0), y1 = std::max(std::min(B.y1, H + m), y0);
    if (B.width() != 0 && B.height() != 0 && (x1 - x0) * (y1 - y0) == 0) return;
    if (outlined) {
        RenderCtx c = ctx;
        c.outline_all = true;
        render_node_outline_view(c, target, *node, T, depth);
        return;
    }
    if (ctx.simplify_small && std::max(B.width(), B.height()) < 2 &&
        render_subtree_flat_paintable(*ctx.doc, *node, 0)) {
        render_subtree_approx(ctx, target, *node, T, std::nullopt, 1.0f, depth);
        return;
    }
    if (!render_node_needs_layer(*node)) {
        render_node_content(ctx, target, *node, T, depth, nullptr);
        return;
    }
    auto [sx0, sx1] = std::pair{x0, x1};
    auto [sy0, sy1] = std::pair{y0, y1};
    if (m > 0 && (x0 < 0 || y0 < 0 || x1 > W || y1 > H) && effects_stay_in_place(*node)) {
        const Rect C = geom_affine_rect_bbox(
            T, cull_bounds(*ctx.doc, *node, 0, ctx.simplify_small ? std::optional<double>(ctx.scale) : std::nullopt,
                           doc_node_stroke_outset(*node)));
        const double q = std::min(in_place_reach(*node, ctx.scale), m);
        std::tie(sx0, sx1) = trim_span(x0, x1, B.x0, B.x1, C.x0, C.x1, m, q, W);
        std::tie(sy0, sy1) = trim_span(y0, y1, B.y0, B.y1, C.y0, C.y1, m, q, H);
    }
    if (!std::isfinite(std::floor(sx0)) || !std::isfinite(std::floor(sy0))) return;
    const auto [lx0, lx1] = fit_layer_span(std::floor(sx0), std::ceil(sx1), W);
    const auto [ly0, ly1] = fit_layer_span(std::floor(sy0), std::ceil(sy1), H);
    const double w = lx1 - lx0, h = ly1 - ly0;
    if (!(w >= 1) || !(h >= 1)) return;
    // Held until this node is drawn, its descendants' layers on top of it.
    const RenderBudgetHold hold(ctx.budget, std::uint64_t(w) * std::uint64_t(h) * 4);
    if (!hold.ok()) return;
    auto layer = Pixmap::create(saturating_cast<std::uint32_t>(w), saturating_cast<std::uint32_t>(h));
    if (!layer) return;
    const std::int32_t ox = saturating_cast<std::int32_t>(lx0), oy = saturating_cast<std::int32_t>(ly0);
    const Affine L = Affine::translate(-double(ox), -double(oy)) * T;
    auto G = render_node_path(*ctx.doc, *node, 0);
    if (render_node_needs_backdrop(node->effects())) draw_backdrop_effects(ctx, target, *layer, *node, ox, oy, L);
    const float opacity = std::clamp(node->opacity, 0.0f, 1.0f);
    BackdropLink link{ox, oy, nullptr, ctx.backdrop, &target, opacity, node->blend, 0};
    RenderCtx child = ctx;
    child.backdrop = &link;
    std::optional<InnerShadowSource> inner;
    bool has_inner = false;
    for (const Effect& e : node->effects()) has_inner = has_inner || (e.visible && std::holds_alternative<InnerShadow>(e.kind));
    if (G && has_inner) inner = InnerShadowSource{node, &*G, layer->width, layer->height, L, &ctx};
    render_node_content(child, *layer, *node, L, depth, inner ? &*inner : nullptr);
    // A render past its budget is thrown away: its effects would only cost time.
    if (ctx.budget && ctx.budget->exceeded.load()) return;
    // Groups have no geometry of their own: their inner shadows come from the drawn content, all
    // made from one copy so that one shadow never sees another.
    if (node->is<GroupKind>() && has_inner) {
        const Pixmap content = *layer;
        for (const Effect& e : node->effects())
            if (const auto* s = std::get_if<InnerShadow>(&e.kind); s && e.visible)
                if (auto img = render_inner_shadow_for_layer(content, ctx.scale, *s))
                    render_draw_pixmap_blend(*layer, 0, 0, *img, 1.0f, BlendMode::normal);
    }
    const auto seed = std::uint32_t(node->id & 0xffffffffu);
    for (const Effect& e : node->effects()) {
        if (!e.visible) continue;
        if (const auto* b = std::get_if<LayerBlur>(&e.kind))
            render_blur_effect(*layer, *b, node->width, node->height, L, ctx.scale, ctx.stop);
        else if (const auto* n = std::get_if<Noise>(&e.kind))
            render_noise_effect(*layer, *n, L, seed);
        else if (const auto* t = std::get_if<Texture>(&e.kind))
            render_texture_effect(*layer, *t, L, ctx.scale, seed);
    }
    // Drop shadows lie under the layer, composited with the node's opacity and their own blend.
    bool has_drop = false;
    for (const Effect& e : node->effects()) has_drop = has_drop || (e.visible && std::holds_alternative<DropShadow>(e.kind));
    if (has_drop) {
        const ShadowSource S = render_shadow_source(*ctx.doc, *node, *layer, L, ctx.scale);
        for (const Effect& e : node->effects())
            if (const auto* s = std::get_if<DropShadow>(&e.kind); s && e.visible)
                if (auto img = render_drop_shadow(S, *s)) render_draw_pixmap_blend(target, ox, oy, *img, opacity, s->blend);
    }
    render_draw_pixmap_blend(target, ox, oy, *layer, opacity, node->blend);
}

}  // namespace zelto
