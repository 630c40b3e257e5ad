#include "zelto/render/stroke_cache.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "zelto/curves/shapes.hpp"
#include "zelto/curves/stroke_outline.hpp"
#include "zelto/render/geometry.hpp"

#if __has_include("zelto/doc/network_paths.hpp")
#include "zelto/doc/network_paths.hpp"
#define ZELTO_RENDER_HAVE_NETWORK_PATHS 1
#endif

namespace zelto {

std::uint64_t render_siphash13(const std::uint8_t* data, std::size_t len) {
    std::uint64_t v0 = 0x736f6d6570736575ull, v1 = 0x646f72616e646f6dull, v2 = 0x6c7967656e657261ull,
                  v3 = 0x7465646279746573ull;
    auto rotl = [](std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); };
    auto round = [&] {
        v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
        v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
        v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
        v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
    };
    std::size_t full = len / 8 * 8;
    for (std::size_t i = 0; i < full; i += 8) {
        std::uint64_t m;
        std::memcpy(&m, data + i, 8);
        v3 ^= m;
        round();
        v0 ^= m;
    }
    std::uint64_t b = std::uint64_t(len & 0xff) << 56;
    for (std::size_t i = 0; i < len - full; ++i) b |= std::uint64_t(data[full + i]) << (8 * i);
    v3 ^= b;
    round();
    v0 ^= b;
    v2 ^= 0xff;
    round();
    round();
    round();
    return v0 ^ v1 ^ v2 ^ v3;
}

namespace {

struct KeyBytes {
    std::vector<std::uint8_t> b;
    void byte(std::uint8_t v) { b.push_back(v); }
    void u64(std::uint64_t v) {
        std::uint8_t t[8];
        std::memcpy(t, &v, 8);
        b.insert(b.end(), t, t + 8);
    }
    void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
};

struct Entry {
    SharedPath path;
    std::uint64_t tick = 0;
};

struct Cache {
    std::mutex mu;
    std::unordered_map<std::uint64_t, Entry> map;
    std::uint64_t tick = 0;
    std::uint64_t hits = 0;
    std::uint64_t builds = 0;
};

Cache& cache() {
    static Cache c;
    return c;
}

CapStyle cap_of(StrokeCap c) { return CapStyle(std::uint8_t(c)); }
LineJoin join_of(StrokeJoin j) {
    switch (j) {
        case StrokeJoin::miter: return LineJoin::Miter;
        case StrokeJoin::bevel: return LineJoin::Bevel;
        case StrokeJoin::round: return LineJoin::Round;
    }
    return LineJoin::Miter;
}
StrokeAlignment align_of(StrokeAlign a) {
    switch (a) {
        case StrokeAlign::inside: return StrokeAlignment::Inside;
        case StrokeAlign::center: return StrokeAlignment::Center;
        case StrokeAlign::outside: return StrokeAlignment::Outside;
    }
    return StrokeAlignment::Center;
}

bool is_rect_like(const Node& n) {
    return n.is<FrameKind>() || n.is<SectionKind>() ||
           n.is<RectangleKind>() || n.is<ComponentKind>() ||
           n.is<ComponentSetKind>() || n.is<InstanceKind>();
}

bool has_open_shape(const Node& n) {
    if (n.is<LineKind>()) return true;
    if (const auto* v = n.as<VectorKind>()) return v->network.regions.empty();
    return false;
}

}  // namespace

StrokeStyle render_stroke_style(const StrokeProps& p) {
    StrokeStyle s;
    s.weight = p.weight;
    s.align = align_of(p.align);
    s.sides = p.sides;
    s.cap_start = cap_of(p.cap_start);
    s.cap_end = cap_of(p.cap_end);
    s.join = join_of(p.join);
    s.miter_limit = p.miter_limit;
    s.dashes = p.dashes;
    if (p.width_profile && !p.width_profile->points.empty()) {
        std::vector<WidthStop> stops;
        for (const auto& w : p.width_profile->points) stops.push_back({w.t, w.scale, w.bias});
        s.width_profile = std::move(stops);
    }
    if (p.brush)
        s.brush = BrushStyle{p.brush->preset, p.brush->spacing, p.brush->size_jitter, p.brush->rotation_jitter,
                             p.brush->scatter, p.brush->seed};
    return s;
}

