/*
 * Draws a path anchor by anchor and keeps a vector layer in step with it. The pending path lives
 * in the engine's tool state: a press adds an anchor or joins an existing one, a drag shapes the
 * newest anchor's handles, and both end in tool_pen_sync, which rebuilds the layer's whole network
 * from the path. The path starts as Drawing and becomes Placed once two anchors have made a layer.
 * That step opens a gesture which stays open until tool_pen_finish ends it. Hovering changes only
 * the overlay.
 */
#include "zelto/engine/vector/pen.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "zelto/base/json.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "areas/tools/draw/page_container.hpp"
#include "zelto/engine/tools/snap.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_on_tab.hpp"
#include "zelto/engine/tools/tool_queries.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/vector/edit_mode.hpp"
#include "areas/vector/selection_ops.hpp"
#include "zelto/engine/vector/session_edit.hpp"
#include "zelto/engine/vector/vertex_select.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {
namespace {

// The vector edit mode's sub-tool that draws with the pen.
// Screen pixels within which a press lands on an anchor.
constexpr double kAnchorReach = 8;
// Page coordinates at or beyond this magnitude make no layer.
constexpr double kCoordLimit = 1e9;

// The floor keeps the divisions by zoom below from dividing by zero.
double event_zoom(const PointerEvent& ev) { return std::max(ev.zoom, 1e-6); }

// The anchors of the pending path, as the canvas shows them.
std::vector<Point> anchors_of(const PenPath& path) {
    std::vector<Point> out;
    out.reserve(path.points.size());
    for (const PenPoint& pt : path.points) out.push_back(pt.anchor);
    return out;
}

// Whether a press at `q` would close the path on its first anchor or loop back to an inner one: the
// anchor's index, none otherwise.
std::optional<std::size_t> anchor_joined(const PenPath& path, Point q, double z) {
    // Distances are in page units and are multiplied by the zoom to compare with screen pixels: at
    // zoom 2 an anchor 3.9 units away measures 7.8 and is hit, one 4 units away measures 8 and is
    // not. The first anchor wins when several are in reach. The newest anchor is never a target,
    // so of four anchors only 0, 1 and 2 can be joined, and below three anchors nothing can.
    const std::size_t n = path.points.size();
    if (n > 2 && distance(q, path.points[0].anchor) * z < kAnchorReach) return 0;
    if (n >= 3)
        for (std::size_t i = 1; i + 1 < n; ++i)
            if (distance(q, path.points[i].anchor) * z < kAnchorReach) return i;
    return std::nullopt;
}

// Handle control points are tested as well as anchors. Finiteness needs its own test, because NaN
// compares false against the limit and would pass.
bool path_in_range(const BezPath& path) {
    for (const PathEl& el : path.elements())
        for (int k = 0; k < el.point_count(); ++k) {
            const Point p = el.p[static_cast<std::size_t>(k)];
            if (!is_finite(p) || std::abs(p.x) >= kCoordLimit || std::abs(p.y) >= kCoordLimit) return false;
        }
    return true;
}

// The network of the path in the container's units, moved to start at (0, 0), and where it was.
struct PenShape {
    VectorNetwork network;
    // Measured in container units before the shift. tool_pen_sync turns its corner into the
    // layer's translation and its extent into the layer's size, so both fields must come from the
    // same path.
    Rect box;
};

// The network of an open path of cubics: one vertex per point, one segment per piece.
VectorNetwork open_network(const BezPath& bez) {
    // A move to (0, 0) and a cubic with controls (10, 0), (20, 0) ending at (30, 0) give two
    // vertices and one segment with ta (10, 0) and tb (-10, 0). Each tangent is an offset from its
    // own end. The path has to start with a move, since a cubic refers to the vertex before it.
    VectorNetwork net;
    Point last{0, 0};
    for (const PathEl& el : bez) {
        const Point to = el.kind == PathElKind::CubicTo ? el.p[2] : el.p[0];
        Vertex v;
        v.x = to.x;
        v.y = to.y;
        net.vertices.push_back(v);
        if (el.kind == PathElKind::CubicTo)
            net.segments.push_back({net.vertices.size() - 2, net.vertices.size() - 1, el.p[0] - last, el.p[1] - to});
        last = to;
    }
    return net;
}

// Needs at least one point; tool_pen_sync calls it with two or more. It touches neither the
// document nor the path, so a failure here has nothing to undo.
std::expected<PenShape, CmdError> pen_shape(const PenPath& path, const Affine& m) {
    std::vector<PenAnchorHandles> anchors;
    anchors.reserve(path.points.size());
    for (const PenPoint& pt : path.points) anchors.push_back({pt.anchor, pt.in, pt.out});
    const auto mapped = vec_map_anchor_handles(anchors, m);  // anchor, in, out per point

    BezPath bez;
    bez.move_to(mapped[0][0]);
    // Each piece leaves by the previous anchor's out handle and arrives by its own in handle.
    for (std::size_t k = 1; k < mapped.size(); ++k) bez.cubic_to(mapped[k - 1][2], mapped[k][1], mapped[k][0]);
    if (path.closed) {
        bez.cubic_to(mapped.back()[2], mapped[0][1], mapped[0][0]);
        bez.close_path();
    }
    // The range is tested before the shift to the origin. Afterwards a path lying at 2e9 would
    // start at 0 and pass.
    const auto box = path_bbox(bez);
    if (!box || !path_in_range(bez))
        return std::unexpected(CmdError::message("the pen path has coordinates out of range"));
    bez.apply_affine(Affine::translate(-box->x0, -box->y0));

    // Only a press on the first anchor closes the path: an open path keeps one vertex per anchor,
    // also where its last anchor lies on its first.
    VectorNetwork net = path.closed ? doc_network_from_path(bez) : open_network(bez);
    for (Segment& s : net.segments)
        if (std::abs(s.ta.x) + std::abs(s.ta.y) < 1e-9 && std::abs(s.tb.x) + std::abs(s.tb.y) < 1e-9) {
            // Mapping can leave tiny remainders on a straight piece. They become exact zeros
            // because vec_visible_handles hides a handle only when its tangent equals (0, 0). A
            // piece with a real tangent at either end is left as it is.
            s.ta = {0, 0};
            s.tb = {0, 0};
        }
    if (!path.closed) net.regions.clear();

    // A loop joins the last anchor to an inner one: the area between them becomes a region.
    const std::size_t last = mapped.size() - 1;
    // The size checks make sure that anchor k is vertex k and that segment k runs from anchor k to
    // k + 1, which the indices below rely on. A closed path has one more segment and does not get
    // here.
    if (path.loop_set && path.loop_target < last && net.vertices.size() == mapped.size() &&
        net.segments.size() == last) {
        Point t = mapped[last][2] - mapped[last][0];
        if (!is_finite(t)) t = {0, 0};
        // With four anchors and loop_target 1, last is 3 and the path has segments 0, 1, 2. The
        // new segment 3 runs from vertex 3 back to vertex 1, and the region is bounded by segments
        // 1, 2, 3.
        net.segments.push_back({last, path.loop_target, t, {0, 0}});
        std::vector<std::uint64_t> loop;
        for (std::size_t s = path.loop_target; s < last; ++s) loop.push_back(s);
        loop.push_back(net.segments.size() - 1);
        net.regions.push_back(Region{{std::move(loop)}, WindingRule::nonZero});
    }
    return PenShape{std::move(net), *box};
}

// Fills start empty so that tool_pen_sync can see, when the path closes, that none has been set
// yet.
Node new_pen_layer(NodeId id, const PenShape& shape) {
    Node n = doc_node_new_owned(id, VectorKind{shape.network}, "Vector", shape.box.width(), shape.box.height());
    n.set_fills({});
    n.set_strokes({doc_solid_paint(Color{0, 0, 0, 1})});
    StrokeProps stroke = n.stroke();
    stroke.align = StrokeAlignment::Center;
    n.set_stroke(std::move(stroke));
    n.opacity = 1;
    n.visible = true;
    n.blend = BlendMode::normal;
    return n;
}

}  // namespace

