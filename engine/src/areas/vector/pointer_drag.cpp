// The moves and the release of a vector edit drag: every move recomputes the drag's whole change
// from the press; the release closes or cancels the gesture the press opened.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "areas/tools/pointer/pointer_common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/tools/selection_handles.hpp"
#include "zelto/engine/undo.hpp"
#include "areas/vector/drag_steps.hpp"
#include "zelto/engine/vector/point_snap.hpp"
#include "areas/vector/pointer.hpp"
#include "zelto/engine/vector/pointer_tool.hpp"
#include "areas/vector/selection_ops.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {

using namespace vec_pointer_detail;

namespace {

using Result = std::expected<bool, CmdError>;


// Success is true even for a move that changed nothing, so the value tells a caller only that no
// error occurred.
Result status(const CmdStatus& r) {
    if (!r) return std::unexpected(r.error());
    return true;
}

// What every move reads: the press's document, the layer's page transform and its inverse.
struct Frame {
    // Maps the layer to the page; inv is empty when that mapping cannot be undone, and p is the
    // pointer on the page.
    Affine a;
    std::optional<Affine> inv;
    Point p;
    double zoom = 1;
    bool objects = false, pixels = false;

    // A page position in layer units. It is empty without an inverse or when the result is not
    // finite, and the moves that use it then skip the step without an error.
    std::optional<Point> local(Point page) const {
        if (!inv) return std::nullopt;
        const Point l = inv->apply(page);
        return is_finite(l) ? std::optional(l) : std::nullopt;
    }
    // The same for a distance between two page points: only the linear part is applied, since the
    // full inverse would add the layer's position to the offset.
    std::optional<Point> local_offset(Point page) const {
        if (!inv) return std::nullopt;
        const Point l = geom_map_vector(*inv, page.x, page.y);
        return is_finite(l) ? std::optional(l) : std::nullopt;
    }
};

OverlayQuad quad(Point a, Point b) { return {a.x, a.y, b.x, b.y}; }

// The box frame: its own units (the layer's) to the page.
Affine box_frame(const VecPointsBounds& b) {
    // Maps (0, 0) to the box origin and (width, height) to the opposite corner, so a box on a
    // rotated layer can be handled as an upright one.
    return Affine{{b.x_axis.x, b.x_axis.y, b.y_axis.x, b.y_axis.y, b.origin.x, b.origin.y}};
}

// The offset is the whole way from the press, added to the page points recorded in the drag, so
// successive moves do not add up.
Result move_points(Engine& e, DocTab& tab, NodeId node, vdrag::MovePoints& m, const Frame& f, const PointerEvent& ev) {
    Point off = f.p - m.press;
    // Offsets under one screen pixel are ignored, which at zoom 0.5 means under 2 page units. As
    // moved stays unset until a move goes through, the release can still treat the press as a
    // click.
    if (!is_finite(off) || length(off) * f.zoom < 1) return true;
    VecSnapAxes axes = VecSnapAxes::both;
    if (ev.shift) {
        // Shift keeps the longer axis: (5, 3) becomes (5, 0). The comparison is strict, so a tie
        // such as (4, 4) keeps y. The lock is also passed to the snapping, which could otherwise
        // bring the dropped axis back.
        if (std::abs(off.x) > std::abs(off.y)) {
            off.y = 0;
            axes = VecSnapAxes::x_only;
        } else {
            off.x = 0;
            axes = VecSnapAxes::y_only;
        }
    }
    std::vector<Point> points;
    // vec_snap_drag looks at no more than the first 256 points, so building more would be wasted.
    // The offset it finds still applies to the whole selection.
    const std::size_t n = std::min<std::size_t>(m.page_points.size(), 256);
    points.reserve(n);
    for (std::size_t i = 0; i < n; ++i) points.push_back(m.page_points[i] + off);
    std::optional<Point> ref;
    // The reference point travels with the drag and is the one that lands on whole units when
    // pixel snapping is on.
    if (m.reference) ref = *m.reference + off;
    const VecSnapStep snap = vec_snap_drag(m.snap, points, f.zoom, f.objects, f.pixels, axes, ref);
    off = off + Point{snap.dx, snap.dy};
    engine_tools(e).overlay.guides = snap.guides;
    // The snap correction is in page units, so it has to be added before the offset is mapped into
    // the layer. The page offset is passed on as well, next to m.others.
    const auto local = f.local_offset(off);
    if (!local) return true;
    if (auto r = vec_drag_move_points(e, tab, node, m.added, m.vertices, *local, m.others, off); !r)
        return std::unexpected(r.error());
    // Set only after the change went through; the release reads it to choose between keeping the
    // gesture and cancelling it.
    m.moved = true;
    return true;
}

Result edit_handle(Engine& e, DocTab& tab, NodeId node, const vdrag::EditHandle& h, const Frame& f, const PointerEvent& ev) {
    const Point pts[] = {f.p};
    // The pointer itself is both the one point to snap and the anchor, so an axis without a target
    // can still round to a whole unit.
    const VecSnapStep snap = vec_snap_drag(h.snap, pts, f.zoom, f.objects, f.pixels, VecSnapAxes::both, f.p);
    engine_tools(e).overlay.guides = snap.guides;
    const auto target = f.local(f.p + Point{snap.dx, snap.dy});
    if (!target) return true;
    std::vector<VecHandleAtPress> others;
    others.reserve(h.others.size());
    for (const vdrag::OtherHandle& o : h.others) others.push_back({o.segment, o.start, o.tangent});
    // Alt is combined with the flag for this move alone and not stored, so letting go of the key
    // during the drag returns to the behaviour chosen at the press.
    return status(vec_drag_edit_handle(e, tab, node, h.segment, h.start, *target, h.independent || ev.alt, h.tangent, others));
}

Result scale_points(Engine& e, DocTab& tab, NodeId node, const vdrag::ScalePoints& s, const Frame& f, const PointerEvent& ev) {
    const Point pts[] = {f.p};
    // Whole-unit rounding is off and there is no anchor here, so a scale handle snaps to targets
    // only.
    const VecSnapStep snap = vec_snap_drag(s.snap, pts, f.zoom, f.objects, false, VecSnapAxes::both, std::nullopt);
    engine_tools(e).overlay.guides = snap.guides;
    const Affine frame = box_frame(s.box);
    const auto to_box = frame.inverse();
    if (!to_box) return true;
    // In box units the box spans 0 to w and 0 to h whatever the layer's rotation, which is the
    // form the resize step below works on.
    const Point q = to_box->apply(f.p + Point{snap.dx, snap.dy});
    if (!is_finite(q)) return true;
    const double w = s.box.width, h = s.box.height;
    // The result holds left, top, right and bottom. With w = 10 and the left edge pulled to -5,
    // nb[0] = -5 and nb[2] = 10 give sx = 1.5 and tx = -5, so x = 0 goes to -5 while x = 10 stays
    // at 10.
    const auto nb = tool_resize_box_by_handle(s.handle_kind, s.handle_index, q.x, q.y, w, h, ev.shift, ev.alt);
    // An axis of no extent keeps its scale.
    const double sx = w > 1e-9 ? (nb[2] - nb[0]) / w : 1, tx = w > 1e-9 ? nb[0] : 0;
    const double sy = h > 1e-9 ? (nb[3] - nb[1]) / h : 1, ty = h > 1e-9 ? nb[1] : 0;
    // From the right: page to box units, scale and shift there, then back to the page, because
    // vec_drag_transform_points is given a page transform here just as it is for rotation.
    const Affine map = frame * Affine{{sx, 0, 0, sy, tx, ty}} * *to_box;
    return status(vec_drag_transform_points(e, tab, node, s.box.vertices, map));
}

Point box_centre(const VecPointsBounds& b) { return b.origin + b.x_axis * (0.5 * b.width) + b.y_axis * (0.5 * b.height); }

Result rotate_points(Engine& e, DocTab& tab, NodeId node, vdrag::RotatePoints& r, const Frame& f, const PointerEvent& ev) {
    const Point c = box_centre(r.box);
    const double now = std::atan2(f.p.y - c.y, f.p.x - c.x);
    // Both angles are in radians until this factor turns the difference into degrees. Crossing the
    // half turn does no harm: from 170 to -170 degrees gives -340, which is the same turn as 20.
    double angle = (now - r.start_angle) * 57.29577951308232;
    // Shift rounds to steps of 15, so 52 becomes 45. A full turn is a multiple of 15, so the
    // wrapped angle above rounds to the same direction.
    if (ev.shift) angle = std::round(angle / 15) * 15;
    if (!std::isfinite(angle)) return true;
    const Affine turn = Affine::translate(c.x, c.y) * Affine::rotate(angle * std::numbers::pi / 180) *
                        Affine::translate(-c.x, -c.y);
    if (auto s = vec_drag_transform_points(e, tab, node, r.box.vertices, turn); !s) return std::unexpected(s.error());
    // The cursor follows the pointer's direction around the centre, not the angle turned, so it
    // does not jump in steps while shift is held.
    engine_tools(e).overlay.cursor = cursor_rotate(now * 180 / std::numbers::pi);
    r.applied = angle;
    return true;
}

Result lasso(Engine& e, DocTab& tab, vdrag::Lasso& l, const Frame& f) {
    // The first point is taken at once; later ones need 2 screen pixels of travel and room under
    // kVecLassoMax. When the list is full the outline stops growing, but the selection is still
    // worked out.
    const bool take = l.points.empty() ||
                      (distance(l.points.back(), f.p) * f.zoom >= 2 && l.points.size() < kVecLassoMax);
    if (take && is_finite(f.p)) {
        // Only the new edge is counted into each vertex's parity; the closing edge is counted apart.
        if (!l.points.empty()) {
            // An odd number of crossings means inside. Keeping the parity per vertex lets a move
            // test one edge against the vertices instead of the whole outline. This must run
            // before the push below, while back() is still the start of the new edge.
            const Point a = l.points.back();
            for (vdrag::LassoLayer& layer : l.layers)
                for (std::size_t i = 0; i < layer.page.size(); ++i)
                    if (vec_edge_crosses(a, f.p, layer.page[i])) layer.odd[i] ^= 1;
        }
        l.points.push_back(f.p);
    }
    engine_tools(e).overlay.lasso = l.points;
    std::vector<std::vector<std::uint64_t>> found(l.layers.size());
    // Fewer than three points enclose nothing, so the lists in found stay empty.
    if (l.points.size() > 2) {
        // The closing edge changes with each new point, so its crossing is combined with the
        // stored parity on the fly and never written back: parity 1 with a crossing closing edge
        // gives 0, which is outside.
        const Point last = l.points.back(), first = l.points.front();
        for (std::size_t k = 0; k < l.layers.size(); ++k) {
            const vdrag::LassoLayer& layer = l.layers[k];
            for (std::size_t i = 0; i < layer.page.size(); ++i)
                if ((layer.odd[i] ^ (vec_edge_crosses(last, first, layer.page[i]) ? 1 : 0)) != 0) found[k].push_back(i);
        }
    }
    // The entries of found match l.layers by position, so an empty list has to stay in its place.
    return status(vec_select_in_lasso_found(&tab, l.base, found));
}

Result pen_handle(Engine& e, DocTab& tab, NodeId node, const vdrag::PenHandle& h, const Frame& f) {
    const Point delta = f.p - h.start;
    // A pull shorter than 2 screen pixels writes no handle, so a slightly shaky click leaves the
    // point as the press made it.
    if (!is_finite(delta) || length(delta) * f.zoom < 2) return true;
    const auto local = f.local_offset(delta);
    if (!local) return true;
    std::optional<Point> out;
    if (h.anchor_handle) out = Point{h.anchor_handle->first, h.anchor_handle->second};
    auto placed = vec_drag_pen_handle(e, tab, node, h.op, out, *local);
    if (!placed) return std::unexpected(placed.error());
    // Only a placed point from PenAddPoint counts as open, and only then does the pulled offset go
    // along as the anchor's handle. In the other cases the handle is passed as empty.
    const bool open = placed->first && std::holds_alternative<PenAddPoint>(h.op);
    return status(vec_pen_set_anchor(&tab, !open, placed->first ? std::optional(placed->second) : std::nullopt,
                                     open ? std::optional(std::pair{local->x, local->y}) : std::nullopt));
}

Result paint(Engine& e, DocTab& tab, NodeId node, vdrag::PaintBucket& pb, const Frame& f, const PointerEvent& ev) {
    const auto local = f.local(f.p);
    if (!local) return true;
    // Samples are kept in layer units, and f.a brings the last one back to the page to measure the
    // gap on screen. The first sample needs no gap.
    const bool take = pb.points.empty() ||
                      (pb.points.size() < kVecPaintMax && vec_sample_far_enough(f.a, ev, pb.points.back()));
    if (!take) return true;
    pb.points.push_back(*local);
    (void)vec_drag_paint(e, tab, node, pb.points);  // a sample outside every area is no error while dragging
    return true;
}

Result erase(Engine& e, DocTab& tab, NodeId node, vdrag::Eraser& er, const Frame& f) {
    // Dividing by zoom keeps the ring the same size on screen. It is set before the checks below,
    // so it follows the pointer even when this move erases nothing.
    engine_tools(e).overlay.brush = std::array<double, 3>{f.p.x, f.p.y, kVecEraserPx / f.zoom};
    const auto local = f.local(f.p);
    if (!local || er.points.size() > kVecEraseMax) return true;
    const Point last = er.points.empty() ? *local : er.points.back();
    const double d = distance(*local, last);
    if (!std::isfinite(d)) return true;
    // Samples lie at least a third of the radius apart. With radius 6 and a distance of 7, the
    // spacing is 2 and steps is 3, so samples fall at 1/3, 2/3 and the end. A shorter move adds
    // none, and its distance counts again next time because the last sample stays where it was.
    const double steps = std::floor(d / std::max(er.radius / 3, 1e-6));
    // The limit is compared as a double because casting a value too large for size_t is undefined.
    // At the limit the samples spread further apart but still reach the pointer.
    const std::size_t n = steps >= static_cast<double>(kVecEraseStepMax) ? kVecEraseStepMax : static_cast<std::size_t>(steps);
    const std::size_t before = er.points.size();
    for (std::size_t k = 1; k <= n; ++k)
        er.points.push_back(last + (*local - last) * (static_cast<double>(k) / static_cast<double>(n)));
    if (n > 0 && er.points.size() <= kVecEraseMax)
        if (auto r = vec_drag_erase(e, tab, node, er.points, er.radius); !r) {
            // Drops this move's samples after an error, so the next move starts again from the
            // last accepted one.
            er.points.resize(before);
            return std::unexpected(r.error());
        }
    return true;
}

}  // namespace

