/*
 * Works out which outlines a node paints and turns them into coverage masks, as shadows need them.
 * Fill and stroke outlines are collected from the document first, with an empty optional where
 * they can't stand for what the node draws. Coverage then fills those outlines in white and grows
 * or shrinks them by painting or clearing a stroke ring along each edge. The rings are costly to
 * expand, so they are kept in a process-wide cache keyed by everything that shapes them.
 */
#include "zelto/render/outline_coverage.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "cairo_bridge.hpp"
#include "zelto/base/byte_key.hpp"
#include "zelto/base/cache.hpp"
#include "zelto/curves/boolean.hpp"
#include "zelto/curves/stroke_expand.hpp"
#include "zelto/document/geometry.hpp"
#include "zelto/document/network_paths.hpp"
#include "zelto/render/geometry.hpp"
#include "zelto/render/node_kinds.hpp"
#include "zelto/render/stroke_cache.hpp"

namespace zelto {

// Unlike render_paint_visible, this rejects a visible paint whose opacity is zero.
bool render_paint_visible_opaque(const Paint& p) { return p.visible && p.opacity > 0; }
bool render_paint_visible(const Paint& p) { return p.visible; }

namespace {

bool any_visible(const std::vector<Paint>& ps) {
    return std::any_of(ps.begin(), ps.end(), [](const Paint& p) { return p.visible; });
}

// A non-finite or negative radius counts as no blur. A progressive blur takes the larger end, so
// radius 0 with start radius 12 gives 12.
double effective_blur_radius(const Blur& b) {
    auto lim = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 10000.0) : 0.0; };
    const double r = lim(b.radius);
    return b.blur_type == BlurType::progressive ? std::max(r, lim(b.start_radius)) : r;
}

}  // namespace

// Returns the fill outline first, then the stroke's, or nothing when neither is painted or the
// outline would not tell the whole story. The paint test judges fills only; strokes count when one
// is visible and the weight is above zero.
std::optional<std::vector<OutlinePath>> render_painted_outline(const Document& doc, const Node& node,
                                                               const PaintTest& paint_test) {
    const bool fills_count = std::any_of(node.fills().begin(), node.fills().end(), paint_test);
    const bool is_bool = node.is<BooleanOpKind>();
    bool fill_ok = true;
    // Boolean nodes skip these checks, children included, because their shape comes from the
    // combined geometry.
    if (!is_bool) {
        if (node.is<PageKind>() || node.is<GroupKind>())
            return std::nullopt;
        const bool visible_child = std::any_of(node.children.begin(), node.children.end(), [&](NodeId id) {
            const Node* c = doc_node(doc, id);
            return c && c->visible;
        });
        // Children drawn outside the node's own outline would be missed.
        if (visible_child && !(render_kind_is_frame_like(node) && fills_count && node.clip)) return std::nullopt;
        if (node.is<TextData>() && any_visible(node.strokes()) && node.stroke().weight > 0)
            return std::nullopt;
        // An open shape loses its fill outline but can still contribute a stroke below.
        fill_ok = !render_kind_is_open(node);
    }
    std::vector<OutlinePath> out;
    const auto geometry = render_node_path(doc, node, 0);
    if (fills_count && fill_ok && geometry) out.push_back({geometry->path, geometry->even_odd});
    if (any_visible(node.strokes()) && node.stroke().weight > 0) {
        std::optional<BezPath> centre;
        if (is_bool) {
            if (geometry) centre = geometry->path;
        } else if (const auto* v = node.as<VectorKind>()) {
            // The centre line comes from the network itself, so a vector without regions still has
            // something to stroke.
            centre = doc_network_stroke_path(v->network);
        } else {
            centre = doc_node_path(node);
        }
        if (centre) {
            SharedPath outline = render_stroke_outline_cached(node, *centre, fill_ok);
            // Per-side strokes use even-odd, as do undashed inside or outside strokes on fillable
            // shapes. A centred or dashed stroke without separate sides uses the nonzero rule.
            const bool eo = node.stroke().sides.has_value() ||
                            (fill_ok && node.stroke().dashes.empty() && node.stroke().align != StrokeAlign::Center);
            if (outline) out.push_back({*outline, eo});
        }
    }
    if (out.empty()) return std::nullopt;
    return out;
}

