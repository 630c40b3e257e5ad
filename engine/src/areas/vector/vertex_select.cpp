/*
 * Picks the vertices of edited layers that fall in a rectangle or a lasso, with a few geometry
 * helpers for vector editing beside it. The area tests run on the page: a vertex goes through its
 * layer's world transform before it is compared. A selection call starts from the vertices
 * recorded for a layer, appends what the area takes and stores the result in the tab's edit
 * session, so calling again with the same start and a changed area replaces the former result
 * instead of piling onto it.
 */
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/vector/vertex_select.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {

namespace {

// Null for a missing node as for one that isn't a vector; callers take both as nothing to select.
// The pointer reaches into the document, so it must not outlive a change to the node.
const VectorNetwork* network_of(const Document& doc, NodeId layer) {
    const Node* n = doc_node(doc, layer);
    const VectorKind* v = n ? n->as<VectorKind>() : nullptr;
    return v ? &v->network : nullptr;
}

// Even-odd rule: each edge crossed to the right of p flips the answer, so a part the lasso wraps
// twice counts as outside. j trails i and starts at the last point, which closes the polygon.
bool inside_polygon(Point p, const std::vector<Point>& poly) {
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if (vec_edge_crosses(poly[j], poly[i], p)) inside = !inside;
    return inside;
}

template <class Inside>
std::vector<std::uint64_t> vertices_where(const Document& doc, NodeId layer, Inside inside) {
    std::vector<std::uint64_t> out;
    const VectorNetwork* net = network_of(doc, layer);
    if (!net) return out;
    const Affine w = doc_node_world_transform(doc, layer);
    for (std::size_t i = 0; i < net->vertices.size(); ++i)
        if (inside(w.apply({net->vertices[i].x, net->vertices[i].y}))) out.push_back(i);
    return out;
}

// Stores the new vertex list of `layer` in the session: the main layer's or a further layer's
// entry; a layer the session does not edit is left alone. `clear_segments`: the lasso's rule.
void store(VectorEditSession& s, NodeId layer, std::vector<std::uint64_t> vertices, bool clear_segments) {
    if (layer == s.node) {
        s.selected_vertices = std::move(vertices);
        if (clear_segments) s.selected_segments.clear();
        return;
    }
    for (VectorEditLayer& other : s.others) {
        if (other.node != layer) continue;
        other.selected_vertices = std::move(vertices);
        if (clear_segments) other.selected_segments.clear();
        return;
    }
}

template <class Taken>
CmdStatus select_vertices(DocTab* tab, const std::vector<VertexSelectionStart>& start, bool clear_segments,
                          Taken taken) {
    if (!tab) return std::unexpected(CmdError::no_document());
    if (tab->vector_edit) {
        for (std::size_t i = 0; i < start.size(); ++i) {
            const VertexSelectionStart& rec = start[i];
            std::vector<std::uint64_t> list = rec.vertices;
            // The set only keeps a vertex from being listed twice; the list keeps the order,
            // recorded vertices first. A start of {4, 1} with {1, 2} taken gives {4, 1, 2}.
            std::unordered_set<std::uint64_t> have(list.begin(), list.end());
            for (std::uint64_t v : taken(*tab->document, rec.layer, i))
                if (have.insert(v).second) list.push_back(v);
            store(*tab->vector_edit, rec.layer, std::move(list), clear_segments);
        }
    }
    // Counts up even when there is no edit session or the selection came out the same.
    ++tab->revision;
    return {};
}

}  // namespace

bool vec_edge_crosses(Point a, Point b, Point p) {
    // An end exactly at p's height counts as not beyond it, so a line passing through a shared
    // corner is counted once. Level edges drop out here too, which keeps the division below from
    // being by zero.
    if ((a.y > p.y) == (b.y > p.y)) return false;
    // Where the edge meets p's height: from (0, 0) to (4, 4) with p.y = 2 it is x = 2, so p.x = 1
    // is a crossing and p.x = 3 is not.
    const double x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
    return x > p.x;
}

std::vector<std::uint64_t> vec_vertices_in_polygon(const Document& doc, NodeId layer, const std::vector<Point>& polygon) {
    if (polygon.size() <= 2) return {};
    // A point beyond the polygon's box (widened for rounding) crosses it an even number of times
    // or not at all, so only the points within the box take the crossing test.
    Rect box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (Point p : polygon) box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
    const double slack = 1e-9 * (1 + std::max({std::abs(box.x0), std::abs(box.y0), std::abs(box.x1), std::abs(box.y1)}));
    box = {box.x0 - slack, box.y0 - slack, box.x1 + slack, box.y1 + slack};
    return vertices_where(doc, layer, [&](Point p) { return box.contains(p) && inside_polygon(p, polygon); });
}

std::vector<std::uint64_t> vec_points_of_selection(const VectorNetwork& network,
                                                   const std::vector<std::uint64_t>& vertices,
                                                   const std::vector<std::uint64_t>& segments) {
    std::vector<std::uint64_t> out = vertices;
    for (std::uint64_t s : segments) {
        // A stale segment index is passed over; the indices in `vertices` are taken as they come.
        if (s >= network.segments.size()) continue;
        out.push_back(network.segments[s].a);
        out.push_back(network.segments[s].b);
    }
    // unique drops only neighbouring repeats, hence the sort: vertex 3 with a segment from 3 to 1
    // goes from {3, 3, 1} to {1, 3}.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

CmdStatus vec_select_in_rect(DocTab* tab, const std::vector<VertexSelectionStart>& start, const Rect& rect) {
    return select_vertices(tab, start, false, [&](const Document& doc, NodeId layer, std::size_t) {
        // The x1 and y1 edges are left out, so a rectangle without width or height takes nothing.
        // One with its corners swapped takes nothing either: the caller must order them.
        return vertices_where(doc, layer,
                              [&](Point p) { return rect.x0 <= p.x && p.x < rect.x1 && rect.y0 <= p.y && p.y < rect.y1; });
    });
}

CmdStatus vec_select_in_lasso(DocTab* tab, const std::vector<VertexSelectionStart>& start,
                              const std::vector<Point>& polygon) {
    return select_vertices(tab, start, true, [&](const Document& doc, NodeId layer, std::size_t) {
        return vec_vertices_in_polygon(doc, layer, polygon);
    });
}

// found[i] belongs to start[i]. Layers past the end of `found` go back to their recorded vertices,
// and their segment selection is still cleared.
CmdStatus vec_select_in_lasso_found(DocTab* tab, const std::vector<VertexSelectionStart>& start,
                                    const std::vector<std::vector<std::uint64_t>>& found) {
    // Static because the lambda returns a reference, which has to outlive its call.
    static const std::vector<std::uint64_t> kNone;
    return select_vertices(tab, start, true, [&](const Document&, NodeId, std::size_t i) -> const std::vector<std::uint64_t>& {
        return i < found.size() ? found[i] : kNone;
    });
}

std::vector<std::array<Point, 3>> vec_map_anchor_handles(const std::vector<PenAnchorHandles>& anchors, const Affine& m) {
    std::vector<std::array<Point, 3>> out;
    out.reserve(anchors.size());
    for (const PenAnchorHandles& a : anchors) {
        // Handles are offsets from the anchor and are made absolute before mapping; mapping the
        // bare offset would add the transform's translation to it.
        const Point c1{a.anchor.x + a.handle1.x, a.anchor.y + a.handle1.y};
        const Point c2{a.anchor.x + a.handle2.x, a.anchor.y + a.handle2.y};
        out.push_back({m.apply(a.anchor), m.apply(c1), m.apply(c2)});
    }
    return out;
}

// Gives one entry per end, in order, with 0 where an index is out of range or the two vertices
// coincide, so results can be matched to `ends` by position.
std::vector<PullProjection> vec_handle_pull_projections(const VectorNetwork& network,
                                                        const std::vector<SegmentPullEnd>& ends, Point pull) {
    std::vector<PullProjection> out;
    out.reserve(ends.size());
    for (const SegmentPullEnd& end : ends) {
        double projection = 0;
        if (end.segment < network.segments.size()) {
            const Segment& s = network.segments[end.segment];
            if (s.a < network.vertices.size() && s.b < network.vertices.size()) {
                const Vertex& from = network.vertices[end.at_start ? s.a : s.b];
                const Vertex& to = network.vertices[end.at_start ? s.b : s.a];
                const double dx = to.x - from.x, dy = to.y - from.y;
                const double len = std::hypot(dx, dy);
                // Signed length of the pull along the line from the pulled end to the other one:
                // with that line (3, 4), a pull of (5, 0) gives 15 / 5 = 3. It is negative when
                // pulling away from the other end.
                if (len > 1e-9) projection = (pull.x * dx + pull.y * dy) / len;
            }
        }
        out.push_back({end.segment, end.at_start, projection});
    }
    return out;
}

}  // namespace zelto
