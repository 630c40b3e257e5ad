/*
 * Turns a layer's vector network into page geometry and paints it on the canvas. A pick is built
 * first, from the session for the main layer or from the layer's own record for others; the view
 * combines it with the network, and the draw step maps the result to the screen. Vertices keep
 * their network order throughout, since selection, focus and hover name them by index.
 */
#include "canvas/overlays/vector_edit.hpp"

#include <algorithm>

#include "zelto/document/tree_query.hpp"
#include "zelto/ui/canvas/overlays/outline.hpp"
#include "zelto/ui/canvas/overlays/order.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto::shell {

namespace {

template <class T>
bool has(const std::vector<T>& list, const T& v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

}  // namespace

VectorEditPick vector_edit_pick_main(const VectorEditSession& session) {
    VectorEditPick p{session.selected_vertices, session.selected_segments, {}, std::nullopt};
    // A handle is named by its segment and a flag, true for side `a`, which the view reads as the
    // segment's start.
    for (const auto& [seg, side] : session.selected_handles) p.handles.emplace_back(seg, side == HandleSide::a);
    if (session.anchor) p.focus = *session.anchor;
    return p;
}

VectorEditPick vector_edit_pick_other(const VectorEditLayer& layer) {
    // Other layers carry no handle selection and no focus, so their tangents are listed through
    // selected vertices or segments alone, and no ring is drawn.
    return {layer.selected_vertices, layer.selected_segments, {}, std::nullopt};
}

std::optional<VectorEditOverlay> canvas_vector_edit_view(const Document& doc, NodeId layer, const VectorEditPick& pick) {
    const Node* n = doc_node(doc, layer);
    const VectorKind* v = n ? n->as<VectorKind>() : nullptr;
    if (!v) return std::nullopt;
    const VectorNetwork& net = v->network;
    const Affine w = doc_node_world_transform(doc, layer);
    VectorEditOverlay out;
    out.vertices.reserve(net.vertices.size());
    // Every vertex is pushed, in order and without skipping, so an index into `out.vertices` is
    // also the network's index.
    for (const Vertex& vx : net.vertices) out.vertices.push_back(w.apply({vx.x, vx.y}));
    const std::uint64_t count = net.vertices.size();
    for (std::uint64_t i = 0; i < net.segments.size(); ++i) {
        const Segment& s = net.segments[i];
        // Must come before the lookups below, which would otherwise read past the vertex list.
        if (s.a >= count || s.b >= count) continue;
        const Point a{net.vertices[s.a].x, net.vertices[s.a].y}, b{net.vertices[s.b].x, net.vertices[s.b].y};
        // Tangents are offsets from their own vertex: a vertex at (10, 20) with tangent (5, 0) has
        // its handle at (15, 20). They are added before the transform, so rotation and scale act
        // on them too.
        const Point ha{a.x + s.ta.x, a.y + s.ta.y}, hb{b.x + s.tb.x, b.y + s.tb.y};
        out.segments.push_back({w.apply(a), w.apply(ha), w.apply(hb), w.apply(b)});
        const bool seg_selected = has(pick.segments, i);
        auto tangent = [&](bool start) {
            const Point t = start ? s.ta : s.tb;
            // A zero tangent puts the handle exactly on its vertex, where there is no line to
            // show.
            if (t.x == 0 && t.y == 0) return;
            const std::uint64_t at = start ? s.a : s.b;
            // With only vertex 2 selected, a segment from 1 to 2 lists its end handle and not its
            // start handle. Selecting the segment lists both.
            if (!seg_selected && !has(pick.vertices, at) && !has(pick.handles, std::pair{i, start})) return;
            out.handles.push_back({i, start, w.apply(start ? a : b), w.apply(start ? ha : hb)});
        };
        tangent(true);
        tangent(false);
    }
    // The pick may name vertices or segments the network does not have; those are dropped.
    for (std::uint64_t i : pick.vertices)
        if (i < count) out.selected_vertices.push_back(i);
    for (std::uint64_t i : pick.segments)
        if (i < net.segments.size()) out.selected_segments.push_back(i);
    // Copied without a range check: drawing only compares these with the listed handle lines, so
    // one that matches none has no effect there.
    for (const auto& [seg, start] : pick.handles) out.selected_handles.push_back({seg, start});
    if (pick.focus && *pick.focus < count) out.anchor = pick.focus;
    return out;
}

std::optional<VectorHover> vector_edit_hover_for(const ToolOverlay& overlay, NodeId layer) {
    if (overlay.vector_hover_on != layer) return std::nullopt;
    return overlay.vector_hover;
}

// Paints from back to front: hatched faces, segments, tangents, vertices, rubber band. Vertices
// come after the tangent lines so that their squares cover the line ends.
void canvas_vector_edit_draw(CanvasPainter& painter, const CanvasMap& map, const ToolOverlay& overlay,
                             const VectorEditOverlay& view, bool show_tangents, const std::optional<VectorHover>& hover,
                             bool main) {
    const UiColor blue = kCanvasAccent;
    auto screen = [&](Point p) { return map.to_screen(p); };
    // Faces and rubber band belong to the tool state, not to one layer, so calls for other layers
    // leave them out.
    if (main) {
        if (!overlay.face.empty()) {
            std::vector<std::vector<UiVec2>> polys;
            for (const auto& f : overlay.face) {
                auto& poly = polys.emplace_back();
                for (Point pt : f) poly.push_back(screen(pt));
            }
            canvas_paint_hatched(painter, polys, blue);
        }
    }
    const auto* hv_vertex = hover ? std::get_if<VectorHoverVertex>(&*hover) : nullptr;
    const auto* hv_handle = hover ? std::get_if<VectorHoverHandle>(&*hover) : nullptr;
    const auto* hv_segment = hover ? std::get_if<VectorHoverSegment>(&*hover) : nullptr;
    for (std::uint64_t i = 0; i < view.segments.size(); ++i) {
        const auto& s = view.segments[i];
        // Selection wins over hover: a selected segment stays 3 wide under the pointer.
        const float width = has(view.selected_segments, i) ? 3.0f : (hv_segment && hv_segment->seg == i ? 2.5f : 1.5f);
        painter.cubic(screen(s[0]), screen(s[1]), screen(s[2]), screen(s[3]), width, blue);
    }
    if (show_tangents)
        for (const VectorHandleLine& h : view.handles) {
            const UiVec2 v = screen(h.vertex), at = screen(h.handle);
            painter.segment(v, at, 1, blue);
            // Both parts must match, since one segment can show a handle at each end.
            const bool hovered = hv_handle && hv_handle->seg == h.seg && hv_handle->start == h.start;
            const bool selected = std::any_of(view.selected_handles.begin(), view.selected_handles.end(),
                                              [&](const SelectedHandle& s) { return s.seg == h.seg && s.start == h.start; });
            // Hover changes the size and selection the fill, so a handle can show both at once.
            const float r = hovered ? 4.5f : 3.5f;
            painter.circle_fill(at, r, selected ? blue : kCanvasWhite);
            painter.circle_stroke(at, r, 1, blue);
        }
    for (std::uint64_t i = 0; i < view.vertices.size(); ++i) {
        const UiVec2 c = screen(view.vertices[i]);
        // Added after mapping to the screen, so a vertex is 7 across, or 9 when hovered, at any
        // zoom.
        const float half = hv_vertex && hv_vertex->index == i ? 4.5f : 3.5f;
        const UiVec2 lo{c.x - half, c.y - half}, hi{c.x + half, c.y + half};
        painter.rect_fill(lo, hi, has(view.selected_vertices, i) ? blue : kCanvasWhite, 5);
        painter.rect_stroke(lo, hi, 1, blue, 5);
        // An empty anchor equals no index, so no ring is drawn then.
        if (view.anchor == i) painter.circle_stroke(c, 7.5f, 1, blue);
    }
    if (main && overlay.rubber) {
        const auto& q = *overlay.rubber;
        // The band is four numbers, x and y of one end and then of the other.
        const std::array<UiVec2, 2> line{map.to_screen(q[0], q[1]), map.to_screen(q[2], q[3])};
        painter.dashed(line, false, 1, blue, 4, 3);
    }
}

}  // namespace zelto::shell