// Rounding to whole pixels comes first and object snapping second, so a snap to an object may
// leave the pixel grid. Object snapping needs a pending path and is off while command is held. A
// pointer that is not finite comes back unchanged, which is why callers test the result.
std::expected<std::pair<Point, std::vector<GuideLine>>, CmdError> tool_pen_snap_pointer(Engine& e, const DocTab* tab,
                                                                                      const PointerEvent& ev) {
    if (!tab) return std::unexpected(CmdError::no_document());
    Point p{ev.x, ev.y};
    std::vector<GuideLine> guides;
    if (!is_finite(p)) return std::pair{p, guides};
    if (tab->viewport.snap_pixel) p = {std::round(p.x), std::round(p.y)};
    if (tab->viewport.snap_objects && !ev.command && engine_tools(e).pen_path) {
        const PenPath& path = *engine_tools(e).pen_path;
        // The path's own layer is left out of the targets, or the new anchor would snap to the
        // outline it is extending.
        std::vector<NodeId> moving;
        if (path.state == PenPathState::Placed) moving.push_back(path.layer);
        SnapContext ctx = tool_snap_context(*tab->document, tab->page, moving, Affine::identity());
        // The anchors placed so far are targets too, so a new one lines up with them.
        for (const PenPoint& pt : path.points) {
            if (!is_finite(pt.anchor)) continue;
            ctx.x_targets.push_back({pt.anchor.x, pt.anchor.y, pt.anchor.y});
            ctx.y_targets.push_back({pt.anchor.y, pt.anchor.x, pt.anchor.x});
            ctx.snap_points.push_back(pt.anchor);
        }
        // The tolerance is divided by the zoom to stay constant on screen: at zoom 2 it is 2.5
        // page units.
        SnapCorrection c = tool_snap_point(ctx, p, 5 / event_zoom(ev));
        p = p + c.delta;
        guides = std::move(c.guides);
    }
    return std::pair{p, std::move(guides)};
}

