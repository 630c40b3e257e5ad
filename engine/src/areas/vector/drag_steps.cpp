/*
 * Gives vector drags one function per document edit, each passing a closure over the Document to
 * engine_gesture_reapply. Edits of a single layer's network mostly go through on_network, which
 * fetches the writable network, runs the operation and refits the layer's box. Moving points does
 * the same by hand because it can touch several layers, while painting, transforming points and
 * width profiles hand the document to their own operations. Failures to fetch, refit or write come
 * back as CmdError, but a move, handle or bend step that its own checks reject changes nothing and
 * still counts as success.
 */
#include "areas/vector/drag_steps.hpp"

#include <cmath>

#include "zelto/document/tree_query.hpp"
#include "zelto/document/width_ops.hpp"
#include "areas/tools/pointer/gesture_reapply.hpp"
#include "areas/vector/paint_area.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/vector/point_ops.hpp"
#include "zelto/engine/vector/tool_ops.hpp"
#include "areas/vector/topology.hpp"
#include "areas/vector/width_edit.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine_parts.hpp"

namespace zelto {

namespace {

// The common frame: the layer's network for writing, the operation, the box refitted.
template <class Op>
auto on_network(Engine& e, DocTab& tab, NodeId layer, Op&& op) {
    using R = std::invoke_result_t<Op&, VectorNetwork&>;
    using Out = std::conditional_t<std::is_void_v<R>, std::expected<void, CmdError>, std::expected<R, CmdError>>;
    // The result type follows the operation: one returning nothing gives expected<void>, any other
    // gives expected of its own type. The two branches are needed because a void result can't be
    // stored while the box is refitted.
    return engine_gesture_reapply(e, &tab, [&](Document& doc) -> Out {
        auto net = vec_network_mut(doc, layer);
        if (!net) return std::unexpected(net.error());
        if constexpr (std::is_void_v<R>) {
            op(**net);
            if (auto fit = vec_fit_box_to_network(doc, layer); !fit) return std::unexpected(fit.error());
            return {};
        } else {
            // The result is kept until the refit succeeds; if the refit fails, the caller gets
            // that error and the result is lost.
            R out = op(**net);
            if (auto fit = vec_fit_box_to_network(doc, layer); !fit) return std::unexpected(fit.error());
            return out;
        }
    });
}


// Every listed point stays a number after the offset (a pointer far off the page overflows none).
bool moves_finitely(const VectorNetwork& net, const std::vector<std::uint64_t>& vertices, Point d) {
    // Checks the offset and then each sum, since two finite numbers can still add up to infinity.
    // Indices past the end of the network are passed over here and don't block the move.
    if (!is_finite(d)) return false;
    for (std::uint64_t v : vertices)
        if (v < net.vertices.size() && !is_finite(Point{net.vertices[v].x + d.x, net.vertices[v].y + d.y}))
            return false;
    return true;
}

// The page offset seen in the layer: through the inverse of its world transform's linear part.
Point local_offset_of(const Document& doc, NodeId id, Point page) {
    // Translation is left out because an offset has no position. With a layer scaled by 2, a and d
    // are 2 and the determinant is 4, so a page offset of (10, 0) becomes 0.25 * (2 * 10) = 5
    // along x. A layer flattened to determinant 0 yields no finite offset, and moves_finitely then
    // turns the move down.
    const Affine w = doc_node_world_transform(doc, id);
    const double det = w.a() * w.d() - w.b() * w.c();
    const double inv = 1 / det;
    return {inv * (w.d() * page.x - w.c() * page.y), inv * (w.a() * page.y - w.b() * page.x)};
}

}  // namespace

std::expected<std::uint64_t, CmdError> vec_drag_add_width_point(Engine& e, DocTab& tab, NodeId layer, double t) {
    return engine_gesture_reapply(e, &tab, [&](Document& doc) -> std::expected<std::uint64_t, CmdError> {
        // The uniform profile is the starting point for a layer that has no width points yet; an
        // existing profile with points replaces it, so the new point joins those already there.
        std::vector<WidthPoint> points = doc_width_uniform();
        if (const Node* n = doc_node(doc, layer))
            if (const auto& p = n->stroke().width_profile; p && !p->points.empty()) points = p->points;
        const std::uint64_t index = doc_width_insert_point(points, t);
        if (auto w = vec_write_width_profile(doc, layer, points, *engine_context(e).services()); !w)
            return std::unexpected(w.error());
        // The index refers to the list just written, so it is handed out after the write has
        // succeeded.
        return index;
    });
}

// Two kinds of failure stay apart: an error means the network could not be fetched or its box
// refitted, while an empty optional is passed on from the split itself.
std::expected<std::optional<std::uint64_t>, CmdError> vec_drag_split_segment(Engine& e, DocTab& tab, NodeId layer,
                                                                          std::uint64_t segment, double t) {
    return on_network(e, tab, layer, [&](VectorNetwork& net) { return vec_split_segment(net, segment, t); });
}

std::expected<std::pair<bool, std::uint64_t>, CmdError> vec_drag_pen_place(Engine& e, DocTab& tab, NodeId layer,
                                                                          const PenAction& target,
                                                                          std::optional<Point> out_handle) {
    // Same pen step as in vec_drag_pen_handle, but with no dragged point, as the handle has not
    // been pulled yet.
    return on_network(e, tab, layer, [&](VectorNetwork& net) { return vec_pen_step(net, target, out_handle, std::nullopt); });
}

std::expected<std::pair<bool, std::uint64_t>, CmdError> vec_drag_pen_handle(Engine& e, DocTab& tab, NodeId layer,
                                                                           const PenAction& target,
                                                                           std::optional<Point> out_handle,
                                                                           Point dragged) {
    return on_network(e, tab, layer, [&](VectorNetwork& net) { return vec_pen_step(net, target, out_handle, dragged); });
}

std::expected<bool, CmdError> vec_drag_paint(Engine& e, DocTab& tab, NodeId layer, std::span<const Point> local) {
    return engine_gesture_reapply(e, &tab, [&](Document& doc) { return vec_paint_area(doc, layer, local); });
}

CmdStatus vec_drag_erase(Engine& e, DocTab& tab, NodeId layer, std::span<const Point> local, double radius) {
    // The result of the erase is dropped, so the caller can't tell from the status whether
    // anything was removed.
    return on_network(e, tab, layer, [&](VectorNetwork& net) { (void)vec_erase_discs(net, local, radius); });
}

CmdStatus vec_drag_move_points(Engine& e, DocTab& tab, NodeId layer, std::optional<std::pair<std::uint64_t, double>> split,
                               const std::vector<std::uint64_t>& vertices, Point local_offset,
                               std::span<const VecLayerPoints> others, Point page_offset) {
    return engine_gesture_reapply(e, &tab, [&](Document& doc) -> CmdStatus {
        auto net = vec_network_mut(doc, layer);
        if (!net) return std::unexpected(net.error());
        // The split must come before the move, because vertices is read against the network as it
        // stands after the split.
        if (split) (void)vec_split_segment(**net, split->first, split->second);
        if (moves_finitely(**net, vertices, local_offset)) vec_move_points(**net, vertices, local_offset.x, local_offset.y);
        if (auto fit = vec_fit_box_to_network(doc, layer); !fit) return std::unexpected(fit.error());
        for (const VecLayerPoints& o : others) {
            // The pointer's layer gets an offset already in its own coordinates, but the other
            // layers may be scaled or turned differently, so the page offset is converted for each
            // one.
            const Point d = local_offset_of(doc, o.node, page_offset);
            auto other = vec_network_mut(doc, o.node);
            if (!other) return std::unexpected(other.error());
            // The check is made per layer: one layer whose points would overflow stays put while
            // the rest still move.
            if (moves_finitely(**other, o.vertices, d)) vec_move_points(**other, o.vertices, d.x, d.y);
            if (auto fit = vec_fit_box_to_network(doc, o.node); !fit) return std::unexpected(fit.error());
        }
        return {};
    });
}

CmdStatus vec_drag_edit_handle(Engine& e, DocTab& tab, NodeId layer, std::uint64_t segment, bool start, Point target,
                               bool independent, Point tangent_at_press, std::span<const VecHandleAtPress> others) {
    return on_network(e, tab, layer, [&](VectorNetwork& net) {
        if (segment >= net.segments.size()) return;
        const Segment& s = net.segments[segment];
        const std::uint64_t v = start ? s.a : s.b;
        if (v >= net.vertices.size()) return;
        // Tangents are stored relative to their vertex, so the target, given in the network's
        // coordinates, is turned into an offset from it.
        const Point tangent{target.x - net.vertices[v].x, target.y - net.vertices[v].y};
        vec_set_tangent(net, segment, start, tangent.x, tangent.y, independent);
        // The other handles receive the same change, added to their tangents at press and not to
        // the current ones, so repeated moves don't pile up. With a tangent of (4, 0) at press and
        // (6, 0) now, the change is (2, 0), and another handle that began at (0, 3) ends at (2,
        // 3).
        const Point change{tangent.x - tangent_at_press.x, tangent.y - tangent_at_press.y};
        for (const VecHandleAtPress& h : others)
            vec_set_tangent(net, h.segment, h.start, h.tangent.x + change.x, h.tangent.y + change.y, independent);
    });
}

CmdStatus vec_drag_transform_points(Engine& e, DocTab& tab, NodeId layer, const std::vector<std::uint64_t>& vertices,
                                    const Affine& page) {
    // The matrix is passed on in page coordinates, unlike the local offset that
    // vec_drag_move_points takes.
    return engine_gesture_reapply(e, &tab, [&](Document& doc) { return vec_transform_points(doc, layer, vertices, page); });
}

CmdStatus vec_drag_bend_segment(Engine& e, DocTab& tab, NodeId layer, std::uint64_t segment, double t, Point target) {
    return on_network(e, tab, layer, [&](VectorNetwork& net) {
        if (!std::isfinite(t) || !is_finite(target) || segment >= net.segments.size()) return;
        // A target far off the page can bend the tangents past every number: then nothing bends.
        const Segment before = net.segments[segment];
        vec_bend_segment(net, segment, t, target);
        if (!is_finite(net.segments[segment].ta) || !is_finite(net.segments[segment].tb))
            net.segments[segment] = before;
    });
}

// The drag is handed on as it comes; unlike the bend above, no check of the numbers is made at
// this level.
CmdStatus vec_drag_pull_handles(Engine& e, DocTab& tab, NodeId layer, std::uint64_t vertex, Point drag) {
    return on_network(e, tab, layer, [&](VectorNetwork& net) { vec_pull_handles(net, vertex, drag); });
}

CmdStatus vec_drag_retract_handles(Engine& e, DocTab& tab, NodeId layer, std::uint64_t vertex) {
    return on_network(e, tab, layer, [&](VectorNetwork& net) { vec_sharpen_vertex(net, vertex); });
}

// Replaces the layer's whole list of width points, where vec_drag_add_width_point inserts one into
// the existing list.
CmdStatus vec_drag_width_profile(Engine& e, DocTab& tab, NodeId layer, std::span<const WidthPoint> points) {
    return engine_gesture_reapply(
        e, &tab, [&](Document& doc) { return vec_write_width_profile(doc, layer, points, *engine_context(e).services()); });
}

}  // namespace zelto
