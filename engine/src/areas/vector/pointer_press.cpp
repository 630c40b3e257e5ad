// The press of the vector edit pointer: the layer hit, the region rule, then what each tool does.
#include <algorithm>
#include <cmath>

#include "areas/tools/pointer/pointer_common.hpp"
#include "zelto/document/render_bounds.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/undo.hpp"
#include "areas/vector/drag_steps.hpp"
#include "zelto/engine/vector/edit_mode.hpp"
#include "zelto/engine/vector/point_ops.hpp"
#include "zelto/engine/vector/point_snap.hpp"
#include "areas/vector/pointer.hpp"
#include "zelto/engine/vector/pointer_tool.hpp"
#include "zelto/engine/vector/regions.hpp"
#include "areas/vector/selection_ops.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {

using namespace vec_pointer_detail;

namespace vec_pointer_detail {

// Takes the drag by value and moves it into a box for the tool state, so anything a press step put
// into it (vertex lists, snap targets) belongs to the running drag once this returns.
void store_drag(Engine& e, DocTab& tab, VectorDrag d) {
    pointer_detail::drag_start(e, &tab, drag::VectorEdit{VectorDragBox(std::move(d))});
}

std::expected<GestureToken, CmdError> begin_gesture(Engine& e, DocTab& tab, const char* name) {
    return engine_gesture_begin(e, tab, name, "vector");
}

}  // namespace vec_pointer_detail