std::expected<bool, CmdError> vec_pointer_drag(Engine& e, DocTab& tab, const PointerEvent& ev) {
    VectorDrag* d = vec_drag_of(engine_tools(e).drag);
    if (!d) return true;
    // A drag left behind on another tab is cancelled there: its moves belong to that tab alone.
    if (!pointer_detail::drag_on_tab(e, &tab)) {
        pointer_detail::drag_end_closing(e, &tab, false);
        return true;
    }
    // During a gesture tab.document may already hold the changes of earlier moves, such as a
    // refitted layer box. Reading the layer's transform from the gesture's document keeps the
    // frame fixed while the drag goes on.
    const DocPtr doc = tab.gesture ? tab.gesture->document : tab.document;
    Frame f;
    f.a = doc_node_world_transform(*doc, d->node);
    f.inv = f.a.inverse();
    f.p = {ev.x, ev.y};
    f.zoom = zoom_of(ev.zoom);
    // The command key turns off snapping to objects for this move; whole-unit snapping is left as
    // the viewport has it.
    f.objects = tab.viewport.snap_objects && !ev.command;
    f.pixels = tab.viewport.snap_pixel;
    const NodeId node = d->node;

    // The visitor takes the kind by reference, so what a move records in it, such as moved,
    // started or the sample lists, is there for the next move and for the release.
    return std::visit(
        [&](auto& k) -> Result {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, vdrag::MovePoints>) return move_points(e, tab, node, k, f, ev);
            else if constexpr (std::is_same_v<K, vdrag::EditHandle>) return edit_handle(e, tab, node, k, f, ev);
            else if constexpr (std::is_same_v<K, vdrag::ScalePoints>) return scale_points(e, tab, node, k, f, ev);
            else if constexpr (std::is_same_v<K, vdrag::RotatePoints>) return rotate_points(e, tab, node, k, f, ev);
            else if constexpr (std::is_same_v<K, vdrag::BendSegment>) {
                const auto target = f.local(f.p);
                if (!target) return true;
                return status(vec_drag_bend_segment(e, tab, node, k.segment, k.t, *target));
            } else if constexpr (std::is_same_v<K, vdrag::BendVertex>) {
                // The 2 pixel threshold counts only until the first pull. After that the pointer
                // may come back close to the vertex and the handles still follow.
                if (!k.started && distance(f.a.apply(k.position), f.p) * f.zoom < 2) return true;
                const auto target = f.local(f.p);
                if (!target) return true;
                // The pull is given as an offset from the vertex in layer units, not as a
                // position.
                if (auto r = vec_drag_pull_handles(e, tab, node, k.vertex, *target - k.position); !r)
                    return std::unexpected(r.error());
                k.started = true;
                return true;
            } else if constexpr (std::is_same_v<K, vdrag::Marquee>) {
                // Sorting the corners lets the marquee be dragged in any direction: a press at (5,
                // 5) with the pointer at (2, 8) gives 2, 5, 5, 8.
                const Rect r{std::min(k.press.x, f.p.x), std::min(k.press.y, f.p.y), std::max(k.press.x, f.p.x),
                             std::max(k.press.y, f.p.y)};
                engine_tools(e).overlay.marquee = OverlayQuad{r.x0, r.y0, r.x1, r.y1};
                return status(vec_select_in_rect(&tab, k.base, r));
            } else if constexpr (std::is_same_v<K, vdrag::Lasso>) return lasso(e, tab, k, f);
            else if constexpr (std::is_same_v<K, vdrag::PenHandle>) return pen_handle(e, tab, node, k, f);
            else if constexpr (std::is_same_v<K, vdrag::Cut>) {
                // A move only draws the line; the cut itself is made at the release.
                engine_tools(e).overlay.rubber = quad(k.press, f.p);
                return true;
            } else if constexpr (std::is_same_v<K, vdrag::PaintBucket>) return paint(e, tab, node, k, f, ev);
            else if constexpr (std::is_same_v<K, vdrag::Eraser>) return erase(e, tab, node, k, f);
            else return status(vec_width_drag(e, tab, node, k, ev));
        },
        d->kind);
}

