// The selection box of the canvas tools and the rotation origin kept per tab.
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/tool_rotation_origin.hpp"

#include <cmath>
#include <numbers>
#include <unordered_set>

#include "zelto/document/tree_query.hpp"

namespace zelto {

namespace {

// In radians, about 0.006 of a degree: enough to absorb rounding in composed transforms without
// merging turns that differ visibly.
constexpr double kAngleTolerance = 1e-4;
constexpr double kSingular = 1e-12;

// Ids without an ancestor among them, each once, in the given order.
std::vector<NodeId> topmost_unique(const Document& doc, const std::vector<NodeId>& ids) {
    // The full set is built before the loop, so a child is dropped even when it is listed before
    // its parent: child, parent, child gives just the parent.
    const std::unordered_set<NodeId> all(ids.begin(), ids.end());
    std::unordered_set<NodeId> seen;
    std::vector<NodeId> out;
    for (NodeId id : ids) {
        if (!seen.insert(id).second) continue;
        bool nested = false;
        for (NodeId up : doc_ancestor_ids(doc, id))
            if (all.contains(up)) {
                nested = true;
                break;
            }
        if (!nested) out.push_back(id);
    }
    return out;
}

// Grows [lo, hi] by v; a value that is not a number changes nothing.
void widen(double& lo, double& hi, double v) {
    if (std::isnan(v)) return;
    // Two separate tests, not an either-or: the range starts as +infinity to -infinity, and the
    // first value has to set both ends.
    if (v < lo) lo = v;
    if (v > hi) hi = v;
}

double x_angle(const Affine& w) { return std::atan2(w.b(), w.a()); }

bool near_quarter_turn(double theta) {
    const double q = std::numbers::pi / 2;
    return std::abs(theta - std::round(theta / q) * q) < kAngleTolerance;
}

// Turns are compared modulo half a turn, since a box turned by 180 degrees has the same sides. The
// remainder may fall just above 0 or just below pi, and both mean equal, hence the smaller of it
// and its rest.
bool same_rotation(double theta, double other) {
    double g = std::fmod(other - theta, std::numbers::pi);
    if (g < 0) g += std::numbers::pi;
    const double rest = std::numbers::pi - g;
    return (std::isnan(rest) ? g : std::min(g, rest)) < kAngleTolerance;
}

SelectionBox box_of_rect(double x0, double y0, double x1, double y1) {
    return SelectionBox{{1, 0}, {0, 1}, {x0, y0}, x1 - x0, y1 - y0};
}

}  // namespace

std::optional<SelectionBox> tool_selection_box(const Document& doc, const std::vector<NodeId>& ids) {
    const std::vector<NodeId> top = topmost_unique(doc, ids);
    if (top.empty()) return std::nullopt;
    if (top.size() == 1) {
        const Node* n = doc_node(doc, top.front());
        if (!n) return std::nullopt;
        const Affine w = doc_node_world_transform(doc, n->id);
        // A single layer keeps its own frame, including scale and skew: the axes are its
        // transform's columns and the size is in the layer's units. The boxes for several layers
        // have axes of length one and sizes in page units.
        return SelectionBox{{w.a(), w.b()}, {w.c(), w.d()}, {w.e(), w.f()}, n->width, n->height};
    }
    const double theta = x_angle(doc_node_world_transform(doc, top.front()));
    // Quarter turns are left to the page-aligned box below, which fits them just as closely. One
    // layer turned differently is enough to send the whole selection there.
    bool turned = std::isfinite(theta) && !near_quarter_turn(theta);
    for (std::size_t i = 1; turned && i < top.size(); ++i)
        turned = same_rotation(theta, x_angle(doc_node_world_transform(doc, top[i])));
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    bool any = false;
    if (turned) {
        const double c = std::cos(theta), s = std::sin(theta);
        const Affine back{{c, -s, s, c, 0, 0}};  // the inverse of the rotation by theta
        for (NodeId id : top) {
            const Node* n = doc_node(doc, id);
            if (!n) continue;
            // Turning everything back by theta makes the common box upright, so plain minimums and
            // maximums of the corners measure it. The origin is turned forward again when the
            // result is built.
            const Affine m = back * doc_node_world_transform(doc, id);
            for (Point p : {Point{0, 0}, Point{n->width, 0}, Point{n->width, n->height}, Point{0, n->height}}) {
                const Point q = m.apply(p);
                widen(x0, x1, q.x);
                widen(y0, y1, q.y);
            }
            any = true;
        }
        // With no node found the range is still infinite, so no box may be made from it.
        if (!any) return std::nullopt;
        return SelectionBox{{c, s}, {-s, c}, {c * x0 - s * y0, s * x0 + c * y0}, x1 - x0, y1 - y0};
    }
    for (NodeId id : top) {
        const auto b = doc_node_world_bounds(doc, id);
        if (!b) continue;
        widen(x0, x1, b->x0);
        widen(x0, x1, b->x1);
        widen(y0, y1, b->y0);
        widen(y0, y1, b->y1);
        any = true;
    }
    if (!any) return std::nullopt;
    return box_of_rect(x0, y0, x1, y1);
}

// The order is fixed: 0 to 3 are the corners from the origin round the box, 4 to 7 the middles of
// the sides that follow each corner, and 8 the centre, which `tool_rotation_origin` reads by that
// index.
std::optional<std::array<Point, 9>> tool_selection_handle_points(const Document& doc, const std::vector<NodeId>& ids) {
    const auto box = tool_selection_box(doc, ids);
    if (!box) return std::nullopt;
    const auto at = [&](double u, double v) {
        return Point{box->origin.x + box->x_axis.x * u + box->y_axis.x * v,
                     box->origin.y + box->x_axis.y * u + box->y_axis.y * v};
    };
    const std::array<Point, 4> c = {at(0, 0), at(box->width, 0), at(box->width, box->height), at(0, box->height)};
    const auto mid = [](Point a, Point b) { return Point{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    return std::array<Point, 9>{c[0],           c[1],           c[2],           c[3],          mid(c[0], c[1]),
                                mid(c[1], c[2]), mid(c[2], c[3]), mid(c[3], c[0]), mid(c[0], c[2])};
}

std::expected<RotationOrigin*, CmdError> tool_rotation_origin_state(DocTab& tab, std::string_view cmd) {
    if (tab.selection.empty()) return std::unexpected(CmdError::unavailable(std::string(cmd), "nothing is selected"));
    // Raised once the selection is known not to be empty, so a refused call leaves the tab
    // untouched, while an accepted one counts as a change even if the origin ends up the same.
    ++tab.revision;
    RotationOrigin& o = tab.rotation_origin;
    // An origin belongs to one exact selection, order included; a different one starts without a
    // custom point. The returned pointer refers to the tab's own field.
    if (o.ids != tab.selection) o = RotationOrigin{std::nullopt, false, tab.selection};
    return &o;
}

std::optional<Point> tool_rotation_origin_custom(const DocTab& tab) {
    const RotationOrigin& o = tab.rotation_origin;
    if (!o.custom || o.ids.empty() || o.ids != tab.selection || !tab.document) return std::nullopt;
    // The point is stored in the first selected layer's coordinates and mapped on each reading, so
    // it travels with that layer when it is moved, turned or scaled.
    const Point p = doc_node_world_transform(*tab.document, o.ids.front()).apply(*o.custom);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    return p;
}

std::optional<Point> tool_rotation_origin(const DocTab& tab) {
    if (auto p = tool_rotation_origin_custom(tab)) return p;
    if (!tab.document) return std::nullopt;
    const auto handles = tool_selection_handle_points(*tab.document, tab.selection);
    if (!handles) return std::nullopt;
    return (*handles)[8];
}

CmdStatus tool_rotation_origin_set(DocTab& tab, std::optional<Point> page_point) {
    auto state = tool_rotation_origin_state(tab, "transform.setRotationOrigin");
    if (!state) return std::unexpected(state.error());
    RotationOrigin& o = **state;
    // Cleared before anything can return, so a missing point, a missing document or a layer that
    // cannot be inverted all succeed and leave the box's centre as the origin.
    o.custom.reset();
    if (!page_point || !tab.document) return {};
    const Affine w = doc_node_world_transform(*tab.document, tab.selection.front());
    // A layer squashed to no area has no inverse to bring the page point into its frame. The
    // negated test catches a NaN determinant too.
    if (!(std::abs(w.determinant()) > kSingular)) return {};
    const auto inv = w.inverse();
    if (!inv) return {};
    const Point local = inv->apply(*page_point);
    if (std::isfinite(local.x) && std::isfinite(local.y)) o.custom = local;
    return {};
}

}  // namespace zelto