// Gives an outline only if a visible drop shadow must not show behind the node. Unclipped texture
// and layer blur refuse it, as they move or soften pixels past the sharp outline. The loop can't
// stop at the first such shadow, because a later effect may still refuse.
std::optional<std::vector<OutlinePath>> render_shadow_knockout_outline(const Document& doc, const Node& node) {
    bool behind_cut = false;
    for (const Effect& e : node.effects()) {
        if (!e.visible) continue;
        if (const auto* t = std::get_if<Texture>(&e.kind); t && !t->clip_to_shape && std::fabs(t->radius) > 0)
            return std::nullopt;
        if (const auto* b = std::get_if<LayerBlur>(&e.kind); b && effective_blur_radius(*b) * 1.5 > 0)
            return std::nullopt;
        if (const auto* s = std::get_if<DropShadow>(&e.kind); s && !s->show_behind) behind_cut = true;
    }
    if (!behind_cut) return std::nullopt;
    return render_painted_outline(doc, node, render_paint_visible);
}

// Here an outline that can't be told becomes an empty list; render_shadow_cover_shapes keeps the
// two cases apart.
std::vector<OutlinePath> render_shadow_shapes(const Document& doc, const Node& node, bool painted_only) {
    auto out = render_painted_outline(doc, node, painted_only ? PaintTest(render_paint_visible_opaque)
                                                              : PaintTest(render_paint_visible));
    return out ? std::move(*out) : std::vector<OutlinePath>{};
}

std::optional<std::vector<OutlinePath>> render_shadow_cover_shapes(const Document& doc, const Node& node) {
    return render_shadow_knockout_outline(doc, node);
}

// Takes the largest reach of the visible effects, not their sum. A drop shadow with offset (3,
// -8), radius 10 and spread 2 reaches 8 + 10 + 2 = 20. Negative spread adds nothing, and a
// non-finite reach is ignored.
double render_effect_outset(const Node& node) {
    double out = 0;
    for (const Effect& e : node.effects()) {
        if (!e.visible) continue;
        double reach = 0;
        if (const auto* d = std::get_if<DropShadow>(&e.kind))
            reach = std::max(std::fabs(d->offset.x), std::fabs(d->offset.y)) + std::fabs(d->radius) +
                    std::max(d->spread, 0.0);
        else if (const auto* b = std::get_if<LayerBlur>(&e.kind))
            reach = std::max(std::fabs(b->radius), std::fabs(b->start_radius));
        if (std::isfinite(reach)) out = std::max(out, reach);
    }
    return out;
}