namespace {

// A marquee or lasso that selected points only in another edited layer makes that layer active.
void activate_selected_layer(DocTab& tab) {
    // The session must be open, which the caller checks before the call.
    VectorEditSession& s = *tab.vector_edit;
    // While the active layer has a selected vertex it stays active, whatever the other layers have
    // selected.
    if (!s.selected_vertices.empty()) return;
    for (const VectorEditLayer& o : s.others)
        if (!o.selected_vertices.empty()) {
            // The first layer with selected vertices wins. Returning at once means the loop does
            // not go on over s.others after the session has been handed over for change.
            vec_session_activate(s, o.node);
            return;
        }
}

// Cuts along the dragged line, or at the item hit by the press when the pointer barely moved. The
// gesture is opened here, as the moves change nothing, and each path below has to end or cancel
// it.
Result cut_release(Engine& e, DocTab& tab, const VectorDrag& d, const vdrag::Cut& c, const PointerEvent& ev) {
    engine_tools(e).overlay.rubber.reset();
    auto token = begin_gesture(e, tab, "Cut");
    if (!token) return std::unexpected(token.error());
    const Point to{ev.x, ev.y};
    // From 3 screen pixels on, the drag is a line given by its two page points; anything shorter,
    // or an end that is not finite, is handled as a click.
    if (is_finite(to) && distance(to, c.press) * zoom_of(ev.zoom) >= 3) {
        Json args = Json::object();
        args["from"] = Json::array({c.press.x, c.press.y});
        args["to"] = Json::array({to.x, to.y});
        // A line cut that fails is undone by cancelling the gesture and is not reported as an
        // error.
        const CmdResult r = e.execute(tab.id, "vector.edit.cut", args);
        (void)(r ? engine_gesture_end(e, *token) : engine_gesture_cancel(e, *token));
        return true;
    }
    (void)d;
    Json args = Json::object();
    // A press that hit neither a segment nor a vertex leaves args empty; then no command runs and
    // the gesture ends without a change.
    if (const auto* g = std::get_if<VecHitSegment>(&c.hit)) {
        args["segment"] = g->segment;
        args["t"] = g->t;
    } else if (const auto* v = std::get_if<VecHitVertex>(&c.hit)) {
        args["vertex"] = v->vertex;
    }
    // Starts as a success, so a click that runs no command passes the error check below.
    CmdResult r = Json();
    if (!args.empty()) r = e.execute(tab.id, "vector.edit.cut", args);
    (void)engine_gesture_end(e, *token);
    // InvalidParams is taken to mean that the click cut nothing; other errors go to the caller,
    // after the gesture has been closed.
    if (!r && r.error().kind != CmdError::Kind::InvalidParams) return std::unexpected(r.error());
    return true;
}

}  // namespace

