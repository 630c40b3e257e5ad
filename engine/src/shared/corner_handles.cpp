/*
 * Places the handles for rounding corners and for a star's inner radius, finds the one under the
 * pointer, and turns a drag into a property value. Corners are described in the layer's own
 * coordinates by point, inward bisector, half angle and largest radius; placing goes from radius
 * to distance along the bisector, and dragging goes back the same way. The world transform leads
 * from layer to page, its inverse from page to layer. A handle's index refers to the corner list,
 * so placing, dragging and reading a value all rely on the same corner order.
 */
#include "zelto/engine/routines/corner_handles.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

#include "zelto/base/json.hpp"
#include "zelto/curves/shapes.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {
namespace {

bool rect_like(const Node& n) {
    return n.is<FrameKind>() || n.is<SectionKind>() ||
           n.is<RectangleKind>() || n.is<ComponentKind>() ||
           n.is<ComponentSetKind>() || n.is<InstanceKind>();
}

bool handle_kind(const Node& n) {
    return rect_like(n) || n.is<PolygonKind>() || n.is<StarKind>();
}

double nan_min(double a, double b) {
    if (std::isnan(a)) return b;
    if (std::isnan(b)) return a;
    return std::min(a, b);
}

// The square root of the area factor gives one scale for uneven stretching: 2 across and 8 down
// count as 4. Mirroring makes no difference.
double world_scale(const Affine& t) { return std::sqrt(std::fabs(t.determinant())); }

// The argument order matters: a NaN radius passes through std::min and then loses to 0.0 in
// std::max, so the result is 0 and not NaN.
double clamp_radius(double r, double max) { return std::max(0.0, std::min(r, max)); }

double round1(double v) { return std::round(v * 10) / 10; }

std::vector<Point> polygon_points(double w, double h, std::uint32_t count) {
    std::uint32_t n = std::clamp<std::uint32_t>(count, 3, 120);
    double rx = std::isfinite(w / 2) ? w / 2 : 0, ry = std::isfinite(h / 2) ? h / 2 : 0;
    std::vector<Point> pts;
    for (std::uint32_t i = 0; i < n; ++i) {
        // Starts at the top middle and goes round with y pointing down: a 100 by 100 box with four
        // points gives (50,0), (100,50), (50,100) and (0,50).
        double a = i * 2 * std::numbers::pi / n - std::numbers::pi / 2;
        pts.push_back({rx * std::cos(a) + rx, ry * std::sin(a) + ry});
    }
    return pts;
}

}  // namespace

std::vector<CornerInfo> tool_polygon_corner(const std::vector<Point>& p, double radius) {
    if (p.size() < 2) return {};
    Point next{p[1].x - p[0].x, p[1].y - p[0].y};
    Point prev{p.back().x - p[0].x, p.back().y - p[0].y};
    double ln = std::hypot(next.x, next.y), lp = std::hypot(prev.x, prev.y);
    // Written as negations so that NaN lengths are turned away together with edges too short to
    // have a direction.
    if (!(ln >= 1e-9) || !(lp >= 1e-9)) return {};
    Point a{next.x / ln, next.y / ln}, b{prev.x / lp, prev.y / lp};
    // Rounding can push the dot product just past 1, where acos would give NaN.
    double theta = std::acos(std::clamp(a.x * b.x + a.y * b.y, -1.0, 1.0));
    Point sum{a.x + b.x, a.y + b.y};
    double ls = std::hypot(sum.x, sum.y);
    // A straight corner has no bisector, as the two directions cancel out, and a corner folded
    // onto itself has no angle to round.
    if (!(ls > 1e-9) || !(theta / 2 > 1e-6)) return {};
    // An arc of radius r touches each edge r / tan(half angle) from the corner, and that may reach
    // no further than half the shorter edge. With edges of 100 and 80 at a right angle the largest
    // radius is 40.
    return {CornerInfo{p[0], {sum.x / ls, sum.y / ls}, theta / 2, std::min(ln, lp) * 0.5 * std::tan(theta / 2), radius}};
}

std::vector<CornerInfo> tool_layer_corners(const Node& n) {
    double w = n.width, h = n.height;
    if (rect_like(n)) {
        double max = nan_min(w, h) / 2;
        const double k = std::numbers::sqrt2 / 2;
        const auto& r = n.corners().radii;
        const double q = std::numbers::pi / 4;
        // The order is top left, top right, bottom right, bottom left, and the radii and the keys
        // used when dragging follow it.
        return {CornerInfo{{0, 0}, {k, k}, q, max, r[0]}, CornerInfo{{w, 0}, {-k, k}, q, max, r[1]},
                CornerInfo{{w, h}, {-k, -k}, q, max, r[2]}, CornerInfo{{0, h}, {k, -k}, q, max, r[3]}};
    }
    if (const auto* poly = n.as<PolygonKind>())
        return tool_polygon_corner(polygon_points(w, h, poly->count), n.corners().radii[0]);
    if (const auto* star = n.as<StarKind>())
        return tool_polygon_corner(geom_star_points(w, h, star->count, star->inner_ratio), n.corners().radii[0]);
    return {};
}

