#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/vector/regions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/engine_caches.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/curves/curve_math.hpp"
#include "zelto/curves/flatten.hpp"
#include "zelto/document/network_paths.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/vector/edit_args.hpp"
#include "zelto/engine/vector/hit_test.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {

namespace {

double scale_of(const Affine& m) { return std::sqrt(std::abs(m.a() * m.d() - m.b() * m.c())); }

bool positive_normal(double v) { return std::isnormal(v) && v > 0; }

// The closed polylines of a flattened path.
std::vector<std::vector<Point>> closed_polylines(const BezPath& flat) {
    std::vector<std::vector<Point>> out;
    for (const PathEl& el : flat) {
        if (el.kind == PathElKind::MoveTo) out.push_back({el.p[0]});
        else if (el.kind == PathElKind::LineTo && !out.empty()) out.back().push_back(el.p[0]);
    }
    std::erase_if(out, [](const std::vector<Point>& pl) { return pl.size() < 2; });
    return out;
}

}  // namespace

std::optional<std::uint64_t> vec_region_at_point(const Document& doc, const VectorEditSession& session, double x,
                                                 double y, double zoom) {
    if (!positive_normal(zoom)) return std::nullopt;
    const Node* n = doc_node(doc, session.node);
    const VectorNetwork* net = vec_network_of(doc, session.node);
    if (!n || !net || net->regions.empty() ||
        std::ranges::none_of(n->fills(), [](const Paint& p) { return p.visible; }))
        return std::nullopt;
    const Affine w = doc_node_world_transform(doc, session.node);
    const auto inv = w.inverse();
    if (!inv) return std::nullopt;
    const Point p = inv->apply({x, y});
    if (!is_finite(p)) return std::nullopt;
    const double u = 1 / zoom / std::max(scale_of(w), 1e-9);
    for (const Vertex& v : net->vertices)
        if (distance(doc_vertex_pos(v), p) <= 3.5 * u) return std::nullopt;
    for (const Segment& s : net->segments) {
        if (!doc_segment_ends_exist(*net, s)) continue;
        const Point p0 = doc_vertex_pos(net->vertices[s.a]), p3 = doc_vertex_pos(net->vertices[s.b]);
        const CubicBez c{p0, p0 + s.ta, p3 + s.tb, p3};
        if (vec_cubic_box_distance_sq(c, p) > 4 * u * u) continue;
        if (cubic_nearest(c, p).distance_sq <= 4 * u * u) return std::nullopt;
    }
    const auto rounded = doc_network_round_corners(*net);
    return doc_region_at(rounded ? *rounded : *net, p);
}

std::vector<HatchLine> vec_hatch_lines(const Rect& box, Point origin, Point direction, double spacing) {
    std::vector<HatchLine> out;
    const bool finite = std::isfinite(box.x0) && std::isfinite(box.y0) && std::isfinite(box.x1) &&
                        std::isfinite(box.y1) && is_finite(origin) && is_finite(direction) && std::isfinite(spacing);
    if (!finite || !(spacing > 0) || length(direction) <= 1e-12 || box.x1 < box.x0 || box.y1 < box.y0) return out;
    const Point d = direction * (1 / length(direction));
    const Point n{-d.y, d.x};
    double lo = INFINITY, hi = -INFINITY;
    for (Point c : {Point{box.x0, box.y0}, Point{box.x1, box.y0}, Point{box.x1, box.y1}, Point{box.x0, box.y1}}) {
        lo = std::min(lo, dot(n, c - origin));
        hi = std::max(hi, dot(n, c - origin));
    }
    const double first = std::floor(lo / spacing), last = std::ceil(hi / spacing);
    if (!(last - first <= 20000)) return out;
    const Point c = box.center();
    const double half = std::max(std::hypot(box.width(), box.height()), spacing);
    const double q = dot(n, c - origin);
    // Counted by an integer: far from the origin a double no longer steps by one.
    const auto count = static_cast<std::int64_t>(last - first);
    for (std::int64_t k = 0; k <= count; ++k) {
        const double i = first + static_cast<double>(k);
        const Point m = c + n * (spacing * i - q);
        out.push_back({m - d * half, m + d * half, saturating_cast<std::int64_t>(i)});
    }
    return out;
}

// One straight piece of a flattened outline (kept in the engine's outline cache, so named).
struct HatchEdge {
    Point a, b;
};