namespace {

using Result = std::expected<bool, CmdError>;


bool contains(const std::vector<std::uint64_t>& v, std::uint64_t x) { return std::ranges::find(v, x) != v.end(); }

// Turns a page point into the coordinates of the layer whose world transform is `a`. The result is
// empty when the transform has no inverse, such as a layer scaled to zero width, or when the
// mapped point is not finite, so callers must test it before placing or erasing anything.
std::optional<Point> to_local(const Affine& a, Point p) {
    const auto inv = a.inverse();
    if (!inv) return std::nullopt;
    const Point l = inv->apply(p);
    if (!is_finite(l)) return std::nullopt;
    return l;
}

// Each further edited layer's selected points (vertices and the ends of selected segments).
std::vector<VecLayerPoints> others_of(const Document& doc, const VectorEditSession& s) {
    // Layers without a network and layers with nothing selected are left out, so an empty result
    // means no further layer has points to move, even while several layers are being edited.
    std::vector<VecLayerPoints> out;
    for (const VectorEditLayer& o : s.others) {
        const VectorNetwork* net = vec_network_of(doc, o.node);
        if (!net) continue;
        auto points = vec_points_of_selection(*net, o.selected_vertices, o.selected_segments);
        if (!points.empty()) out.push_back({o.node, std::move(points)});
    }
    return out;
}

// Opens the gesture, then runs `step`; a failing step cancels the gesture it opened.
template <class Step>
Result with_gesture(Engine& e, DocTab& tab, const char* name, Step&& step) {
    // The gesture has to be open before the step runs, because steps may change the document
    // (split, paint, erase, place a point) and the token is what lets a failure be cancelled as a
    // whole.
    auto token = begin_gesture(e, tab, name);
    if (!token) return std::unexpected(token.error());
    Result r = step(*token);
    // The result of the cancel is dropped on purpose of order: the caller gets the step's own
    // error, which tells why the press failed.
    if (!r) (void)engine_gesture_cancel(e, *token);
    return r;
}

// Common start of the point moves for vertices, segments, regions and the inside of the box. The
// lambda captures by reference and moves the lists out, which works because with_gesture runs it
// at most once and before this function returns.
Result start_move(Engine& e, DocTab& tab, const VectorEditSession& s, const char* name, Point press,
                  std::vector<std::uint64_t> vertices, std::vector<VecLayerPoints> others, bool inside_box) {
    return with_gesture(e, tab, name, [&](const GestureToken& token) -> Result {
        store_drag(e, tab, VectorDrag{vec_move_drag_begin(&tab, s.node, press, std::move(vertices), std::move(others),
                                                     std::nullopt, inside_box),
                                 s.node, token});
        return true;
    });
}

// Dereferences the optional without a test, so it may be called only while the tab has an edit
// session. vec_pointer_press checks that before it dispatches; code that runs after vec_edit_end
// must not come here.
VectorEditSession& session_of(DocTab& tab) { return *tab.vector_edit; }

// Starts the drag for a press on the selected points' box: inside it moves the points, a rotate
// zone turns them, and the remaining handles scale them. The frame is computed afresh here and
// copied into the rotate and scale drags, so they work from the box as it was at the press.
Result press_box(Engine& e, DocTab& tab, const Document& doc, const VectorEditSession& s, const VecHit& hit,
                 const VecBoxHit& box, const PointerEvent& ev) {
    auto frame = vec_points_bounds(doc, s);
    if (!frame) return true;
    const Point p{ev.x, ev.y};
    // No points of other layers are passed, because the box is not offered while another edited
    // layer has a selected vertex or segment.
    if (!box.handle) return start_move(e, tab, s, "Move points", p, frame->vertices, {}, true);
    if (box.handle->kind == HandleKind::RotateZone) {
        // The centre is half the extent along each axis from the origin, which also holds for a
        // turned box. With origin (10, 20), unit axes, width 40 and height 20 it is (30, 30).
        const Point c = frame->origin + frame->x_axis * (0.5 * frame->width) + frame->y_axis * (0.5 * frame->height);
        // Angle of the press around the centre, in radians. For a centre of (30, 30) a press at
        // (30, 50) gives atan2(20, 0), about 1.571, which is the angle the turn is measured from.
        const double start = std::atan2(p.y - c.y, p.x - c.x);
        return with_gesture(e, tab, "Rotate points", [&](const GestureToken& token) -> Result {
            store_drag(e, tab, VectorDrag{vdrag::RotatePoints{*frame, start, 0}, s.node, token});
            return true;
        });
    }
    // The edited layer is listed as moving and its boxed vertices are named as well, so the scaled
    // points do not act as snap targets for themselves.
    const std::vector<NodeId> moving{s.node};
    SnapContext snap = vec_snap_context(doc, tab.page, moving, Affine::identity(), {},
                                        VecSnapLayer{s.node, frame->vertices}, {});
    // A corner handle can lie on top of a vertex, and the box hit lets the corner win. The vertex
    // is still looked up here because shift on such a corner passes it to the drag; without a
    // vertex the flag is false and the 0 beside it is a mere filler.
    const auto* v = std::get_if<VecHitVertex>(&hit);
    return with_gesture(e, tab, "Scale points", [&](const GestureToken& token) -> Result {
        vdrag::ScalePoints sp{ev.shift && v, v ? v->vertex : 0, *frame, std::move(snap), box.handle->kind,
                              box.handle->index};
        store_drag(e, tab, VectorDrag{std::move(sp), s.node, token});
        return true;
    });
}

// Selects or toggles a region and then drags the whole selection. A plain press on an unselected
// region replaces the selection, shift adds the region, and a plain press on a selected one leaves
// the lists alone so that everything selected moves together.
Result press_region(Engine& e, DocTab& tab, const Document& doc, std::uint64_t region, const PointerEvent& ev) {
    VectorEditSession& ss = session_of(tab);
    const VectorNetwork* net = vec_network_of(doc, ss.node);
    if (!net) return true;
    const std::vector<std::uint64_t> members = doc_region_vertices(*net, region);
    // Tells whether the earlier selection survived the press. It decides at the end whether the
    // selected points of the other edited layers join the move.
    bool kept = true;
    if (!contains(ss.regions, region)) {
        if (!ev.shift) {
            vec_session_clear_lists(ss);
            kept = false;
        }
        // Both lists are kept free of duplicates. With members 1, 2, 3 and vertices 3, 7 already
        // selected, a shift press leaves 3, 7, 1, 2 selected. The region_vertices list records
        // which vertices came in through a region, so they can be taken out again with it.
        for (std::uint64_t v : members) {
            if (!contains(ss.selected_vertices, v)) ss.selected_vertices.push_back(v);
            if (!contains(ss.region_vertices, v)) ss.region_vertices.push_back(v);
        }
        ss.regions.push_back(region);
        // The hash comes from the same network in which the region was found, so the region number
        // and the topology it belongs to must be written together.
        ss.region_topology = doc_network_topology_hash(*net);
    } else if (ev.shift) {
        // Shift on a selected region takes the region and its vertices out and ends the press
        // without a gesture or a drag.
        std::erase(ss.regions, region);
        for (std::uint64_t v : members) {
            std::erase(ss.region_vertices, v);
            std::erase(ss.selected_vertices, v);
        }
        ++tab.revision;
        return true;
    }
    ++tab.revision;
    // Copied after the lists were changed, so the points gathered for the move are those of the
    // new selection.
    const VectorEditSession s = ss;
    return start_move(e, tab, s, "Move points", {ev.x, ev.y},
                      vec_points_of_selection(*net, s.selected_vertices, s.selected_segments),
                      kept ? others_of(doc, s) : std::vector<VecLayerPoints>{}, false);
}

// Within the near-layer margin of some edited layer's drawn box.
bool near_edited_layer(const Document& doc, const VectorEditSession& s, Point p, double margin) {
    // A layer without render bounds counts as not near. The margin is in page units and the limits
    // are inclusive: for a box from x = 0 to 100 and a margin of 8, x = -8 is near and x = -9 is
    // not.
    auto near = [&](NodeId id) {
        const auto b = doc_node_render_bounds(doc, id);
        return b && p.x >= b->x0 - margin && p.x <= b->x1 + margin && p.y >= b->y0 - margin && p.y <= b->y1 + margin;
    };
    if (near(s.node)) return true;
    return std::ranges::any_of(s.others, [&](const VectorEditLayer& o) { return near(o.node); });
}

// A marquee changes no document content, so it opens no gesture and its drag carries no token. The
// `keep` flag goes to vec_marquee_base, which supplies the selection the drag starts from.
Result start_marquee(Engine& e, DocTab& tab, const VectorEditSession& s, Point p, bool keep) {
    store_drag(e, tab, VectorDrag{vdrag::Marquee{vec_marquee_base(s, keep), p}, s.node, std::nullopt});
    return true;
}

// The press of the move tool. The order of the tests is the priority: box handles, the inside of
// the box, a region, empty canvas, then handle, segment and vertex. False comes back only when the
// press ended the edit session.
Result press_move(Engine& e, DocTab& tab, const Document& doc, const VectorEditSession& s, const VecHit& hit, bool is_target,
                  std::uint64_t region, const PointerEvent& ev) {
    const Point p{ev.x, ev.y};
    const double z = zoom_of(ev.zoom);
    // A box handle wins over whatever else was hit. The inside of the box counts only without
    // shift and when the region rule did not claim the press, since shift is needed for adding to
    // the selection.
    if (auto box = vec_points_box_hit(doc, s, hit, p, z); box && (box->handle || (box->inside && !ev.shift && !is_target)))
        return press_box(e, tab, doc, s, hit, *box, ev);
    if (is_target) return press_region(e, tab, doc, region, ev);

    const VectorNetwork* net = vec_network_of(doc, s.node);
    if (std::holds_alternative<VecHitNone>(hit)) {
        // The margin is a screen distance divided by the zoom, so it covers the same width on
        // screen at each zoom. An empty press near an edited layer clears the selection and starts
        // a marquee; farther out it ends the editing unless shift is held.
        if (near_edited_layer(doc, s, p, kVecNearLayerPx / z)) {
            if (!ev.shift)
                if (auto r = vec_clear_selection(&tab); !r) return std::unexpected(r.error());
        } else if (!ev.shift) {
            vec_edit_end(e, tab);
            return false;
        }
        // The session is read again here, because vec_clear_selection may have changed it and `s`
        // is a copy from before. Using `s` would start the marquee from the old selection.
        return start_marquee(e, tab, session_of(tab), p, ev.shift);
    }
    if (const auto* h = std::get_if<VecHitHandle>(&hit)) {
        std::vector<VecHandleRef> list = s.selected_handles;
        bool removed = false;
        // A plain press on a handle that is already selected keeps the list so the selected
        // handles drag together; on another handle it replaces the list. Shift adds the handle, or
        // removes it and then starts no drag.
        if (!ev.shift) {
            if (std::ranges::find(list, h->handle) == list.end()) list = {h->handle};
        } else if (auto it = std::ranges::find(list, h->handle); it != list.end()) {
            list.erase(it);
            removed = true;
        } else {
            list.push_back(h->handle);
        }
        if (auto r = vec_set_selected_handles(&tab, list); !r) return std::unexpected(r.error());
        if (removed) return true;
        // The pressed handle leads the drag and the rest follow as its others, so it must leave
        // the list or it would be in the drag twice.
        std::erase(list, h->handle);
        return with_gesture(e, tab, "Edit handle", [&](const GestureToken& token) -> Result {
            store_drag(e, tab, VectorDrag{vec_handle_drag_begin(&tab, s.node, h->handle.first, h->handle.second == HandleSide::a,
                                                           ev.alt, list),
                                     s.node, token});
            return true;
        });
    }
    if (const auto* g = std::get_if<VecHitSegment>(&hit)) {
        // Alt splits the segment at the hit and drags the new vertex. The split runs inside the
        // gesture, so a later failure cancels it too.
        if (ev.alt) {
            return with_gesture(e, tab, "Add point", [&](const GestureToken& token) -> Result {
                auto added = vec_drag_split_segment(e, tab, s.node, g->segment, g->t);
                if (!added) return std::unexpected(added.error());
                if (!*added) return true;
                if (auto r = vec_select_only_vertex(&tab, **added); !r) return std::unexpected(r.error());
                // vec_move_drag_begin reads the tab's current document, not `doc`, which was taken
                // before the split. The segment and its parameter go along so the drag knows where
                // the point was added.
                store_drag(e, tab, VectorDrag{vec_move_drag_begin(&tab, s.node, p, {**added}, {},
                                                             std::pair{g->segment, g->t}, false),
                                         s.node, token});
                return true;
            });
        }
        if (ev.shift) {
            if (auto r = vec_toggle_segment(&tab, g->segment); !r) return std::unexpected(r.error());
            return true;
        }
        if (auto r = vec_select_only_segment(&tab, g->segment); !r) return std::unexpected(r.error());
        std::vector<std::uint64_t> ends;
        // The index is checked against the network before the segment's end points are looked up;
        // with no network or a segment out of range the list stays empty.
        if (net && g->segment < net->segments.size())
            ends = vec_points_of_selection(*net, {}, {g->segment});
        return start_move(e, tab, s, "Move segment", p, std::move(ends), {}, false);
    }
    // The none, handle and segment hits have returned above, so a vertex is what is left. std::get
    // would throw on any other alternative, so a new kind of hit needs its own branch before this.
    const std::uint64_t v = std::get<VecHitVertex>(hit).vertex;
    const bool was = contains(s.selected_vertices, v);
    std::vector<std::uint64_t> list;
    // With 1, 2, 3 selected, a plain press on 2 keeps all three for the drag, while a press on 9
    // leaves just 9.
    if (!ev.shift) {
        list = was ? s.selected_vertices : std::vector<std::uint64_t>{v};
    } else {
        list = s.selected_vertices;
        // Shift toggles a vertex only if no selected region brought it in; a region's vertices
        // stay until the region itself is toggled.
        if (!contains(s.region_vertices, v)) {
            if (auto it = std::ranges::find(list, v); it != list.end()) list.erase(it);
            else list.push_back(v);
        }
    }
    const bool kept = ev.shift || was;
    if (auto r = vec_select_vertices(&tab, kept, list, v, ev.shift); !r) return std::unexpected(r.error());
    // Read back after vec_select_vertices, so the move takes the selection as stored and not the
    // list that was asked for.
    const VectorEditSession now = session_of(tab);
    std::vector<std::uint64_t> moved;
    if (net) moved = vec_points_of_selection(*net, now.selected_vertices, now.selected_segments);
    return start_move(e, tab, now, "Move points", p, std::move(moved), kept ? others_of(doc, now) : std::vector<VecLayerPoints>{},
                      false);
}

// The bend press, also used for the move tool with command held. A handle is dragged independently
// and without companions, a segment is bent at the hit parameter, and a vertex is selected alone
// before its drag. Empty canvas starts a marquee.
Result press_bend(Engine& e, DocTab& tab, const Document& doc, const VectorEditSession& s, const VecHit& hit,
                  const PointerEvent& ev) {
    if (std::holds_alternative<VecHitNone>(hit)) return start_marquee(e, tab, s, {ev.x, ev.y}, ev.shift);
    if (const auto* h = std::get_if<VecHitHandle>(&hit))
        return with_gesture(e, tab, "Edit handle", [&](const GestureToken& token) -> Result {
            store_drag(e, tab, VectorDrag{vec_handle_drag_begin(&tab, s.node, h->handle.first,
                                                           h->handle.second == HandleSide::a, true, {}),
                                     s.node, token});
            return true;
        });
    if (const auto* g = std::get_if<VecHitSegment>(&hit))
        return with_gesture(e, tab, "Bend", [&](const GestureToken& token) -> Result {
            store_drag(e, tab, VectorDrag{vdrag::BendSegment{g->segment, g->t}, s.node, token});
            return true;
        });
    const std::uint64_t v = std::get<VecHitVertex>(hit).vertex;
    const VectorNetwork* net = vec_network_of(doc, s.node);
    // A vertex number beyond the network ends the press as handled, before the selection is
    // touched or a gesture opened.
    if (!net || v >= net->vertices.size()) return true;
    const bool handles = vec_vertex_has_handle(v, net->segments);
    if (auto r = vec_select_only_vertex(&tab, v); !r) return std::unexpected(r.error());
    // This is the vertex's position as stored in the network, thus in layer coordinates and not on
    // the page.
    const Point at{net->vertices[v].x, net->vertices[v].y};
    return with_gesture(e, tab, "Bend", [&](const GestureToken& token) -> Result {
        store_drag(e, tab, VectorDrag{vdrag::BendVertex{at, v, false, handles}, s.node, token});
        return true;
    });
}

// The pen press first asks vec_pen_click what the click means, then carries that out in a gesture.
// The order matters: the point is snapped and classified in page coordinates and converted to the
// layer's own only for a point that will be added.
Result press_pen(Engine& e, DocTab& tab, const VectorEditSession& s, const VecHit& hit, const Affine& a, const PointerEvent& ev) {
    Point pt{ev.x, ev.y};
    // Snapping applies to an unshifted press on empty canvas. Over a vertex or segment the hit
    // itself already determines the target.
    if (!ev.shift && std::holds_alternative<VecHitNone>(hit)) {
        auto snapped = vec_snap_pointer(e, &tab, ev, true, s.node, {});
        if (!snapped) return std::unexpected(snapped.error());
        pt = snapped->first;
    }
    PenTarget target = PenTargetNone{};
    if (const auto* v = std::get_if<VecHitVertex>(&hit)) target = PenTargetVertex{v->vertex};
    else if (const auto* g = std::get_if<VecHitSegment>(&hit)) target = PenTargetSegment{g->segment, g->t};
    PenAction action = vec_pen_click(&tab, vec_session_pen(s), target, pt.x, pt.y, ev.shift);
    // The click was dealt with entirely by vec_pen_click, so no gesture is opened. The rubber line
    // from the anchor is dropped because it would show a segment that is no longer pending.
    if (std::holds_alternative<PenHandled>(action)) {
        engine_tools(e).overlay.rubber.reset();
        return true;
    }
    if (auto* add = std::get_if<PenAddPoint>(&action)) {
        const auto local = to_local(a, {add->x, add->y});
        if (!local) return true;  // a point off the canvas places nothing
        add->x = local->x;
        add->y = local->y;
    }
    std::optional<Point> out_handle;
    if (s.anchor_handle) out_handle = Point{s.anchor_handle->first, s.anchor_handle->second};
    return with_gesture(e, tab, "Pen", [&](const GestureToken& token) -> Result {
        auto placed = vec_drag_pen_place(e, tab, s.node, action, out_handle);
        if (!placed) return std::unexpected(placed.error());
        // `open` holds when something was placed and the action added a new point, in contrast to
        // ending on a vertex or segment. Its negation is passed to vec_pen_set_anchor, along with
        // the placed vertex as the new anchor, or none if nothing was placed.
        const bool open = placed->first && std::holds_alternative<PenAddPoint>(action);
        if (auto r = vec_pen_set_anchor(&tab, !open, placed->first ? std::optional(placed->second) : std::nullopt,
                                        std::nullopt);
            !r)
            return std::unexpected(r.error());
        // The caller's `s` is a copy, so anchor_handle is still the value from before the anchor
        // was moved. The drag also gets the raw pointer position, not the snapped one.
        store_drag(e, tab, VectorDrag{vdrag::PenHandle{s.anchor_handle, action, {ev.x, ev.y}}, s.node, token});
        return true;
    });
}

Result press_other(Engine& e, DocTab& tab, const VectorEditSession& s, VectorTool tool, const VecHit& hit, const Affine& a,
                   const PointerEvent& ev) {
    const Point p{ev.x, ev.y};
    // Empty when the layer's transform cannot be inverted. Paint and eraser then skip the document
    // change but still start their drag with no points; lasso and cut work with the page point.
    const auto local = to_local(a, p);
    switch (tool) {
        case VectorTool::paint:
            return with_gesture(e, tab, "Paint bucket", [&](const GestureToken& token) -> Result {
                std::vector<Point> points;
                if (local) {
                    points.push_back(*local);
                    (void)vec_drag_paint(e, tab, s.node, points);  // a press outside every area still drags
                }
                store_drag(e, tab, VectorDrag{vdrag::PaintBucket{std::move(points)}, s.node, token});
                return true;
            });
        case VectorTool::lasso: {
            engine_tools(e).overlay.lasso = {p};
            vdrag::Lasso lasso{{p}, vec_marquee_base(s, ev.shift), {}};
            const Document& doc = *tab.document;
            for (const VertexSelectionStart& b : lasso.base) {
                // One entry is pushed for each base layer, even without a network, so `layers` and
                // `lasso.base` keep the same order and length. Vertex positions are converted to
                // the page once here, and `odd` holds one zero per vertex, parallel to `page`.
                vdrag::LassoLayer layer{b.layer, {}, {}};
                if (const VectorNetwork* net = vec_network_of(doc, b.layer)) {
                    const Affine w = doc_node_world_transform(doc, b.layer);
                    layer.page.reserve(net->vertices.size());
                    for (const Vertex& v : net->vertices) layer.page.push_back(w.apply({v.x, v.y}));
                    layer.odd.assign(net->vertices.size(), 0);
                }
                lasso.layers.push_back(std::move(layer));
            }
            store_drag(e, tab, VectorDrag{std::move(lasso), s.node, std::nullopt});
            return true;
        }
        case VectorTool::cut:
            // The cut line starts with both ends at the press. No gesture is opened yet, so the
            // drag has no token.
            engine_tools(e).overlay.rubber = OverlayQuad{p.x, p.y, p.x, p.y};
            store_drag(e, tab, VectorDrag{vdrag::Cut{hit, p}, s.node, std::nullopt});
            return true;
        case VectorTool::eraser: {
            // The eraser size is a screen distance and must become a layer distance. The root of
            // the determinant is the mean scale: at zoom 2 on a layer scaled by 4, the determinant
            // is 16 and a size of 10 becomes 10 / 2 / 4 = 1.25. The floor of 1e-9 avoids dividing
            // by zero on a collapsed layer.
            const double det = a.a() * a.d() - a.b() * a.c();
            const double radius = kVecEraserPx / zoom_of(ev.zoom) / std::max(std::sqrt(std::abs(det)), 1e-9);
            return with_gesture(e, tab, "Eraser", [&](const GestureToken& token) -> Result {
                std::vector<Point> points;
                if (local) {
                    points.push_back(*local);
                    if (auto r = vec_drag_erase(e, tab, s.node, points, radius); !r) return std::unexpected(r.error());
                }
                // Selected vertices and segments are indices into the network, which the erase may
                // have changed, so both lists are emptied before the drag goes on.
                VectorEditSession& ss = session_of(tab);
                ss.selected_vertices.clear();
                ss.selected_segments.clear();
                ++tab.revision;
                store_drag(e, tab, VectorDrag{vdrag::Eraser{std::move(points), radius}, s.node, token});
                return true;
            });
        }
        default: return true;
    }
}

}  // namespace