namespace {

using SharedRaster = std::shared_ptr<const RasterPath>;

using SpreadCache = Cache<ByteKey, SharedRaster, ByteKeyHash>;

constexpr std::size_t kSpreadCacheLimit = 1024;

SpreadCache& spread_cache() {
    static SpreadCache c({.bytes = std::size_t(64) << 20, .entries = kSpreadCacheLimit, .shards = 4});
    return c;
}

// Must include every input that spread_outline reads, or different rings would share an entry.
ByteKey spread_key(const OutlinePath& p, double w, bool negative, float resolution) {
    ByteKey k;
    // A kind byte and up to three points of two doubles make 49 bytes per element.
    k.reserve(p.path.size() * 49 + 24);
    for (const PathEl& el : p.path) {
        k.u8(std::uint8_t(el.kind));
        for (int i = 0; i < el.point_count(); ++i) {
            k.f64(el.p[std::size_t(i)].x);
            k.f64(el.p[std::size_t(i)].y);
        }
    }
    k.u8(p.even_odd ? 1 : 0);
    k.f64(w);
    k.u8(negative ? 1 : 0);
    k.f32(resolution);
    return k;
}

// Builds the band around an outline that a spread adds or removes. A failed conversion gives a
// null ring, which the caller skips.
SharedRaster spread_outline(const OutlinePath& p, double w, bool negative, float resolution) {
    const ByteKey key = spread_key(p, w, negative, resolution);
    return spread_cache().get_or_build(key, [&] {
        BezPath source = p.path;
        // Eroding a self-overlapping nonzero path must shrink the union, not each overlapping part.
        if (negative && !p.even_odd)
            if (auto merged = path_boolean_op(p.path, BezPath{}, PathOp::Union)) source = std::move(*merged);
        StrokeParams params;
        // The stroke is centred on the edge, so a spread of 4 needs width 8 to reach 4 on either
        // side.
        params.width = 2 * w;
        params.join = LineJoin::Miter;
        params.miter_limit = 4;
        params.start_cap = params.end_cap = LineCap::Butt;
        // Tolerance is in path units: at resolution 4 it is 0.025, about a tenth of a pixel once
        // scaled.
        params.tolerance = 0.1 / double(resolution);
        SharedRaster built;
        std::size_t bytes = key.size() + 128;
        if (auto rp = render_to_raster_path(stroke_expand(source, params))) {
            bytes += rp->els.size() * sizeof(rp->els[0]);
            built = std::make_shared<const RasterPath>(std::move(*rp));
        }
        return std::pair{built, bytes};
    });
}

Rect clip_of(const Pixmap& p) { return {-2, -2, double(p.width) + 2, double(p.height) + 2}; }

// With the clear operator the white source doesn't matter: pixels under the path are erased
// instead.
void fill_white(Pixmap& target, const RasterPath& path, const Affine& t, bool even_odd, cairo_operator_t op) {
    cairo_bridge::Canvas canvas(target);
    cairo_t* cr = canvas.cr();
    cairo_bridge::set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_operator(cr, op);
    cairo_set_fill_rule(cr, even_odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_bridge::append_path(cr, path, t, clip_of(target));
    cairo_fill(cr);
}

}  // namespace

std::optional<Pixmap> render_paths_coverage(std::span<const OutlinePath> paths, double spread, const Affine& t,
                                            std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0) return std::nullopt;
    auto out = Pixmap::create(width, height);
    if (!out) return std::nullopt;
    for (const OutlinePath& p : paths)
        if (auto rp = render_to_raster_path(p.path)) fill_white(*out, *rp, t, p.even_odd, CAIRO_OPERATOR_OVER);
    // The fills alone are the answer for no spread, and also below when the transform is
    // degenerate or the spread is negligible.
    if (spread == 0 || std::isnan(spread)) return out;
    const double det = t.a() * t.d() - t.c() * t.b();
    const double root = std::sqrt(std::fabs(det));
    if (det == 0 || !std::isfinite(root)) return out;
    // The root of the determinant is the mean scale, so this caps the spread at a million pixels:
    // at scale 2, w stops at 500,000.
    const double w = std::min(std::fabs(spread), 1'000'000.0 / root);
    if (!std::isfinite(w) || !(w > 0.000001)) return out;
    const float c0 = std::hypot(float(t.a()), float(t.b())), c1 = std::hypot(float(t.c()), float(t.d()));
    float m = std::max(c0, c1);
    if (!std::isfinite(c0) || !std::isfinite(c1) || !(m > 0)) m = 1;
    // Rounding the larger axis scale up to a power of two lets nearby zoom levels share cached
    // rings: 3 becomes 4 and 0.3 becomes 0.5. The range is 1/256 to 256.
    const float resolution = std::exp2(std::clamp(std::ceil(std::log2(m)), -8.0f, 8.0f));
    const bool negative = spread < 0;
    // Rings come after all the fills, since clearing can only shrink what is already painted. Only
    // the half of a ring on one side of the edge changes anything: outside when growing, inside
    // when shrinking.
    for (const OutlinePath& p : paths)
        if (SharedRaster ring = spread_outline(p, w, negative, resolution))
            fill_white(*out, *ring, t, false, negative ? CAIRO_OPERATOR_CLEAR : CAIRO_OPERATOR_OVER);
    return out;
}

SpreadCacheStats render_spread_cache_stats() {
    const CacheStats s = spread_cache().stats();
    return {s.entries, s.misses};
}

void render_spread_cache_clear() { spread_cache().clear(); }

}  // namespace zelto