std::expected<bool, CmdError> vec_pointer_release(Engine& e, DocTab& tab, const PointerEvent& ev) {
    // The overlays are cleared before any early return, so they disappear even when the drag
    // belongs to another tool or tab.
    engine_tools(e).overlay.marquee.reset();
    engine_tools(e).overlay.lasso.clear();
    engine_tools(e).overlay.guides.clear();
    if (!vec_drag_of(e.tools().drag)) {
        // Another tool's drag (the mode began under it): it ends with its gesture, as its own release would.
        pointer_detail::drag_end_closing(e, &tab, true);
        return true;
    }
    if (!pointer_detail::drag_on_tab(e, &tab)) {
        pointer_detail::drag_end_closing(e, &tab, false);
        return true;
    }
    // The drag is taken out of the shared state before its release runs, so the commands called
    // below no longer find it in progress. From here on d is the only holder of its token.
    DragState taken = drag_take(engine_tools(e).drag);
    pointer_detail::drag_forget(e);
    // The dereference relies on the check above that the current drag is a vector drag.
    const VectorDrag d = std::move(*vec_drag_of(taken));
    // A drag without a token has no gesture to close, and both helpers then report success.
    auto end = [&]() -> CmdStatus { return d.token ? engine_gesture_end(e, *d.token) : CmdStatus{}; };
    auto cancel = [&]() -> CmdStatus { return d.token ? engine_gesture_cancel(e, *d.token) : CmdStatus{}; };

    Result r = std::visit(
        [&](const auto& k) -> Result {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, vdrag::MovePoints>) {
                // Either flag keeps the gesture, so a press that set added is kept even when the
                // pointer never moved.
                if (k.moved || k.added) return status(end());
                (void)cancel();
                // A click inside the points box clears the point selection.
                if (k.inside_box && tab.vector_edit) {
                    tab.vector_edit->selected_vertices.clear();
                    tab.vector_edit->selected_segments.clear();
                }
                return true;
            } else if constexpr (std::is_same_v<K, vdrag::ScalePoints>) {
                // The open gesture must be this drag's own, and the tab must still hold the
                // document it started with. Only then is the press a click that toggles the
                // vertex; a drag that changed something ends normally.
                const bool untouched = d.token && engine_gesture_holds(e, *d.token) && tab.gesture &&
                                       tab.document == tab.gesture->document;
                if (!(untouched && k.click)) return status(end());
                (void)cancel();
                if (auto t = vec_toggle_vertex(&tab, k.click_vertex); !t) return std::unexpected(t.error());
                return true;
            } else if constexpr (std::is_same_v<K, vdrag::BendVertex>) {
                // There are three outcomes: a pull that started is kept, a click on a vertex
                // without handles is cancelled, and a click on one with handles retracts them.
                if (k.started) return status(end());
                if (!k.has_handles) {
                    (void)cancel();
                    return true;
                }
                // The handles are retracted before end(), so the change belongs to the open
                // gesture. The status is held back so that the gesture is closed even when the
                // step fails.
                const CmdStatus retract = vec_drag_retract_handles(e, tab, d.node, k.vertex);
                (void)end();
                return status(retract);
            } else if constexpr (std::is_same_v<K, vdrag::Marquee> || std::is_same_v<K, vdrag::Lasso>) {
                // The moves have already set the selection, so all that is left is to choose the
                // active layer.
                if (tab.vector_edit) activate_selected_layer(tab);
                return true;
            } else if constexpr (std::is_same_v<K, vdrag::Cut>) {
                return cut_release(e, tab, d, k, ev);
            } else if constexpr (std::is_same_v<K, vdrag::VariableWidth>) {
                // A newly created width is kept without any movement; otherwise an unchanged one
                // cancels the gesture, so a plain click leaves nothing behind.
                if (k.form == vdrag::WidthForm::created || k.changed) return status(end());
                return status(cancel());
            } else {
                return status(end());
            }
        },
        d.kind);
    // Counted up whether or not the release succeeded, because the selection may have changed even
    // where the document did not.
    ++tab.revision;
    return r;
}

}  // namespace zelto
