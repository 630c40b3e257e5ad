/*
 * Works out where a stroke's width points show on the page, and which of them, or which spot of
 * the stroke, lies under a pointer. The start is the centre line with its profile and weight, in
 * the layer's own space; positions along it are fractions of a polyline's length, and the world
 * transform takes the results to the page. The hit test and the JSON form read the same marker
 * list, so handles pushed outward are hit where the list puts them. Pointer reach and least handle
 * distance are divided by zoom to become page units.
 */
#include "zelto/engine/vector/width_markers.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/base/json.hpp"
#include "zelto/document/network_paths.hpp"
#include "zelto/document/width_ops.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/geometry.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {

namespace {

double dist(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// JSON has no infinity or NaN, so such a number becomes null.
Json finite_json(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
Json point(Point p) { return Json::array({finite_json(p.x), finite_json(p.y)}); }

}  // namespace

std::optional<StrokeCenterline> vec_stroke_centerline(const Document& doc, NodeId node) {
    const Node* n = doc_node(doc, node);
    if (!n) return std::nullopt;
    std::optional<BezPath> path;
    if (const VectorKind* vk = n->as<VectorKind>()) path = doc_network_stroke_path(vk->network);
    else path = render_shape_path(*n);
    if (!path) return std::nullopt;
    auto lines = geom_path_to_polylines(*path);
    if (!lines) return std::nullopt;
    StrokeCenterline out;
    out.polylines = std::move(*lines);
    const auto& profile = n->stroke().width_profile;
    // A missing and an empty profile both leave `points` unset, so callers have one case to test
    // for an even stroke.
    if (profile && !profile->points.empty()) out.points = profile->points;
    out.weight = n->stroke().weight;
    return out;
}

namespace {

// The marker of widths (left, right) at local point p with unit normal n: its centre and side
// handles on the page, the handles at least `m` page units out.
WidthPointView marker_at(const Affine& w, Point p, Point n, double left, double right, double h, double m,
                         std::uint64_t index) {
    const Point at = w.apply(p);
    // The normal is mapped as the difference of two mapped points, which cancels the transform's
    // translation.
    const Point big = w.apply({p.x + n.x, p.y + n.y});
    const Point nn{big.x - at.x, big.y - at.y};
    const double nl = std::hypot(nn.x, nn.y);
    // A transform that flattens the normal leaves no direction to follow; a fixed one stands in,
    // avoiding a division by zero.
    const Point u = nl > 1e-12 ? Point{nn.x / nl, nn.y / nl} : Point{0, 1};
    // Measured after the transform, so layer scale counts: h = 5, a right width of 1.5 and a scale
    // of 2 put the handle 15 page units out. The minimum m keeps a handle of width 0 apart from
    // the centre.
    const double r = std::max(dist(w.apply({p.x + n.x * right * h, p.y + n.y * right * h}), at), m);
    const double l = std::max(dist(w.apply({p.x + n.x * left * h, p.y + n.y * left * h}), at), m);
    WidthPointView v;
    v.index = index;
    v.at = at;
    v.sides = {Point{at.x + u.x * r, at.y + u.y * r}, Point{at.x - u.x * l, at.y - u.y * l}};
    // In the layer's own units, unlike the handle positions.
    v.width = (left + right) * h;
    v.one_sided = std::abs(left - right) > 1e-9;
    return v;
}

// 8 page units at zoom 1 and 4 at zoom 2; the floor keeps a zoom of 0 from dividing by zero.
double min_distance(double z) { return 8 / std::max(z, 1e-6); }

}  // namespace

// A width point gets a marker on each usable polyline, so two polylines and three points give six
// markers, with each index appearing twice.
std::vector<WidthPointView> vec_width_markers(const Document& doc, const VectorEditSession& session, double zoom) {
    std::vector<WidthPointView> out;
    const auto line = vec_stroke_centerline(doc, session.node);
    if (!line || !line->points) return out;
    const Affine w = doc_node_world_transform(doc, session.node);
    const double m = min_distance(zoom);
    const double h = line->weight * 0.5;
    for (const Polyline& pl : line->polylines) {
        const double total = pl.length();
        // Written as a negated comparison so that a NaN length is skipped as well.
        if (pl.lengths.empty() || !(total > 1e-9)) continue;
        for (std::size_t i = 0; i < line->points->size(); ++i) {
            const WidthPoint& wp = (*line->points)[i];
            if (!std::isfinite(wp.t)) continue;
            const double s = std::clamp(wp.t, 0.0, 1.0) * total;
            // `lengths` holds the running length at each point, and the first one past s ends the
            // piece that contains s. With {0, 10, 30} and t = 0.5, s is 15, j is 2 and f is 5 / 20
            // = 0.25. At t = 1 nothing lies past s, and the clamp below falls back to the last
            // piece.
            const std::size_t k = static_cast<std::size_t>(
                std::upper_bound(pl.lengths.begin(), pl.lengths.end(), s) - pl.lengths.begin());
            const std::size_t j = std::clamp<std::size_t>(k, 1, std::max<std::size_t>(pl.points.size() - 1, 1));
            if (j >= pl.points.size() || j >= pl.lengths.size()) continue;
            const double piece = pl.lengths[j] - pl.lengths[j - 1];
            const double f = piece > 1e-12 ? std::clamp((s - pl.lengths[j - 1]) / piece, 0.0, 1.0) : 0.0;
            const Point a = pl.points[j - 1], b = pl.points[j];
            const Point p{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
            const Point d{b.x - a.x, b.y - a.y};
            const double dl = std::max(std::hypot(d.x, d.y), 1e-12);
            // The piece's direction turned a quarter: (1, 0) gives (0, 1). This side takes the
            // right width.
            const Point n{-d.y / dl, d.x / dl};
            out.push_back(marker_at(w, p, n, wp.scale * (1 - wp.bias), wp.scale * (1 + wp.bias), h, m, i));
        }
    }
    return out;
}

std::vector<WidthPointView> vec_width_hover_marker(const Document& doc, const VectorEditSession& session, double t,
                                                   double zoom) {
    std::vector<WidthPointView> out;
    const auto line = vec_stroke_centerline(doc, session.node);
    if (!line) return out;
    const auto [left, right] = line->points ? doc_width_at(*line->points, t) : std::pair{1.0, 1.0};
    const Affine w = doc_node_world_transform(doc, session.node);
    for (const Polyline& pl : line->polylines)
        if (const auto at = geom_polyline_point_at(pl, t))
            out.push_back(marker_at(w, at->point, at->normal, left, right, line->weight * 0.5, min_distance(zoom),
                                    kNoWidthIndex));
    return out;
}

// Tries side handles (kind 1), then centres (kind 0), then the bare stroke (kind 2), so a handle
// wins over the stroke beneath it. A default-built result means nothing was hit.
WidthHit vec_width_hit_test(const Document& doc, const VectorEditSession& session, double x, double y, double zoom) {
    const Point q{x, y};
    const std::vector<WidthPointView> markers = vec_width_markers(doc, session, zoom);
    const double tol = 6 / std::max(zoom, 1e-6);
    // The first marker within reach, replaced only by a strictly nearer one.
    auto pick = [&](auto distance_of) -> std::optional<std::size_t> {
        std::optional<std::size_t> best;
        double best_d = 0;
        for (std::size_t i = 0; i < markers.size(); ++i) {
            const double d = distance_of(markers[i]);
            if (d <= tol && (!best || d < best_d)) {
                best = i;
                best_d = d;
            }
        }
        return best;
    };
    if (const auto i = pick([&](const WidthPointView& m) { return std::min(dist(q, m.sides[0]), dist(q, m.sides[1])); })) {
        // Where several polylines carry this point, the side comes from the nearest handle among
        // all its markers, not just the picked one; a tie goes to the right.
        double r = INFINITY, l = INFINITY;
        for (const WidthPointView& m : markers)
            if (m.index == markers[*i].index) {
                r = std::min(r, dist(q, m.sides[0]));
                l = std::min(l, dist(q, m.sides[1]));
            }
        return WidthHit{1, l >= r, markers[*i].index, 0};
    }
    if (const auto i = pick([&](const WidthPointView& m) { return dist(q, m.at); }))
        return WidthHit{0, false, markers[*i].index, 0};

    const auto line = vec_stroke_centerline(doc, session.node);
    if (!line) return {};
    const Affine w = doc_node_world_transform(doc, session.node);
    const auto inv = w.inverse();
    // A layer flattened by its transform can't be mapped back, so its stroke can't be hit.
    if (!inv) return {};
    const Point local = inv->apply(q);
    std::optional<std::pair<std::size_t, PolylineNearest>> best;
    for (std::size_t i = 0; i < line->polylines.size(); ++i)
        if (const auto n = geom_polyline_nearest(line->polylines[i], local); n && (!best || n->distance < best->second.distance))
            best = {i, *n};
    if (!best) return {};
    const double t = best->second.fraction;
    const auto at = geom_polyline_point_at(line->polylines[best->first], t);
    if (!at) return {};
    const bool side = (local.x - at->point.x) * at->normal.x + (local.y - at->point.y) * at->normal.y >= 0;
    double factor = 1;
    if (line->points) {
        const auto [left, right] = doc_width_at(*line->points, t);
        factor = side ? right : left;
    }
    // The root of the determinant is the transform's mean scale: 2 by 8 gives 4, so weight 10 at
    // factor 1 reaches 4 * 5 = 20 page units from the line.
    const double b = std::sqrt(std::abs(w.a() * w.d() - w.b() * w.c())) * line->weight * 0.5 * factor;
    // Thin strokes can still be hit within the pointer tolerance, which also stands in for a NaN
    // width.
    const double reach = std::isnan(b) ? tol : std::max(tol, b);
    if (reach >= dist(q, w.apply(at->point))) return WidthHit{2, side, 0, t};
    return {};
}

// Uses a fixed zoom of 1, so the handles' least distance here doesn't follow the view.
Json vec_width_markers_json(const Document& doc, const VectorEditSession& session) {
    Json out = Json::array();
    for (const WidthPointView& v : vec_width_markers(doc, session, 1))
        out.push_back(Json{{"index", v.index},
                           {"at", point(v.at)},
                           {"sides", Json::array({point(v.sides[0]), point(v.sides[1])})},
                           {"width", finite_json(v.width)},
                           {"oneSided", v.one_sided}});
    return out;
}

}  // namespace zelto