// Safe to repeat after each change of the path: it replaces the layer's geometry instead of adding
// to it. With a single anchor only the overlay and the revision change.
CmdStatus tool_pen_sync(Engine& e, DocTab* tab) {
    if (!e.tools().pen_path) return {};
    PenPath& path = *engine_tools(e).pen_path;
    engine_tools(e).overlay.pen = anchors_of(path);
    if (path.points.size() < 2) {
        if (tab) ++tab->revision;
        return {};
    }
    if (!tab) return std::unexpected(CmdError::no_document());

    // The geometry is checked before the gesture opens, so a path that can make no layer leaves no
    // gesture behind.
    const NodeId container = path.container_chosen ? path.container : tab->page;
    // Anchors are stored in page space, while the layer's geometry is relative to its container,
    // hence the inverse.
    const Affine w = doc_node_world_transform(*tab->document, container);
    const auto m = w.inverse();
    if (!m) return std::unexpected(CmdError::message("can't place a path in a container scaled to nothing"));
    auto shape = pen_shape(path, *m);
    if (!shape) return std::unexpected(shape.error());

    // True only until the path is first placed. Later calls write into the gesture that is already
    // open, so the whole path belongs to one gesture.
    const bool opening = path.state == PenPathState::Drawing;
    if (opening)
        if (auto begun = engine_gesture_begin(e, *tab, "Pen"); !begun) return begun;
    // A failure before the path is placed closes the gesture it opened: the path stays Drawing.
    auto fail = [&](CmdError err) -> CmdStatus {
        if (opening) engine_gesture_cancel(*tab);
        return std::unexpected(std::move(err));
    };

    Document& doc = doc_mut(*tab);
    NodeId layer = path.layer;
    // A layer is inserted on the first placement, and again if the placed one is no longer in the
    // document.
    if (path.state != PenPathState::Placed || !doc_node(doc, layer)) {
        auto id = doc_alloc_node_id(doc);
        if (!id) return fail(cmd_error_from_doc(id.error()));
        auto inserted = doc_insert_node(doc, new_pen_layer(*id, *shape), container);
        if (!inserted) return fail(cmd_error_from_doc(inserted.error()));
        layer = *inserted;
    }
    auto node = doc_node_mut(doc, layer);
    if (!node) return fail(cmd_error_from_doc(node.error()));
    Node& n = **node;
    // The network starts at (0, 0), so position and size must be written along with it. It can be
    // moved out here because new_pen_layer took a copy.
    n.kind = VectorKind{std::move(shape->network)};
    n.transform = Affine::translate(shape->box.x0, shape->box.y0);
    n.width = shape->box.width();
    n.height = shape->box.height();
    // Closing gives the layer a grey fill only when it has none, so fills already there are kept.
    if (path.closed && n.fills().empty()) {
        Paint fill = doc_solid_paint(Color{217.0f / 255.0f, 217.0f / 255.0f, 217.0f / 255.0f, 1});
        n.set_fills({std::move(fill)});
    }
    tab->selection = {layer};
    ++tab->revision;
    // Set last, after every step that can fail, so a failed first placement is still Drawing and
    // the next sync opens a new gesture.
    path.state = PenPathState::Placed;
    path.layer = layer;
    return {};
}