std::optional<BezPath> render_shape_offset_path(const Node& node, double d) {
    const double w = node.width - 2 * d, h = node.height - 2 * d;
    if (!(w > 0) || !(h > 0)) return std::nullopt;
    if (is_rect_like(node) && node.corners().smoothing == 0) {
        std::array<double, 4> radii{};
        for (int i = 0; i < 4; ++i) {
            double r = node.corners().radii[std::size_t(i)];
            radii[std::size_t(i)] = r > 0 ? std::max(r - d, 0.0) : 0;
        }
        return geom_rounded_rect_path(w, h, radii, 0).transformed(Affine::translate(d, d));
    }
    if (const auto* e = node.as<EllipseKind>()) {
        if (std::fabs(e->sweep) >= 6.283185306179586 && e->inner == 0)
            return geom_ellipse_arc_path(w, h, 0, 6.283185307179586, 0).transformed(Affine::translate(d, d));
    }
    return std::nullopt;
}

SharedPath render_stroke_outline_cached(const Node& node, const BezPath& source, bool honour) {
    const StrokeProps& sp = node.stroke();
    const bool per_side_kind = node.is<FrameKind>() ||
                               node.is<RectangleKind>() ||
                               node.is<ComponentKind>() ||
                               node.is<InstanceKind>();
    const auto& r = node.corners().radii;
    if (sp.sides && per_side_kind && r[0] == 0 && r[1] == 0 && r[2] == 0 && r[3] == 0)
        return std::make_shared<const BezPath>(
            path_per_side_stroke_rects(node.width, node.height, *sp.sides, align_of(sp.align)));
    const bool plain = sp.dashes.empty() && (!sp.width_profile || sp.width_profile->points.empty()) && !sp.brush;
    if (plain && honour && sp.align != StrokeAlign::center) {
        std::optional<BezPath> outer, inner;
        if (sp.align == StrokeAlign::inside) {
            outer = render_shape_offset_path(node, 0);
            inner = render_shape_offset_path(node, sp.weight);
        } else {
            outer = render_shape_offset_path(node, -sp.weight);
            inner = render_shape_offset_path(node, 0);
        }
        if (outer) {
            if (inner) outer->append(*inner);
            return std::make_shared<const BezPath>(std::move(*outer));
        }
    }
    // General case: keyed by geometry and settings alone.
    KeyBytes k;
    for (const PathEl& el : source) {
        std::uint8_t tag = el.kind == PathElKind::MoveTo    ? 0
                           : el.kind == PathElKind::QuadTo  ? 1
                           : el.kind == PathElKind::CubicTo ? 2
                           : el.kind == PathElKind::ClosePath ? 3
                                                              : 4;
        k.byte(tag);
        for (int i = 0; i < el.point_count(); ++i) {
            k.f64(el.p[std::size_t(i)].x);
            k.f64(el.p[std::size_t(i)].y);
        }
    }
    k.f64(sp.weight);
    k.byte(std::uint8_t(sp.align));
    k.byte(std::uint8_t(sp.cap_start));
    k.byte(std::uint8_t(sp.cap_end));
    k.byte(std::uint8_t(sp.join));
    k.f64(sp.miter_limit);
    k.byte(honour ? 1 : 0);
    for (double dlen : sp.dashes) k.f64(dlen);
    k.u64(sp.dashes.size());
    const VectorNetwork* net = nullptr;
    if (const auto* v = node.as<VectorKind>()) {
        bool own = false;
        for (const auto& vx : v->network.vertices) own = own || vx.cap || vx.join;
        if (own) {
            net = &v->network;
            for (const auto& vx : v->network.vertices) {
                k.u64(vx.cap ? 1 : 0);
                k.byte(vx.cap ? std::uint8_t(*vx.cap) : 0);
                k.u64(vx.join ? 1 : 0);
                k.byte(vx.join ? std::uint8_t(*vx.join) : 0);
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
        k.b.insert(k.b.end(), sp.brush->preset.begin(), sp.brush->preset.end());
        k.byte(0xff);
        k.f64(sp.brush->spacing);
        k.f64(sp.brush->size_jitter);
        k.f64(sp.brush->rotation_jitter);
        k.f64(sp.brush->scatter);
        k.u64(sp.brush->seed);
    }
    const std::uint64_t key = render_siphash13(k.b.data(), k.b.size());
    Cache& c = cache();
    {
        std::lock_guard lock(c.mu);
        ++c.tick;
        auto it = c.map.find(key);
        if (it != c.map.end()) {
            it->second.tick = c.tick;
            ++c.hits;
            return it->second.path;
        }
    }
    StrokeStyle style = render_stroke_style(sp);
    BezPath outline;
#ifdef ZELTO_RENDER_HAVE_NETWORK_PATHS
    if (net) {
        StrokeNetwork sn = doc_network_stroke_network(*net);
        outline = path_node_stroke_outline(source, style, honour, &sn);
    } else {
        outline = path_node_stroke_outline(source, style, honour, nullptr);
    }
#else
    (void)net;
    outline = path_node_stroke_outline(source, style, honour, nullptr);
#endif
    auto shared = std::make_shared<const BezPath>(std::move(outline));
    std::lock_guard lock(c.mu);
    ++c.builds;
    if (c.map.size() >= kStrokeCacheCapacity) {
        std::vector<std::uint64_t> ticks;
        ticks.reserve(c.map.size());
        for (const auto& [kk, e] : c.map) ticks.push_back(e.tick);
        std::size_t rank = ticks.size() < 2 ? 0 : ticks.size() / 2 - 1;
        std::nth_element(ticks.begin(), ticks.begin() + std::ptrdiff_t(rank), ticks.end());
        std::uint64_t cut = ticks[rank];
        std::erase_if(c.map, [cut](const auto& kv) { return kv.second.tick <= cut; });
    }
    c.map[key] = Entry{shared, ++c.tick};
    return shared;
}

std::optional<std::pair<SharedPath, bool>> render_node_stroke_outline(const Document& doc, const Node& node) {
    bool any = false;
    for (const auto& p : node.strokes()) any = any || p.visible;
    if (!any || !(node.stroke().weight > 0)) return std::nullopt;
    const bool honour = !has_open_shape(node);
    std::optional<BezPath> src;
    if (node.is<TextData>() || node.is<PageKind>() ||
        node.is<GroupKind>())
        return std::nullopt;
    if (node.is<BooleanOpKind>()) {
        if (auto g = render_node_path(doc, node, 0)) src = std::move(g->path);
    } else if (const auto* v = node.as<VectorKind>()) {
        src = render_network_stroke_path(v->network);
    } else {
        src = render_shape_path(node);
    }
    if (!src) return std::nullopt;
    auto outline = render_stroke_outline_cached(node, *src, honour);
    bool eo = node.stroke().sides.has_value() ||
              (honour && node.stroke().dashes.empty() && node.stroke().align != StrokeAlign::center);
    return std::make_pair(std::move(outline), eo);
}

StrokeCacheStats render_stroke_cache_stats() {
    Cache& c = cache();
    std::lock_guard lock(c.mu);
    return {c.map.size(), c.hits, c.builds};
}

void render_stroke_cache_clear() {
    Cache& c = cache();
    std::lock_guard lock(c.mu);
    c.map.clear();
}

}  // namespace zelto