// Decides whether a press belongs to the region under the pointer. Hover calls it as well, so the
// highlighted region follows the same rule as the press. Without a region the pair is false and 0;
// the number is also returned when the region is found but yields to the box.
std::pair<bool, std::uint64_t> vec_region_press_target(const Document& doc, const VectorEditSession& s,
                                                       const VecHit& hit, const PointerEvent& ev) {
    const auto region = vec_region_at_point(doc, s, ev.x, ev.y, zoom_of(ev.zoom));
    if (!region) return {false, 0};
    // A loose vertex is a selected one that no region brought in.
    const bool loose_vertex = std::ranges::any_of(
        s.selected_vertices, [&](std::uint64_t v) { return !contains(s.region_vertices, v); });
    const auto box = vec_points_box_hit(doc, s, hit, {ev.x, ev.y}, zoom_of(ev.zoom));
    const bool in_box = box && box->inside && !box->handle;
    // The region yields only when all of these hold: no loose vertex, at least one selected
    // segment, no shift, a pointer inside the box away from its handles, and a region not yet
    // selected. The press then moves the box's points.
    if (loose_vertex || s.selected_segments.empty() || ev.shift || !in_box || contains(s.regions, *region))
        return {true, *region};
    return {false, *region};
}

// The press works in a fixed order: close a leftover drag, choose the active layer, hit test on
// it, settle the region selection, then dispatch by tool. Each step that changes the session
// copies it back into `s`, because the later steps read `s`.
std::expected<bool, CmdError> vec_pointer_press(Engine& e, DocTab& on, const VectorEditSession& snapshot,
                                                const PointerEvent& ev) {
    DocTab* tab = &on;
    // A drag whose release never came ends here, with its last state as its step.
    if (drag_busy(engine_tools(e).drag)) pointer_detail::drag_end_closing(e, &on, true);
    // Checked after the drag was closed, since that may have ended the editing. For the same
    // reason the session is copied anew below.
    if (!tab->vector_edit) return false;
    VectorEditSession s = tab->vector_edit ? *tab->vector_edit : snapshot;
    // This shared pointer keeps the document alive for the whole press. The steps may replace
    // tab->document, and `doc` would dangle without it.
    const DocPtr keep_doc = tab->document;
    const Document& doc = *keep_doc;
    const double z = zoom_of(ev.zoom);
    // The hit reach is constant on screen, so in page units it shrinks with the zoom: at zoom 4 it
    // is a quarter of its size at zoom 1.
    const double r = kVecHitPx / z;
    const Point p{ev.x, ev.y};
    const auto tool0 = static_cast<VectorTool>(s.tool);

    auto activate = [&](NodeId id) {
        vec_session_activate(*tab->vector_edit, id);
        ++tab->revision;
        s = *tab->vector_edit;
    };
    const auto layer_hit = vec_hit_test_layers(doc, s, p, r);
    // Pressing a point of another edited layer makes that layer active. With the pen and an anchor
    // set it does not, so the path being drawn stays in its own layer.
    if (layer_hit && layer_hit->layer != s.node && !(tool0 == VectorTool::pen && s.anchor)) {
        activate(layer_hit->layer);
    } else if (!layer_hit && tool0 == VectorTool::paint) {
        // With the paint tool an area can be pressed away from its outline, where the point hit
        // finds nothing. The active layer's own face goes first, then the first other layer with a
        // face under the pointer.
        const VectorNetwork* own = vec_network_of(doc, s.node);
        if (!own || !vec_point_in_face(doc, s.node, p, *own)) {
            for (const VectorEditLayer& o : s.others) {
                const VectorNetwork* net = vec_network_of(doc, o.node);
                if (net && vec_point_in_face(doc, o.node, p, *net)) {
                    activate(o.node);
                    // The loop must stop here: `activate` assigns `s` anew, and with it the very
                    // list being walked.
                    break;
                }
            }
        }
    }
    // Tested only after the active layer is settled, so the vertex and segment numbers refer to
    // s.node, as the press steps assume.
    const VecHit hit = vec_hit_test(doc, s, p, r);

    engine_tools(e).overlay.vector_hover.reset();
    engine_tools(e).overlay.face.clear();
    engine_tools(e).overlay.guides.clear();

    VectorTool tool = tool0;
    // Command turns the move tool into bend for this press; the session's stored tool is
    // unchanged.
    if (tool == VectorTool::move && ev.command) tool = VectorTool::bend;
    const Affine a = doc_node_world_transform(doc, s.node);

    bool is_target = false;
    std::uint64_t region = 0;
    bool keep = ev.shift;
    // A handle hit is not offered to the region rule. For a region target without shift, `keep` is
    // true only if that region is already selected, so dragging one of several selected regions
    // leaves the others selected.
    if (tool == VectorTool::move && !std::holds_alternative<VecHitHandle>(hit)) {
        std::tie(is_target, region) = vec_region_press_target(doc, s, hit, ev);
        if (is_target && !ev.shift) keep = contains(s.regions, region);
    }
    {
        VectorEditSession& ss = *tab->vector_edit;
        ss.region_hover.reset();
        if (!keep) {
            // Dropping the regions also drops the vertices they brought in: with 1, 2, 3, 7
            // selected and 1, 2, 3 from a region, 7 remains. This must come before region_vertices
            // is cleared.
            for (std::uint64_t v : ss.region_vertices) std::erase(ss.selected_vertices, v);
            ss.regions.clear();
            ss.region_vertices.clear();
        }
        ++tab->revision;
        s = ss;
    }

    // Dispatch goes by `tool`, which may differ from the session's tool when command is held. The
    // copy `s` was refreshed just above, so each step sees the selection without the dropped
    // regions.
    switch (tool) {
        case VectorTool::move: return press_move(e, on, doc, s, hit, is_target, region, ev);
        case VectorTool::bend: return press_bend(e, on, doc, s, hit, ev);
        case VectorTool::pen: return press_pen(e, on, s, hit, a, ev);
        case VectorTool::width: return vec_width_press(e, on, s, ev);
        default: return press_other(e, on, s, tool, hit, a, ev);
    }
}

}  // namespace zelto