// The tool state is cleared before any later return, so no pending path remains whatever the
// result. A path that never got a second anchor opened no gesture and has none to end.
CmdStatus tool_pen_finish(Engine& e, DocTab* tab) {
    if (!e.tools().pen_path) return {};
    const PenPath path = std::move(*engine_tools(e).pen_path);
    engine_tools(e).pen_path.reset();
    engine_tools(e).overlay.pen.clear();
    engine_tools(e).overlay.rubber.reset();
    engine_tools(e).drag = DragState{};
    if (path.state != PenPathState::Placed) return {};
    if (!tab) return std::unexpected(CmdError::no_document());
    engine_gesture_end(e, *tab);
    return {};
}

CmdStatus tool_pen_finish(Engine& e, TabId tab) {
    // An id that resolves to no tab returns before the pending path is touched.
    const auto named = engine_entry_tab(e, tab);
    if (!named) return std::unexpected(named.error());
    return tool_pen_finish(e, *named);
}

CmdStatus tool_pen_press(Engine& e, DocTab* tab, const PointerEvent& ev) {
    engine_tools(e).overlay.guides.clear();
    Point p{ev.x, ev.y};
    if (!ev.shift) {
        auto snapped = tool_pen_snap_pointer(e, tab, ev);
        if (!snapped) return std::unexpected(snapped.error());
        p = snapped->first;
    }
    if (!tab) return std::unexpected(CmdError::no_document());
    // A point that is not finite places no anchor.
    if (!is_finite(p)) return {};
    const double z = event_zoom(ev);

    if (!e.tools().pen_path) {
        // Without a pending path, a press on an open end of a selected layer continues that layer
        // in vector edit mode instead of starting a new one. The reach is the same on-screen
        // distance as for joining.
        if (auto end = tool_open_endpoint_at(*tab->document, tab->selection, p, kAnchorReach / z)) {
            // Drawing goes on from that end in vector edit mode, entered as the command enters it.
            tool_select(e, tab, tool_kind::Move);
            Json args = Json::object();
            args["ids"] = Json::array({end->first});
            if (auto r = e.execute(tab->id, "vector.edit.begin", args); !r) return std::unexpected(r.error());
            engine_tools(e).overlay = ToolOverlay{};
            engine_tools(e).overlay.cursor = cursor_of(CursorKind::default_);
            vec_set_tool(e, *tab, VectorTool::pen);
            return vec_pen_continue_from(tab, end->second);
        }
        engine_tools(e).pen_path = PenPath{};
    }
    PenPath& path = *engine_tools(e).pen_path;
    const std::size_t n = path.points.size();

    // Joining is tested before the angle lock and adds no anchor. It only marks the path, writes
    // the final shape and then finishes.
    if (auto joined = anchor_joined(path, p, z)) {
        if (*joined == 0) {
            path.closed = true;
        } else {
            path.loop_set = true;
            path.loop_target = *joined;
        }
        if (auto synced = tool_pen_sync(e, tab); !synced) return synced;
        return tool_pen_finish(e, tab);
    }

    // The container is chosen by the first anchor and stays fixed, so later anchors may lie
    // outside it without moving the layer elsewhere.
    if (!path.container_chosen) {
        path.container = tool_page_container_at(*tab->document, tab->page, p);
        path.container_chosen = true;
    }
    // Shift locks the direction from the previous anchor to steps of 45 degrees and keeps the
    // distance. From (0, 0), a press at (10, 1) has an angle of about 0.1, which rounds to 0, and
    // lands near (10.05, 0).
    if (ev.shift && n >= 1) {
        const Point a = path.points.back().anchor;
        const double step = std::numbers::pi / 4;
        const double angle = std::round(std::atan2(p.y - a.y, p.x - a.x) / step) * step;
        const double len = distance(p, a);
        p = {a.x + len * std::cos(angle), a.y + len * std::sin(angle)};
    }
    // A new anchor begins as a corner with zero handles. The drag recorded next lets
    // tool_pen_handle_move pull them out while the button is held.
    path.points.push_back(PenPoint{p, {0, 0}, {0, 0}});
    engine_tools(e).drag = drag::PenHandle{p};
    return tool_pen_sync(e, tab);
}

