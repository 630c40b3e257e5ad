/*
 * Turns a node's stroke into a fillable outline and keeps the costly results in a shared cache.
 * Simple cases, such as separate side widths on square corners or an inside or outside stroke on a
 * plain rectangle or ellipse, are built directly each time. The rest are looked up by a key made
 * from the path's geometry and the stroke settings, so nodes with equal strokes share one entry.
 * Callers must also ask for the fill rule, since some outlines are two nested contours that need
 * even-odd filling.
 */
#include "zelto/render/stroke_cache.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "zelto/base/byte_key.hpp"
#include "zelto/base/cache.hpp"
#include "zelto/curves/shapes.hpp"
#include "zelto/curves/stroke_outline.hpp"
#include "zelto/render/geometry.hpp"

#if __has_include("zelto/document/network_paths.hpp")
#include "zelto/document/network_paths.hpp"
// Marks that the conversion from a vector network is available. Without it, the general route
// passes no per-vertex caps or joins to the outliner.
#define ZELTO_RENDER_HAVE_NETWORK_PATHS 1
#endif

namespace zelto {

namespace {

// Sharded: band-render threads look up outlines at once and would otherwise queue on one lock.
using SharedOutline = std::shared_ptr<const StrokeOutline>;
using StrokeCache = Cache<ByteKey, SharedOutline, ByteKeyHash>;

// The cache is built on first use, and the language makes that initialisation happen once even
// when several threads arrive together.
StrokeCache& cache() {
    static StrokeCache c({.bytes = kStrokeCacheBytes, .entries = kStrokeCacheCapacity, .shards = 16});
    return c;
}

// Estimates what an entry costs, so the cache can keep to its byte limit: the key, both forms of
// the outline, the struct and a flat 128 bytes.
std::size_t outline_bytes(const ByteKey& key, const StrokeOutline& o) {
    const std::size_t raster = o.raster ? o.raster->els.size() * sizeof(RasterEl) : 0;
    return key.size() + o.path.size() * sizeof(PathEl) + raster + sizeof(StrokeOutline) + 128;
}

// `raster_too`: whether the rasteriser form is wanted. Cached outlines always carry it, as they are
// drawn again and again.
SharedOutline outline_of(BezPath path, bool raster_too) {
    std::optional<RasterPath> raster;
    // The raster form has to be made here, before the path is moved into the result.
    if (raster_too) raster = render_to_raster_path(path);
    return std::make_shared<const StrokeOutline>(StrokeOutline{std::move(path), std::move(raster)});
}

bool is_rect_like(const Node& n) {
    return n.is<FrameKind>() || n.is<SectionKind>() ||
           n.is<RectangleKind>() || n.is<ComponentKind>() ||
           n.is<ComponentSetKind>() || n.is<InstanceKind>();
}

// Tells shapes with no inside, for which an inside or outside stroke has no meaning. A vector
// counts as open when its network has no regions.
bool has_open_shape(const Node& n) {
    if (n.is<LineKind>()) return true;
    if (const auto* v = n.as<VectorKind>()) return v->network.regions.empty();
    return false;
}

}  // namespace

// Gives the shape's contour moved inwards by d, or outwards when d is negative. A 100 by 50
// rectangle with d = 5 gives 90 by 40 placed at (5, 5). No value means that the shape is not a
// plain one or that nothing is left of it.
std::optional<BezPath> render_shape_offset_path(const Node& node, double d) {
    const double w = node.width - 2 * d, h = node.height - 2 * d;
    // Written as a negation so that a NaN size is refused as well.
    if (!(w > 0) || !(h > 0)) return std::nullopt;
    // Smoothed corners are not handled here, so those nodes end up in the general route.
    if (is_rect_like(node) && node.corners().smoothing == 0) {
        std::array<double, 4> radii{};
        for (int i = 0; i < 4; ++i) {
            double r = node.corners().radii[std::size_t(i)];
            // A radius of 8 becomes 5 when inset by 3 and 11 when grown by 3. A square corner
            // stays square in both directions.
            radii[std::size_t(i)] = r > 0 ? std::max(r - d, 0.0) : 0;
        }
        return geom_rounded_rect_path(w, h, radii, 0).transformed(Affine::translate(d, d));
    }
    if (const auto* e = node.as<EllipseKind>()) {
        // Only a full ellipse without a hole qualifies; arcs and rings go to the general route.
        if (std::fabs(e->sweep) >= 6.283185306179586 && e->inner == 0)
            return geom_ellipse_arc_path(w, h, 0, 6.283185307179586, 0).transformed(Affine::translate(d, d));
    }
    return std::nullopt;
}

namespace {

// Picks one of three routes: rectangles for each side, two offset contours, or the cached general
// outliner. honour says whether the stroke's alignment applies, and raster asks for the rasteriser
// form on the two uncached routes.
SharedOutline stroke_outline(const Node& node, const BezPath& source, bool honour, bool raster) {
    const StrokeProps& sp = node.stroke();
    const bool per_side_kind = node.is<FrameKind>() ||
                               node.is<RectangleKind>() ||
                               node.is<ComponentKind>() ||
                               node.is<InstanceKind>();
    const auto& r = node.corners().radii;
    // Side widths are used only when all four corner radii are 0; with any rounding the code goes
    // on to the routes below.
    if (sp.sides && per_side_kind && r[0] == 0 && r[1] == 0 && r[2] == 0 && r[3] == 0)
        return outline_of(path_per_side_stroke_rects(node.width, node.height, *sp.sides, sp.align), raster);
    // Dashes, a width profile with points or a brush cannot be drawn as two plain contours.
    const bool plain = sp.dashes.empty() && (!sp.width_profile || sp.width_profile->points.empty()) && !sp.brush;
    if (plain && honour && sp.align != StrokeAlign::Center) {
        std::optional<BezPath> outer, inner;
        // An inside stroke of weight 4 on a 100 by 50 rectangle runs from the 100 by 50 contour to
        // the 92 by 42 one. An outside stroke of that weight starts from 108 by 58.
        if (sp.align == StrokeAlign::Inside) {
            outer = render_shape_offset_path(node, 0);
            inner = render_shape_offset_path(node, sp.weight);
        } else {
            outer = render_shape_offset_path(node, -sp.weight);
            inner = render_shape_offset_path(node, 0);
        }
        if (outer) {
            // With no inner contour the stroke covers the whole shape: height 6 with weight 4
            // inside leaves 6 - 8, so the outer contour alone is filled solid.
            if (inner) outer->append(*inner);
            return outline_of(std::move(*outer), raster);
        }
    }
    // General case: keyed by geometry and settings alone.
    ByteKey k;
    // An element takes at most 49 bytes: one for the tag and six doubles for the three points of a
    // cubic.
    k.reserve(source.size() * 49 + 64);
    for (const PathEl& el : source) {
        std::uint8_t tag = el.kind == PathElKind::MoveTo    ? 0
                           : el.kind == PathElKind::QuadTo  ? 1
                           : el.kind == PathElKind::CubicTo ? 2
                           : el.kind == PathElKind::ClosePath ? 3
                                                              : 4;
        k.u8(tag);
        for (int i = 0; i < el.point_count(); ++i) {
            k.f64(el.p[std::size_t(i)].x);
            k.f64(el.p[std::size_t(i)].y);
        }
    }
    // Whatever changes the result of path_node_stroke_outline has to go into the key. A new stroke
    // setting that is left out would make different strokes share one outline.
    k.f64(sp.weight);
    k.u8(std::uint8_t(sp.align));
    k.u8(std::uint8_t(sp.cap_start));
    k.u8(std::uint8_t(sp.cap_end));
    k.u8(std::uint8_t(sp.join));
    k.f64(sp.miter_limit);
    k.u8(honour ? 1 : 0);
    for (double dlen : sp.dashes) k.f64(dlen);
    k.u64(sp.dashes.size());
    const VectorNetwork* net = nullptr;
    if (const auto* v = node.as<VectorKind>()) {
        bool own = false;
        // The network goes into the key only when some vertex sets its own cap or join, so that
        // other vectors with equal paths still share an entry.
        for (const auto& vx : v->network.vertices) own = own || vx.cap || vx.join;
        if (own) {
            net = &v->network;
            for (const auto& vx : v->network.vertices) {
                // Whether a cap or join is set is written apart from its value; otherwise an unset
                // one would look the same as the enum's value 0.
                k.u64(vx.cap ? 1 : 0);
                k.u8(vx.cap ? std::uint8_t(*vx.cap) : 0);
                k.u64(vx.join ? 1 : 0);
                k.u8(vx.join ? std::uint8_t(*vx.join) : 0);
            }
        }
    }
    if (sp.width_profile)
        for (const auto& p : sp.width_profile->points) {
            k.f64(p.t);
            k.f64(p.scale);
            k.f64(p.bias);
        }
    if (sp.brush) {
        k.text(sp.brush->preset);
        k.f64(sp.brush->spacing);
        k.f64(sp.brush->size_jitter);
        k.f64(sp.brush->rotation_jitter);
        k.f64(sp.brush->scatter);
        k.u64(sp.brush->seed);
    }
    // The builder makes both forms whatever raster says, because the entry may later serve a
    // caller who draws it.
    return cache().get_or_build(k, [&] {
        BezPath outline;
#ifdef ZELTO_RENDER_HAVE_NETWORK_PATHS
        if (net) {
            StrokeNetwork sn = doc_network_stroke_network(*net);
            outline = path_node_stroke_outline(source, sp, honour, &sn);
        } else {
            outline = path_node_stroke_outline(source, sp, honour, nullptr);
        }
#else
        (void)net;
        outline = path_node_stroke_outline(source, sp, honour, nullptr);
#endif
        SharedOutline made = outline_of(std::move(outline), true);
        // The size is measured before made is moved into the pair.
        const std::size_t bytes = outline_bytes(k, *made);
        return std::pair{std::move(made), bytes};
    });
}

}  // namespace

// The returned pointer leads to the path but shares ownership of the whole outline, so the path
// outlives its removal from the cache.
SharedPath render_stroke_outline_cached(const Node& node, const BezPath& source, bool honour) {
    SharedOutline o = stroke_outline(node, source, honour, false);
    return SharedPath(o, &o->path);
}

SharedOutline render_stroke_outline_for_drawing(const Node& node, const BezPath& source, bool honour) {
    return stroke_outline(node, source, honour, true);
}

// Has to agree with the routes in stroke_outline: side rectangles and pairs of nested contours
// need even-odd, or the inner contour would be filled too.
bool render_stroke_outline_even_odd(const Node& node, bool honour) {
    return node.stroke().sides.has_value() ||
           (honour && node.stroke().dashes.empty() && node.stroke().align != StrokeAlign::Center);
}

// Returns the outline with its fill rule, or nothing for text, pages and groups, for a node
// without a visible stroke paint and for a weight that is not above 0.
std::optional<std::pair<SharedPath, bool>> render_node_stroke_outline(const Document& doc, const Node& node) {
    bool any = false;
    for (const auto& p : node.strokes()) any = any || p.visible;
    if (!any || !(node.stroke().weight > 0)) return std::nullopt;
    const bool honour = !has_open_shape(node);
    std::optional<BezPath> src;
    if (node.is<TextData>() || node.is<PageKind>() ||
        node.is<GroupKind>())
        return std::nullopt;
    // A boolean operation is stroked along its combined path and a vector along its network's
    // stroke path; other kinds use their plain shape.
    if (node.is<BooleanOpKind>()) {
        if (auto g = render_node_path(doc, node, 0)) src = std::move(g->path);
    } else if (const auto* v = node.as<VectorKind>()) {
        src = render_network_stroke_path(v->network);
    } else {
        src = render_shape_path(node);
    }
    if (!src) return std::nullopt;
    SharedPath outline = render_stroke_outline_cached(node, *src, honour);
    return std::make_pair(std::move(outline), render_stroke_outline_even_odd(node, honour));
}

StrokeCacheStats render_stroke_cache_stats() {
    const CacheStats s = cache().stats();
    return {s.entries, s.hits, s.misses};
}

// Outlines already handed out stay valid, since each pointer shares ownership.
void render_stroke_cache_clear() { cache().clear(); }

}  // namespace zelto