namespace {

std::vector<HatchEdge> edges_of(std::span<const std::vector<Point>> polylines) {
    std::vector<HatchEdge> out;
    for (const std::vector<Point>& pl : polylines)
        for (std::size_t i = 0; i < pl.size(); ++i) out.push_back({pl[i], pl[(i + 1) % pl.size()]});
    return out;
}

// The line's pieces inside, from the edges that may cross it (in their order in the outline).
template <class Edges>
void clip_line(const Edges& edges, bool even_odd, Point s, Point t, std::vector<LineSeg>& out) {
    const Point v = t - s;
    const double vv = dot(v, v);
    if (!std::isfinite(vv) || vv <= 1e-18) return;
    const Point n = Point{-v.y, v.x} * (1 / std::sqrt(vv));
    std::vector<std::pair<double, int>> crossings;
    for (const HatchEdge& e : edges) {
        const double ds = dot(n, e.a - s), de = dot(n, e.b - s);
        const int dir = ds <= 0 && 0 < de ? 1 : de <= 0 && 0 < ds ? -1 : 0;
        if (dir == 0) continue;
        const Point x = e.a + (e.b - e.a) * (ds / (ds - de));
        const double u = dot(x - s, v) / vv;
        if (std::isfinite(u)) crossings.emplace_back(u, dir);
    }
    std::stable_sort(crossings.begin(), crossings.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    int sum = 0;
    double prev = 0;
    for (const auto& [u, dir] : crossings) {
        const bool inside = even_odd ? (sum % 2 != 0) : sum != 0;
        const double a = std::clamp(prev, 0.0, 1.0), b = std::clamp(u, 0.0, 1.0);
        if (inside && b > a) out.push_back({s + v * a, s + v * b});
        sum += dir;
        prev = u;
    }
}

// A view of the edges listed by index.
struct EdgeSubset {
    const std::vector<HatchEdge>& all;
    const std::vector<std::uint32_t>& picked;
    struct It {
        const EdgeSubset* set;
        std::size_t i;
        const HatchEdge& operator*() const { return set->all[set->picked[i]]; }
        It& operator++() {
            ++i;
            return *this;
        }
        bool operator!=(const It& o) const { return i != o.i; }
    };
    It begin() const { return {this, 0}; }
    It end() const { return {this, picked.size()}; }
};

}  // namespace

std::vector<LineSeg> vec_clip_line_to_polygons(std::span<const std::vector<Point>> polylines, bool even_odd, Point s,
                                               Point t) {
    std::vector<LineSeg> out;
    clip_line(edges_of(polylines), even_odd, s, t, out);
    return out;
}

// One region's outline flattened in a frame (the layer-to-screen transform, or its turn and scale
// alone), with its box and edges; and the stripes last cut from it over a window of that frame.
struct HatchOutline {
    std::uint64_t region = 0;
    Affine m;
    std::vector<std::vector<Point>> polylines;
    std::vector<HatchEdge> edges;
    Rect box;
    bool has_stripes = false;
    std::optional<Rect> window;
    double spacing = 0;
    std::vector<LineSeg> stripes;
};

namespace {

constexpr std::size_t kKeptOutlines = 64;

HatchOutline outline_of(const VectorNetwork& shape, std::uint64_t r, const Affine& m) {
    HatchOutline o;
    o.region = r;
    o.m = m;
    auto path = doc_region_path(shape, r);
    if (!path) return o;
    o.polylines = closed_polylines(flatten_path(path->transformed(m), 0.25));
    Rect box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const auto& pl : o.polylines)
        for (Point p : pl) box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
    o.box = box;
    o.edges = edges_of(o.polylines);
    return o;
}

void cut_stripes(const HatchOutline& o, bool even_odd, const std::optional<Rect>& window, Point origin,
                 double spacing, bool bucketed, std::vector<LineSeg>& out) {
    const Point dir{0.70710678, -0.70710678};
    const Point across{-dir.y, dir.x};
    Rect box = o.box;
    if (window) box = {std::max(box.x0, window->x0), std::max(box.y0, window->y0), std::min(box.x1, window->x1),
                       std::min(box.y1, window->y1)};
    if (!(box.width() > 0 && box.height() > 0)) return;
    const double diagonal = std::hypot(box.width(), box.height());
    std::vector<std::pair<Point, Point>> ends;
    for (const HatchLine& line : vec_hatch_lines(box, origin, dir, spacing)) {
        const Point mid = (line.p0 + line.p1) * 0.5;
        const double half = distance(mid, box.center()) + diagonal + spacing;
        ends.emplace_back(mid - dir * half, mid + dir * half);
    }
    if (!bucketed) {
        for (const auto& [a, b] : ends) clip_line(o.edges, even_odd, a, b, out);
        return;
    }
    // Every stripe runs the same way: an edge can cross only the stripes whose place across
    // lies within its own, so each edge is handed to those alone (in outline order).
    std::vector<double> place;
    for (const auto& [a, b] : ends) place.push_back(dot(across, a));
    std::vector<std::vector<std::uint32_t>> near(ends.size());
    for (std::uint32_t i = 0; i < o.edges.size(); ++i) {
        const double pa = dot(across, o.edges[i].a), pb = dot(across, o.edges[i].b);
        const double slack = 1e-6 * (1 + std::max(std::abs(pa), std::abs(pb)));
        const auto from = std::lower_bound(place.begin(), place.end(), std::min(pa, pb) - slack);
        const auto to = std::upper_bound(place.begin(), place.end(), std::max(pa, pb) + slack);
        for (auto at = from; at < to; ++at) near[static_cast<std::size_t>(at - place.begin())].push_back(i);
    }
    for (std::size_t j = 0; j < ends.size(); ++j)
        clip_line(EdgeSubset{o.edges, near[j]}, even_odd, ends[j].first, ends[j].second, out);
}

// The part of the piece inside the rectangle (the rectangle is convex: one part at most).
std::optional<LineSeg> inside_rect(const LineSeg& l, const Rect& r) {
    double lo = 0, hi = 1;
    const Point v = l.p1 - l.p0;
    for (auto [p, q] : std::to_array<std::pair<double, double>>(
             {{-v.x, l.p0.x - r.x0}, {v.x, r.x1 - l.p0.x}, {-v.y, l.p0.y - r.y0}, {v.y, r.y1 - l.p0.y}})) {
        if (p == 0) {
            if (q < 0) return std::nullopt;
            continue;
        }
        const double u = q / p;
        if (p < 0) lo = std::max(lo, u);
        else hi = std::min(hi, u);
    }
    if (!(hi > lo)) return std::nullopt;
    return LineSeg{lo == 0 ? l.p0 : l.p0 + v * lo, hi == 1 ? l.p1 : l.p0 + v * hi};
}

// The pieces moved by `shift`, those within `clip` cut to it. A sliver left where a piece ends on
// the clip's edge is dropped: it shows nothing, and rounding decides whether it is there at all.
void place_stripes(std::span<const LineSeg> stripes, Point shift, const std::optional<Rect>& clip,
                   std::vector<LineSeg>& out) {
    for (const LineSeg& l : stripes) {
        const LineSeg moved{l.p0 + shift, l.p1 + shift};
        if (!clip) out.push_back(moved);
        else if (auto in = inside_rect(moved, *clip); in && distance(in->p0, in->p1) > 1e-6) out.push_back(*in);
    }
}

bool covers(const Rect& outer, const Rect& inner) {
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

}  // namespace

// The stripes are drawn every frame while the network and the view stay put: the outlines of the
// last network hatched are kept, per region and layer-to-screen transform, until it changes.
struct VecOutlineCache {
    std::vector<Vertex> vertices;
    std::vector<Segment> segments;
    std::vector<Region> regions;
    std::vector<HatchOutline> outlines;
};

namespace {

// `kept`: stripes from the engine's outline cache (the fast path); without one every stripe against
// the whole outline, flattened afresh (the reference).
std::vector<LineSeg> hatching(const Document& doc, const VectorEditSession& session,
                              const std::vector<std::uint64_t>& regions, const std::optional<Rect>& clip,
                              const Affine& view, EngineCaches* kept) {
    std::vector<LineSeg> out;
    const double s = scale_of(view);
    if (!positive_normal(s) || regions.empty()) return out;
    const double k = std::clamp(std::round(std::log2(s)), -1000.0, 1000.0);
    const double spacing = 8 * s / std::exp2(k);
    if (!std::isfinite(spacing) || spacing == 0) return out;
    const VectorNetwork* net = vec_network_of(doc, session.node);
    if (!net) return out;
    const Affine m = view * doc_node_world_transform(doc, session.node);
    const Point origin = m.apply({0, 0});
    std::optional<VectorNetwork> rounded;
    bool rounded_made = false;
    auto shape = [&]() -> const VectorNetwork& {
        if (!rounded_made) rounded = doc_network_round_corners(*net);
        rounded_made = true;
        return rounded ? *rounded : *net;
    };
    std::vector<bool> seen(net->regions.size(), false);
    if (!kept) {
        std::vector<LineSeg> cut;
        for (std::uint64_t r : regions) {
            if (r >= shape().regions.size() || seen[r]) continue;
            seen[r] = true;
            const bool even_odd = shape().regions[r].winding == WindingRule::evenOdd;
            cut.clear();
            cut_stripes(outline_of(shape(), r, m), even_odd, clip, origin, spacing, false, cut);
            place_stripes(cut, {0, 0}, clip, out);
        }
        return out;
    }
    // Kept in the frame of the transform's turn and scale alone, so a pan only moves them: they
    // are cut again when the network or the zoom changes, or the clip leaves the window they
    // were cut over.
    const Point shift{m.e(), m.f()};
    const Affine frame{{m.a(), m.b(), m.c(), m.d(), 0, 0}};
    std::optional<Rect> want;
    if (clip) want = Rect{clip->x0 - shift.x, clip->y0 - shift.y, clip->x1 - shift.x, clip->y1 - shift.y};
    VecOutlineCache& cache = kept->vec_outlines.get();
    if (cache.vertices != net->vertices || cache.segments != net->segments || cache.regions != net->regions) {
        cache.vertices = net->vertices;
        cache.segments = net->segments;
        cache.regions = net->regions;
        cache.outlines.clear();
    }
    for (std::uint64_t r : regions) {
        if (r >= net->regions.size() || seen[r]) continue;
        seen[r] = true;
        auto it = std::find_if(cache.outlines.begin(), cache.outlines.end(),
                               [&](const HatchOutline& o) { return o.region == r && o.m == frame; });
        if (it == cache.outlines.end()) {
            if (cache.outlines.size() >= kKeptOutlines) cache.outlines.clear();
            cache.outlines.push_back(outline_of(shape(), r, frame));
            it = cache.outlines.end() - 1;
        }
        const bool usable = it->has_stripes && it->spacing == spacing &&
                            (!it->window || (want && covers(*it->window, *want)));
        if (!usable) {
            // A window a clip's size beyond the clip on every side, so panning cuts again only
            // after a clip's width or height.
            std::optional<Rect> window;
            if (want) {
                const double grow = std::max(want->width(), want->height());
                window = want->inflate(grow);
                if (covers(*window, it->box)) window.reset();
            }
            it->stripes.clear();
            const bool even_odd = net->regions[r].winding == WindingRule::evenOdd;
            cut_stripes(*it, even_odd, window, {0, 0}, spacing, true, it->stripes);
            it->has_stripes = true;
            it->window = window;
            it->spacing = spacing;
        }
        place_stripes(it->stripes, shift, clip, out);
    }
    return out;
}

}  // namespace

std::vector<LineSeg> vec_region_hatching(EngineCaches& caches, const Document& doc, const VectorEditSession& session,
                                         const std::vector<std::uint64_t>& regions, const std::optional<Rect>& clip,
                                         const Affine& view) {
    return hatching(doc, session, regions, clip, view, &caches);
}

std::vector<LineSeg> vec_region_hatching_plain(const Document& doc, const VectorEditSession& session,
                                               const std::vector<std::uint64_t>& regions,
                                               const std::optional<Rect>& clip, const Affine& view) {
    return hatching(doc, session, regions, clip, view, nullptr);
}

namespace {

// The stripes of a session's regions, through the engine's caches.
VecPointEntries cached_hatching(const Engine& e) {
    EngineCaches& caches = *engine_context(e).caches();
    return [&caches](const Document& doc, const VectorEditSession& session, const std::vector<std::uint64_t>& regions,
                     const std::optional<Rect>& c,
                     const Affine& v) { return vec_region_hatching(caches, doc, session, regions, c, v); };
}

}  // namespace

std::vector<LineSeg> vec_session_hatching(const Engine& e, TabId tab, const std::optional<Rect>& clip,
                                          const Affine& view) {
    return vec_session_point_list(e, tab, clip, view, cached_hatching(e));
}

}  // namespace zelto