// Handles are offsets from the anchor, and the incoming one mirrors the outgoing one. For an
// anchor at (50, 50) and a pointer at (60, 45), out is (10, -5) and in is (-10, 5).
CmdStatus tool_pen_handle_move(Engine& e, DocTab* tab, const drag::PenHandle& drag, const PointerEvent& ev) {
    if (!e.tools().pen_path || e.tools().pen_path->points.empty()) return {};
    const Point pull = Point{ev.x, ev.y} - drag.anchor;
    // A pointer that is not finite pulls no handle.
    if (!is_finite(pull)) return {};
    PenPoint& last = engine_tools(e).pen_path->points.back();
    last.out = pull;
    last.in = Point{-pull.x, -pull.y};
    return tool_pen_sync(e, tab);
}

CmdStatus tool_pen_hover(Engine& e, const DocTab* tab, const PointerEvent& ev) {
    const double z = event_zoom(ev);
    Point q{ev.x, ev.y};
    std::vector<GuideLine> guides;
    // A snapping error is held back so that the cursor is still updated from the raw pointer
    // before the error is returned.
    std::optional<CmdError> failed;
    if (!ev.shift) {
        if (auto snapped = tool_pen_snap_pointer(e, tab, ev)) {
            q = snapped->first;
            guides = std::move(snapped->second);
        } else {
            failed = snapped.error();
        }
    }
    // The same tests as in tool_pen_press decide this, so the cursor announces a join where a
    // press would make one.
    bool join = false;
    if (!e.tools().pen_path) {
        join = tab && is_finite(q) &&
               tool_open_endpoint_at(*tab->document, tab->selection, q, kAnchorReach / z).has_value();
    } else {
        join = is_finite(q) && anchor_joined(*engine_tools(e).pen_path, q, z).has_value();
    }
    engine_tools(e).overlay.cursor = cursor_pen(join);
    if (failed) return std::unexpected(*failed);
    engine_tools(e).overlay.guides = std::move(guides);
    // The rubber band is a straight line from the newest anchor to the snapped pointer.
    if (engine_tools(e).pen_path && !engine_tools(e).pen_path->points.empty()) {
        const Point a = e.tools().pen_path->points.back().anchor;
        if (is_finite(q)) engine_tools(e).overlay.rubber = OverlayQuad{a.x, a.y, q.x, q.y};
    }
    return {};
}

}  // namespace zelto