std::vector<CornerHandle> tool_corner_radius_handles(const Document& doc, const std::vector<NodeId>& ids, double zoom) {
    if (ids.size() != 1) return {};
    const Node* n = doc_node(doc, ids[0]);
    if (n == nullptr || !n->visible || n->locked) return {};
    if (!(zoom > 0) || !std::isfinite(zoom) || !handle_kind(*n)) return {};
    Affine world = doc_node_world_transform(doc, n->id);
    double s = world_scale(world);
    if (!std::isfinite(s) || !(s > 1e-9)) return {};
    // The shorter side must measure at least 48 on screen: a 100 by 30 layer at scale 1 has no
    // handles at zoom 1 and gets them at zoom 2, where it measures 60.
    if (!(nan_min(n->width, n->height) * s * zoom >= 48)) return {};
    double inset = 10 / (zoom * s);
    std::vector<CornerHandle> out;
    auto corners = tool_layer_corners(*n);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const CornerInfo& c = corners[i];
        // The handle sits at the centre of the rounding circle. A radius of 20 on a rectangle
        // gives 20 / sin 45°, about 28.3 along the diagonal, which is the point (20,20). Small
        // radii are moved out to the inset, so the handle never lies on the corner itself.
        double dist = clamp_radius(c.radius, c.max_radius) / std::sin(c.half_angle);
        if (std::isnan(dist) || inset > dist) dist = inset;
        Point local{c.point.x + dist * c.bisector.x, c.point.y + dist * c.bisector.y};
        Point page = world.apply(local);
        if (std::isfinite(page.x) && std::isfinite(page.y)) out.push_back({CornerHandleKind::corner, i, page});
    }
    if (const auto* star = n->as<StarKind>()) {
        auto pts = geom_star_points(n->width, n->height, star->count, star->inner_ratio);
        if (pts.size() >= 2) {
            Point page = world.apply(pts[1]);
            if (std::isfinite(page.x) && std::isfinite(page.y))
                out.push_back({CornerHandleKind::inner_radius, 0, page});
        }
    }
    return out;
}

std::optional<CornerHandleHit> tool_corner_handle_at(const Document& doc, const std::vector<NodeId>& ids, double x,
                                                     double y, double zoom) {
    auto handles = tool_corner_radius_handles(doc, ids, zoom);
    // Page units, so the reach stays 6 on screen at any zoom.
    double reach = 6 / zoom;
    const CornerHandle* best = nullptr;
    double best_d = 0;
    for (const auto& h : handles) {
        double d = std::hypot(h.position.x - x, h.position.y - y);
        if (!(d <= reach)) continue;
        // On a tie the earlier handle stays: when all four meet in the middle of a square at full
        // radius, the first corner is taken.
        if (best == nullptr || d < best_d) best = &h, best_d = d;
    }
    if (best == nullptr) return std::nullopt;
    return CornerHandleHit{ids[0], best->kind, best->index};
}

std::optional<Json> tool_corner_handle_drag(const Document& doc, NodeId id, CornerHandleKind kind, std::size_t index,
                                            double x, double y, bool independent) {
    const Node* n = doc_node(doc, id);
    if (n == nullptr) return std::nullopt;
    auto inv = doc_affine_inverse(doc_node_world_transform(doc, id));
    if (!inv) return std::nullopt;
    Point local = inv->apply({x, y});
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return std::nullopt;
    if (kind == CornerHandleKind::corner) {
        auto corners = tool_layer_corners(*n);
        if (index >= corners.size()) return std::nullopt;
        const CornerInfo& c = corners[index];
        // The pointer's distance along the bisector times sin(half angle) is the radius again,
        // undoing the placing above: (20,20) on the first corner gives 20. A pointer behind the
        // corner gives a negative value, which is clamped to 0.
        double along = (local.x - c.point.x) * c.bisector.x + (local.y - c.point.y) * c.bisector.y;
        double value = clamp_radius(along * std::sin(c.half_angle), c.max_radius);
        const char* key = "cornerRadius";
        if (independent && rect_like(*n)) {
            static constexpr const char* kKeys[] = {"topLeftRadius", "topRightRadius", "bottomRightRadius",
                                                    "bottomLeftRadius"};
            if (index > 3) return std::nullopt;
            key = kKeys[index];
        }
        Json out = Json::object();
        out[key] = std::isfinite(value) ? Json(value) : Json(nullptr);
        return out;
    }
    const auto* star = n->as<StarKind>();
    if (star == nullptr) return std::nullopt;
    double hw = n->width / 2, hh = n->height / 2;
    auto pts = geom_star_points(n->width, n->height, star->count, 1);
    if (pts.size() < 2) return std::nullopt;
    // Dividing by the half sizes and taking off 1 puts the centre at the origin and makes an oval
    // star round. The point at ratio 1 then gives the full length, so a pointer halfway towards it
    // gives 0.5.
    Point d{pts[1].x / hw - 1, pts[1].y / hh - 1};
    Point q{local.x / hw - 1, local.y / hh - 1};
    double ratio = (q.x * d.x + q.y * d.y) / std::max(d.x * d.x + d.y * d.y, 1e-12);
    if (!std::isfinite(ratio)) return std::nullopt;
    Json out = Json::object();
    out["innerRadius"] = std::clamp(ratio, 0.001, 1.0);
    return out;
}

std::optional<double> tool_corner_handle_value(const Document& doc, NodeId id, CornerHandleKind kind,
                                               std::size_t index) {
    const Node* n = doc_node(doc, id);
    if (n == nullptr) return std::nullopt;
    if (kind == CornerHandleKind::inner_radius) {
        const auto* star = n->as<StarKind>();
        if (star == nullptr) return std::nullopt;
        return round1(star->inner_ratio * 100);
    }
    auto corners = tool_layer_corners(*n);
    if (index >= corners.size()) return std::nullopt;
    // The radius as drawn, not as stored: 80 on a 100 by 60 rectangle reads 30.
    double v = round1(clamp_radius(corners[index].radius, corners[index].max_radius));
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace zelto
