/*
 * Answers what lies under the pointer and what a handle's label or marker should show. Hit tests
 * work on quads of four corners in order around the shape, with reaches given in screen units and
 * divided by the zoom, so handles feel equally large at any scale. Selection hits gather the
 * corners and pass them to the general quad test, while frame labels go through a one-entry memo
 * in the engine's tool state. That memo is the only state written here. Comparisons are phrased so
 * that NaN ends in no hit.
 */
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"
#include "zelto/engine/tools/tool_queries.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <fmt/format.h>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/tool_rotation_origin.hpp"
#include "zelto/engine/tools/selection_handles.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/document/walk_limits.hpp"

namespace zelto {

namespace {

double dist(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The sign tells which side of the line from a to b the point is on. For a = (0,0), b = (10,0) and
// p = (5,5) it is 10 * 5 - 0 = 50; mirrored to (5,-5) it is -50.
double cross(Point a, Point b, Point p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Every edge's cross product is a number and the non-zero ones share one sign (not all zero).
bool quad_contains(const std::array<Point, 4>& q, Point p) {
    int sign = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const double c = cross(q[i], q[(i + 1) % 4], p);
        if (!std::isfinite(c)) return false;
        // A point exactly on an edge gives zero, which is skipped, so the border counts as inside.
        // A quad collapsed to a point leaves the sign at 0 and contains nothing.
        if (c == 0) continue;
        const int s = c > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return sign != 0;
}

// Matches a ring around each corner, farther than `edge` and up to `reach`, but only on the side
// facing away from the quad's centre. For a square from 0 to 100 at zoom 1, (110,110) is about
// 14.1 from corner 2, inside the 5 to 18 ring, and points outward. The first corner that fits
// wins, not the nearest.
std::optional<HandleHit> rotation_zone(const std::array<Point, 4>& q, Point p, double edge, double reach) {
    const Point m{(q[0].x + q[1].x + q[2].x + q[3].x) / 4, (q[0].y + q[1].y + q[2].y + q[3].y) / 4};
    for (std::uint8_t i = 0; i < 4; ++i) {
        const double d = dist(p, q[i]);
        const double away = (p.x - q[i].x) * (q[i].x - m.x) + (p.y - q[i].y) * (q[i].y - m.y);
        if (edge < d && d <= reach && away > 0) return HandleHit{HandleKind::RotateZone, i};
    }
    return std::nullopt;
}

std::optional<HandleHit> nearest_corner(const std::array<Point, 4>& q, Point p, double reach, std::uint8_t count) {
    std::optional<HandleHit> best;
    double best_d = 0;
    for (std::uint8_t i = 0; i < count; ++i) {
        const double d = dist(p, q[i]);
        // Written as a negation so that a NaN distance is rejected too. On equal distances the
        // strict comparison below keeps the lower index.
        if (!(d <= reach)) continue;
        if (!best || d < best_d) best = HandleHit{HandleKind::Corner, i}, best_d = d;
    }
    return best;
}

std::string one_decimal(double v) {
    double r = std::round(v * 10) / 10;
    if (r == 0) r = 0;  // no "-0"
    if (r == std::trunc(r)) return fmt::format("{:.0f}", r);
    return fmt::format("{:.1f}", r);
}

}  // namespace

// The order sets the priority: corners, then edges, then the rotation ring. A point that fits
// several gets the earliest.
std::optional<HandleHit> tool_handle_hit(const std::array<Point, 4>& q, Point p, double zoom, bool line) {
    // A zero, negative or non-finite zoom falls back to a tiny positive one, so the divisions
    // below stay finite. At zoom 2 the reaches are 2.5 for edges, 4 for corners and 9 for
    // rotation.
    const double z = std::isfinite(zoom) ? std::max(zoom, 1e-6) : 1e-6;
    const double edge = 5 / z, corner = 1.6 * edge, rotate = 18 / z;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    if (line) {
        // Only corners 0 and 1 are tested for a line, and it has no edge handles.
        if (auto c = nearest_corner(q, p, corner, 2)) return c;
        return rotation_zone(q, p, edge, rotate);
    }
    // Inside the quad the reach is capped at a quarter of the shorter side, so a small shape keeps
    // a middle that hits no handle: 12 by 40 allows 3. Outside, infinity leaves only the
    // zoom-based limits.
    const double small = quad_contains(q, p) ? std::min(dist(q[1], q[0]), dist(q[3], q[0])) / 4
                                             : std::numeric_limits<double>::infinity();
    if (auto c = nearest_corner(q, p, std::min(small, corner), 4)) return c;

    const double tol = std::min(edge, small);
    std::optional<HandleHit> best;
    double best_d = 0;
    for (std::uint8_t i = 0; i < 4; ++i) {
        const Point a = q[i], b = q[(i + 1) % 4];
        const double len2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
        // An edge without length has no direction, and dividing by its zero square would give NaN.
        if (!(len2 > 0)) continue;
        const double t = std::clamp(((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / len2, 0.0, 1.0);
        // The outer 5 percent at each end belongs to no edge. This also drops points whose
        // projection was clamped to an end.
        if (!(t > 0.05 && t < 0.95)) continue;
        const double d = dist(p, {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        if (!(d <= tol)) continue;
        if (!best || d < best_d) best = HandleHit{HandleKind::Edge, i}, best_d = d;
    }
    if (best) return best;
    return rotation_zone(q, p, edge, rotate);
}

std::optional<HandleHit> tool_selection_handle_hit(const Document& doc, const std::vector<NodeId>& ids, Point p,
                                                   double zoom) {
    if (ids.empty()) return std::nullopt;
    // One locked layer, itself or through an ancestor, disables the handles of the whole
    // selection.
    for (NodeId id : ids)
        if (tool_node_locked_deep(doc, id)) return std::nullopt;
    auto points = tool_selection_handle_points(doc, ids);
    if (!points) return std::nullopt;
    const std::array<Point, 4> corners{(*points)[0], (*points)[1], (*points)[2], (*points)[3]};
    const Node* only = ids.size() == 1 ? doc_node(doc, ids[0]) : nullptr;
    // Line treatment needs exactly one selected layer; several selected lines are handled as an
    // ordinary box.
    return tool_handle_hit(corners, p, zoom, only && only->is<LineKind>());
}

std::optional<NodeId> tool_quad_node_at(const Document& doc, NodeId page, const std::vector<LabelArea>& areas,
                                        Point p) {
    // Walks backwards, so the last area in the list wins where labels overlap.
    for (auto it = areas.rbegin(); it != areas.rend(); ++it) {
        if (!quad_contains(it->corners, p)) continue;
        const Node* n = doc_node(doc, it->id);
        // A hidden or locked layer does not block: the search goes on to the areas before it.
        if (!n || !n->visible || n->locked) continue;
        NodeId cur = it->id;
        bool on_page = false;
        // Climbs to the enclosing page. The step limit ends the walk even if parents form a loop,
        // and an area whose page is not reached is passed over.
        for (std::size_t i = 0; i < kPageOfLimit; ++i) {
            const Node* c = doc_node(doc, cur);
            if (!c) break;
            if (doc_is_page(*c)) {
                on_page = cur == page;
                break;
            }
            if (!c->parent) break;
            cur = *c->parent;
        }
        if (on_page) return it->id;
    }
    return std::nullopt;
}

std::optional<NodeId> tool_frame_label_at(Engine& e, const DocTab* tab, Point p) {
    if (!tab) return std::nullopt;
    ToolState& tools = engine_tools(e);
    LabelHitMemo& memo = tools.label_hit;
    // Neither owner ordering before the other means both pointers share one control block.
    // Comparing ownership avoids mistaking a new document at a reused address for the old one.
    const bool same_doc = !memo.doc.owner_before(tab->document) && !tab->document.owner_before(memo.doc);
    // The stamp changes whenever set_label_areas replaces the list, which makes the remembered
    // answer stale. The point must match exactly.
    if (memo.set && same_doc && !memo.doc.expired() && memo.page == tab->page && memo.p.x == p.x &&
        memo.p.y == p.y && memo.areas == tools.label_areas_stamp)
        return memo.hit;
    std::optional<NodeId> hit = tool_quad_node_at(*tab->document, tab->page, tools.label_areas, p);
    // A miss is stored as well, so repeated queries over empty canvas skip the search too.
    memo = LabelHitMemo{tab->document, tab->page, p, tools.label_areas_stamp, hit, true};
    return hit;
}

// Returns the first open end within the radius, in the order of `ids` and then of vertices, not
// the closest.
std::optional<std::pair<NodeId, std::size_t>> tool_open_endpoint_at(const Document& doc, const std::vector<NodeId>& ids,
                                                                    Point p, double radius) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        const auto* vec = n ? n->as<VectorKind>() : nullptr;
        if (!vec) continue;
        const VectorNetwork& net = vec->network;
        std::vector<std::uint32_t> uses(net.vertices.size(), 0);
        for (const Segment& s : net.segments) {
            // The index check keeps a segment that names a nonexistent vertex from writing past
            // the counters.
            if (s.a < uses.size()) ++uses[s.a];
            if (s.b < uses.size()) ++uses[s.b];
        }
        const Affine world = doc_node_world_transform(doc, id);
        for (std::size_t v = 0; v < net.vertices.size(); ++v) {
            // An open end is used by exactly one segment end. A lone vertex has 0, a joint 2 or
            // more, and a segment looping back to its own vertex counts twice.
            if (uses[v] != 1) continue;
            const Point at = world.apply({net.vertices[v].x, net.vertices[v].y});
            if (dist(at, p) <= radius) return std::pair{id, v};
        }
    }
    return std::nullopt;
}

std::optional<RadiusHandleAt> tool_radius_handle_at(const Document& doc, NodeId id, CornerHandleKind kind,
                                                    std::size_t index, double zoom) {
    const auto value = tool_corner_handle_value(doc, id, kind, index);
    if (!value) return std::nullopt;
    for (const CornerHandle& h : tool_corner_radius_handles(doc, {id}, zoom))
        if (h.kind == kind && (kind != CornerHandleKind::corner || h.index == index))
            return RadiusHandleAt{kind, index, *value, h.position};
    return std::nullopt;
}

std::optional<Rect> node_page_bounds(const Document& doc, NodeId id, const Affine& extra) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::nullopt;
    // The layer's own rectangle goes through its world transform first and `extra` second.
    return Rect{0, 0, n->width, n->height}.transformed(extra * doc_node_world_transform(doc, id));
}

std::optional<std::string> tool_arc_label(double start, double sweep, double ratio, ArcHandle which) {
    switch (which) {
        case ArcHandle::sweep: {
            // A full turn is 100 percent, so a sweep of pi / 2 reads "Sweep 25%". The sign is
            // kept.
            const double v = sweep / (2 * std::numbers::pi) * 100;
            if (!std::isfinite(v)) return std::nullopt;
            return "Sweep " + one_decimal(v) + "%";
        }
        case ArcHandle::start: {
            // fmod keeps the sign of its input, so -90 degrees stays -90 and the correction below
            // turns it into 270.
            double v = std::fmod(start * 57.29577951308232, 360.0);
            if (!std::isfinite(v)) return std::nullopt;
            if (v < 0) v += 360;
            return "Start " + one_decimal(v) + "°";
        }
        case ArcHandle::ratio: {
            const double v = ratio * 100;
            if (!std::isfinite(v)) return std::nullopt;
            return "Ratio " + one_decimal(v) + "%";
        }
    }
    return std::nullopt;
}

std::optional<Point> tool_rotation_origin_marker(const DocTab& tab) {
    const RotationOrigin& o = tab.rotation_origin;
    // The marker holds only for the selection it was set on; once the selection differs, it is no
    // longer shown.
    if (!o.shown || o.ids.empty() || o.ids != tab.selection) return std::nullopt;
    if (tab.vector_edit || tab.text_edit) return std::nullopt;
    return tool_rotation_origin(tab);
}

}  // namespace zelto
