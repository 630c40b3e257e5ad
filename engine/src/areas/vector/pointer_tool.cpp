// The vector edit pointer's entry: dispatch, hover, double click, the snapped pointer, the points box
// and the payloads of point and handle drags.
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/vector/pointer_tool.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/curves/flatten.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_faces.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/tools/selection_handles.hpp"
#include "zelto/engine/vector/edit_args.hpp"
#include "zelto/engine/vector/edit_mode.hpp"
#include "zelto/engine/vector/point_ops.hpp"
#include "zelto/engine/vector/point_snap.hpp"
#include "zelto/engine/vector/regions.hpp"
#include "areas/vector/selection_ops.hpp"
#include "zelto/engine/vector/width_markers.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {

using namespace vec_pointer_detail;

namespace {

using Result = std::expected<bool, CmdError>;


// The corners run around the box, so neighbours in the array share an edge; the inside test relies
// on that. Origin (0, 0), width 40 and height 20 give (0, 0), (40, 0), (40, 20), (0, 20).
std::array<Point, 4> corners_of(const VecPointsBounds& b) {
    const Point w = b.x_axis * b.width, h = b.y_axis * b.height;
    return {b.origin, b.origin + w, b.origin + w + h, b.origin + h};
}

// The selected points' box when the session offers one.
std::optional<VecPointsBounds> offered_box(const Document& doc, const VectorEditSession& s) {
    // The box is withheld for tools other than move, while a pen anchor is set, and when another
    // edited layer has anything selected, since it covers the active layer's points alone.
    if (s.tool != static_cast<std::uint8_t>(VectorTool::move) || s.anchor) return std::nullopt;
    for (const VectorEditLayer& o : s.others)
        if (!o.selected_vertices.empty() || !o.selected_segments.empty()) return std::nullopt;
    auto b = vec_points_bounds(doc, s);
    // Two points in the same place give no box, while a row of points 40 wide and 0 high does.
    // Writing the test as a negated comparison also turns away a box whose width and height are
    // both NaN.
    if (!b || b->vertices.size() < 2 || !(b->width > 1e-9 || b->height > 1e-9)) return std::nullopt;
    return b;
}

std::optional<VectorHover> hover_of(const VecHit& hit) {
    if (const auto* h = std::get_if<VecHitHandle>(&hit))
        return VectorHoverHandle{h->handle.first, h->handle.second == HandleSide::a};
    if (const auto* v = std::get_if<VecHitVertex>(&hit)) return VectorHoverVertex{v->vertex};
    if (const auto* g = std::get_if<VecHitSegment>(&hit)) return VectorHoverSegment{g->segment, g->t};
    return std::nullopt;
}

std::optional<WidthHover> width_hover_of(const WidthHit& h) {
    // The side is meaningful for width handles and path hits; a hit on a width point ignores it.
    const WidthSide side = h.side ? WidthSide::right : WidthSide::left;
    switch (h.kind) {
        case 0: return WidthHoverPoint{h.index};
        case 1: return WidthHoverHandle{h.index, side};
        case 2: return WidthHoverPath{h.t, side};
        default: return std::nullopt;
    }
}

// The face under the pointer as page polylines, flattened to a quarter pixel.
std::vector<std::vector<Point>> face_outline(const Document& doc, NodeId node, Point page, double zoom) {
    std::vector<std::vector<Point>> out;
    const VectorNetwork* net = vec_network_of(doc, node);
    // Networks above 3000 segments get no outline, which bounds the work, as hover asks for it
    // again on each event with the paint tool.
    if (!net || net->segments.size() > 3000) return out;
    const Affine w = doc_node_world_transform(doc, node);
    const auto inv = w.inverse();
    if (!inv) return out;
    // The face is searched in layer coordinates, but its path is moved to the page before
    // flattening. The tolerance is therefore in page units: at zoom 2 it is 0.125, still a quarter
    // pixel on screen.
    const auto face = doc_network_face_at(*net, inv->apply(page));
    if (!face) return out;
    const BezPath flat = flatten_path(face->path.transformed(w), 0.25 / zoom);
    // Each subpath becomes its own polyline, and closing one repeats its first point so the
    // outline can be drawn as plain lines. Lines that come before any start point are skipped.
    for (const PathEl& el : flat) {
        if (el.kind == PathElKind::MoveTo) out.push_back({el.p[0]});
        else if (el.kind == PathElKind::LineTo && !out.empty()) out.back().push_back(el.p[0]);
        else if (el.kind == PathElKind::ClosePath && !out.empty() && !out.back().empty())
            out.back().push_back(out.back().front());
    }
    return out;
}

// Refreshes the overlay, the cursor and the hovered region for a pointer with no button down. It
// clears the overlay parts first and fills in those the current tool needs, so nothing remains
// from the tool used before.
Result hover(Engine& e, DocTab* tab, const VectorEditSession& s, const PointerEvent& ev) {
    const Document& doc = *tab->document;
    const double z = zoom_of(ev.zoom);
    const double r = kVecHitPx / z;
    Point p{ev.x, ev.y};
    const auto tool = static_cast<VectorTool>(s.tool);
    std::optional<VecLayerHit> hit;
    // The width tool skips the point hit test, because it finds its own markers further down and
    // must not light up vertices.
    if (tool != VectorTool::width) hit = vec_hit_test_layers(doc, s, p, r);
    ToolOverlay& o = engine_tools(e).overlay;
    o.width_hover.reset();
    o.face.clear();
    o.guides.clear();
    o.rubber.reset();
    o.brush.reset();
    // The pen snaps here under the same conditions as at the press: nothing hit and no shift. `p`
    // is replaced by the snapped point, so the rubber line ends where a click would aim.
    if (tool == VectorTool::pen && !hit && !ev.shift) {
        auto snapped = vec_snap_pointer(e, tab, ev, true, s.node, {});
        if (!snapped) return std::unexpected(snapped.error());
        p = snapped->first;
        o.guides = std::move(snapped->second);
    }
    // The hovered element and its layer are set together, since the element's number means
    // something only within that layer.
    o.vector_hover = hit ? hover_of(hit->hit) : std::nullopt;
    o.vector_hover_on = hit ? std::optional(hit->layer) : std::nullopt;

    const bool over = hit.has_value();
    const bool over_segment = hit && std::holds_alternative<VecHitSegment>(hit->hit);
    switch (tool) {
        case VectorTool::eraser:
            // The brush circle is drawn in page units, hence the division by the zoom, while the
            // press converts the same size further into layer units.
            o.brush = std::array<double, 3>{ev.x, ev.y, kVecEraserPx / z};
            o.cursor = cursor_of(CursorKind::crosshair);
            break;
        case VectorTool::pen: {
            PenCursor variant = PenCursor::new_;
            // Over a vertex the pen shows the closing cursor, over a segment the one for adding a
            // point, and otherwise the one for a new point.
            if (hit && std::holds_alternative<VecHitVertex>(hit->hit)) variant = PenCursor::close;
            else if (over_segment) variant = PenCursor::add;
            o.cursor = Cursor{CursorKind::pen, 0, variant};
            break;
        }
        case VectorTool::bend: o.cursor = Cursor{CursorKind::pen, 0, PenCursor::bend}; break;
        case VectorTool::move:
            if (!over) o.cursor = cursor_of(ev.command ? CursorKind::crosshair : CursorKind::default_);
            else if (ev.command) o.cursor = Cursor{CursorKind::pen, 0, PenCursor::bend};
            else if (ev.alt && over_segment) o.cursor = Cursor{CursorKind::pen, 0, PenCursor::add};
            else o.cursor = cursor_of(CursorKind::default_);
            break;
        default: o.cursor = cursor_of(CursorKind::crosshair); break;
    }

    // Starts from the session's values, so the branches that do not judge regions leave the
    // hovered region as it was.
    std::optional<std::uint64_t> region_hover = s.region_hover;
    std::uint64_t topology = s.region_topology;
    if (tool == VectorTool::move && !ev.command) {
        // The points box and the regions belong to the active layer, so a hit on another layer is
        // passed on as no hit.
        const VecHit active_hit = hit && hit->layer == s.node ? hit->hit : VecHit{VecHitNone{}};
        const auto box = vec_points_box_hit(doc, s, active_hit, p, z);
        // A box handle comes before the vertex or segment beneath it, as it does at the press. The
        // cursor is derived from the box's corners, so it follows a turned box.
        if (box && box->handle) {
            if (auto b = vec_points_bounds(doc, s))
                o.cursor = tool_handle_cursor_angle(corners_of(*b), box->handle->kind, box->handle->index);
            o.vector_hover.reset();
        } else if (!hit || (hit->layer == s.node && !std::holds_alternative<VecHitHandle>(hit->hit))) {
            const auto [target, region] = vec_region_press_target(doc, s, active_hit, ev);
            if (target) {
                region_hover = region;
                o.vector_hover.reset();
                o.vector_hover_on.reset();
                if (const VectorNetwork* net = vec_network_of(doc, s.node)) topology = doc_network_topology_hash(*net);
            } else {
                region_hover.reset();
            }
        }
    } else if (tool == VectorTool::pen && s.anchor) {
        // The anchor is an index that may no longer fit the network, so it is checked before use.
        // The line runs in page coordinates from the anchor to the pointer, which may have been
        // snapped above.
        if (const VectorNetwork* net = vec_network_of(doc, s.node); net && *s.anchor < net->vertices.size()) {
            const Vertex& v = net->vertices[*s.anchor];
            const Point from = doc_node_world_transform(doc, s.node).apply({v.x, v.y});
            o.rubber = OverlayQuad{from.x, from.y, p.x, p.y};
        }
    } else if (tool == VectorTool::paint) {
        o.face = face_outline(doc, s.node, p, z);
    } else if (tool == VectorTool::width) {
        o.width_hover = width_hover_of(vec_width_hit_test(doc, s, ev.x, ev.y, z));
    }
    // `s` is a copy, so the change has to be written to the tab's session itself. The region and
    // its topology go in together.
    if (region_hover != s.region_hover) {
        tab->vector_edit->region_hover = region_hover;
        tab->vector_edit->region_topology = topology;
    }
    // Raised even when the region stays the same, because the overlay and cursor were rebuilt
    // above.
    ++tab->revision;
    return true;
}

Result double_click(Engine& e, DocTab& tab, const VectorEditSession& s, const PointerEvent& ev) {
    // With a pen anchor set, the double click goes to vec_edit_escape and does nothing more; the
    // check for leaving the edit mode is not reached.
    if (s.anchor) {
        if (auto r = vec_edit_escape(e, tab); !r) return std::unexpected(r.error());
        return true;
    }
    const auto hit = vec_hit_test_layers(*tab.document, s, {ev.x, ev.y}, kVecHitPx / zoom_of(ev.zoom));
    // A double click away from all edited points and segments ends the editing with the move tool.
    // With the other tools it has no effect.
    if (!hit && s.tool == static_cast<std::uint8_t>(VectorTool::move)) vec_edit_end(e, tab);
    return true;
}

}  // namespace

// Entry for the pointer events of an edit session; false means that the tab has none. The press,
// hover and double click steps get a copy, because they may change or end the session in the tab
// while still reading the state the event found.
std::expected<bool, CmdError> vec_pointer(Engine& e, DocTab& tab, const PointerEvent& ev) {
    if (!tab.vector_edit) return false;
    const VectorEditSession s = *tab.vector_edit;
    switch (ev.kind) {
        case PointerKind::Press: return vec_pointer_press(e, tab, s, ev);
        case PointerKind::Move: return vec_pointer_drag(e, tab, ev);
        case PointerKind::Release: return vec_pointer_release(e, tab, ev);
        case PointerKind::Hover: return hover(e, &tab, s, ev);
        case PointerKind::DoubleClick: return double_click(e, tab, s, ev);
    }
    return true;
}

// Reports a handle or the inside of the box, not both at once. A direct hit on a point's handle
// takes precedence over the whole box, so handles lying within it can still be dragged.
std::optional<VecBoxHit> vec_points_box_hit(const Document& doc, const VectorEditSession& s, const VecHit& hit,
                                            Point page, double zoom) {
    const auto b = offered_box(doc, s);
    if (!b) return std::nullopt;
    if (std::holds_alternative<VecHitHandle>(hit)) return std::nullopt;
    const auto corners = corners_of(*b);
    auto handle = tool_handle_hit(corners, page, zoom, false);
    if (handle) {
        const bool vertex = std::holds_alternative<VecHitVertex>(hit);
        const bool segment = std::holds_alternative<VecHitSegment>(hit);
        // Edge handles give way to a vertex, and rotate zones to a vertex or a segment. Corner
        // handles give way to neither, so a box can be scaled from a corner even where a vertex
        // sits.
        if (handle->kind == HandleKind::Edge) {
            // An edge across a box of no extent scales nothing.
            const double across = handle->index % 2 == 0 ? b->height : b->width;
            if (vertex || !(across > 1e-9)) handle.reset();
        } else if (handle->kind == HandleKind::RotateZone && (vertex || segment)) {
            handle.reset();
        }
    }
    if (handle) return VecBoxHit{false, handle};
    // Over a vertex or segment the pointer does not count as inside, so the press reaches that
    // element instead of moving the box.
    if (!std::holds_alternative<VecHitNone>(hit)) return std::nullopt;
    // Inside the box: the same side of all four edges.
    int sign = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const Point a = corners[i], c = corners[(i + 1) % 4];
        // The sign tells on which side of the edge the point lies. For the box (0, 0) to (40, 20),
        // the point (10, 5) gives 200, 600, 600 and 200 and is inside; (50, 5) gives -200 at the
        // second edge after 200 at the first and is outside. A mirrored box gives four negative
        // signs, which serves as well.
        const double cross = (c.x - a.x) * (page.y - a.y) - (c.y - a.y) * (page.x - a.x);
        if (!std::isfinite(cross)) return std::nullopt;
        // A point exactly on an edge's line has no side there and leaves the decision to the other
        // edges, so the border counts as inside.
        if (cross == 0) continue;
        const int si = cross > 0 ? 1 : -1;
        if (sign != 0 && si != sign) return std::nullopt;
        sign = si;
    }
    if (sign == 0) {
        // A box flat on one axis has no inside but its line.
        return std::nullopt;
    }
    return VecBoxHit{true, std::nullopt};
}

namespace {

// While the points are being rotated, the box is the one stored in the drag, turned by the angle
// applied so far. Otherwise it is computed from the current selection, and is empty when no box is
// offered.
std::optional<std::array<Point, 4>> box_corners_of(const Engine& e, const DocTab* tab) {
    if (!tab || !tab->vector_edit) return std::nullopt;
    if (const VectorDrag* d = vec_drag_of(engine_tools(e).drag))
        if (const auto* r = std::get_if<vdrag::RotatePoints>(&d->kind)) {
            auto c = corners_of(r->box);
            const Point centre = r->box.origin + r->box.x_axis * (0.5 * r->box.width) + r->box.y_axis * (0.5 * r->box.height);
            // The applied turn is kept in degrees and converted here: 90 becomes about 1.571.
            const double rad = r->applied * 3.14159265358979323846 / 180;
            const double cs = std::cos(rad), sn = std::sin(rad);
            for (Point& q : c) {
                const Point d0 = q - centre;
                // Each corner turns about the centre by way of its offset. At 90 degrees an offset
                // of (20, 10) becomes (-10, 20).
                q = centre + Point{d0.x * cs - d0.y * sn, d0.x * sn + d0.y * cs};
            }
            return c;
        }
    const auto b = offered_box(*tab->document, *tab->vector_edit);
    if (!b) return std::nullopt;
    return corners_of(*b);
}

}  // namespace


std::optional<std::array<Point, 4>> vec_points_box_corners(const Engine& e, TabId tab) {
    // The looked-up tab goes on unchecked, as box_corners_of answers a null tab with an empty
    // result.
    return box_corners_of(e, engine_tab_by_id(e, tab));
}

// Returns the snapped pointer and the guide lines to show. The targets are costly to gather for
// each pointer event, so they are cached in the tool state; the snapping itself runs on each call.
std::expected<std::pair<Point, std::vector<GuideLine>>, CmdError> vec_snap_pointer(Engine& e, const DocTab* tab,
                                                                                   const PointerEvent& ev,
                                                                                   bool exclude_own, NodeId node,
                                                                                   const std::vector<Point>& excluded) {
    if (!tab) return std::unexpected(CmdError::no_document());
    const Point p{ev.x, ev.y};
    // Command suspends snapping to objects but leaves pixel snapping on. With neither active, or
    // with a pointer that is not finite, the point comes back unchanged and without guides.
    const bool objects = tab->viewport.snap_objects && !ev.command;
    const bool pixels = tab->viewport.snap_pixel;
    if ((!objects && !pixels) || !is_finite(p)) return std::pair{p, std::vector<GuideLine>{}};
    DeepShared<VecSnapCache>& cache = engine_tools(e).vec_snap_cache;
    // The cache holds the document weakly, so it does not keep an old one alive. The two
    // owner_before tests and the lock together ensure it is the same living document. The node
    // counts only when its own points are excluded; the zoom is not part of the key, because it
    // enters at the snap step.
    const bool reuse = cache && cache->targets && !cache->document.owner_before(tab->document) &&
                       !tab->document.owner_before(cache->document) && cache->document.lock() == tab->document &&
                       cache->page == tab->page && cache->exclude_own == exclude_own &&
                       (!exclude_own || cache->node == node) && cache->excluded == excluded;
    if (!reuse) {
        const Document& doc = *tab->document;
        // Every own point listed as excluded leaves none of them (nor their segments) as targets.
        VecSnapLayer own{node, {}};
        if (exclude_own)
            if (const VectorNetwork* net = vec_network_of(doc, node))
                for (std::uint64_t i = 0; i < net->vertices.size(); ++i) own.moving.push_back(i);
        // Listing the layer as moving keeps its box out of the targets too, not just its points.
        std::vector<NodeId> moving;
        if (exclude_own) moving.push_back(node);
        auto targets = std::make_shared<SnapContext>(
            vec_snap_context(doc, tab->page, moving, Affine::identity(), {}, own, {}));
        // The listed points are left out of the targets.
        if (!excluded.empty()) {
            auto drop = [&](std::vector<SnapTarget>& list, bool vertical) {
                std::erase_if(list, [&](const SnapTarget& t) {
                    return std::ranges::any_of(excluded, [&](Point q) {
                        // Only targets that stand for a single point are dropped, by exact
                        // comparison. With (10, 20) excluded, the x target at 10 spanning 20 to 20
                        // goes, but one at 10 spanning 0 to 50 stays.
                        return vertical ? t.position == q.x && t.low == q.y && t.high == q.y
                                        : t.position == q.y && t.low == q.x && t.high == q.x;
                    });
                });
            };
            drop(targets->x_targets, true);
            drop(targets->y_targets, false);
            std::erase_if(targets->snap_points, [&](Point q) { return std::ranges::find(excluded, q) != excluded.end(); });
            // The lists have just lost entries, so the context must be indexed again before it is
            // used for snapping.
            tool_snap_context_index(*targets);
        }
        cache = std::make_shared<VecSnapCache>(VecSnapCache{tab->document, tab->page, exclude_own, node, excluded, targets});
    }
    // The pointer is snapped as a drag of one point: the step found is an offset, which is added
    // to the pointer's own position.
    const Point pts[] = {p};
    const VecSnapStep step = vec_snap_drag(*cache->targets, pts, zoom_of(ev.zoom), objects, pixels, VecSnapAxes::both, p);
    return std::pair{p + Point{step.dx, step.dy}, step.guides};
}

// Gathers what a point move needs at its start: the page positions, the point nearest to the press
// and the snap targets. Without a tab the drag holds just the values passed in.
vdrag::MovePoints vec_move_drag_begin(const DocTab* tab, NodeId node, Point press, std::vector<std::uint64_t> vertices,
                                      std::vector<VecLayerPoints> others,
                                      std::optional<std::pair<std::uint64_t, double>> added, bool inside_box) {
    vdrag::MovePoints m;
    m.press = press;
    m.added = added;
    m.inside_box = inside_box;
    if (tab) {
        const Document& doc = *tab->document;
        m.transform = doc_node_world_transform(doc, node);
        // Positions are appended for the active layer first and then for the others in order.
        // Indices beyond a network are skipped, so page_points can be shorter than the vertex
        // lists.
        auto add = [&](NodeId id, const std::vector<std::uint64_t>& list) {
            const VectorNetwork* net = vec_network_of(doc, id);
            if (!net) return;
            const Affine w = doc_node_world_transform(doc, id);
            for (std::uint64_t v : list)
                if (v < net->vertices.size()) m.page_points.push_back(w.apply({net->vertices[v].x, net->vertices[v].y}));
        };
        add(node, vertices);
        for (const VecLayerPoints& o : others) add(o.node, o.vertices);
        // The reference is the moved point nearest to the press, and the first one wins a tie.
        // With points (0, 0) and (10, 0) and a press at (7, 1), the distances are about 7.07 and
        // 3.16, so it is (10, 0).
        double best = INFINITY;
        for (Point q : m.page_points)
            if (const double d = distance(q, press); d < best) {
                best = d;
                m.reference = q;
            }
        std::vector<VecSnapLayer> moving_others;
        // The moved layers' boxes change with their points: no targets of their own.
        std::vector<NodeId> moving{node};
        for (const VecLayerPoints& o : others) {
            moving_others.push_back({o.node, o.vertices});
            moving.push_back(o.node);
        }
        m.snap = vec_snap_context(doc, tab->page, moving, Affine::identity(), {}, VecSnapLayer{node, vertices},
                                  moving_others);
    }
    // The lists may be moved away only now, since the positions and the snap targets above still
    // read them.
    m.vertices = std::move(vertices);
    m.others = std::move(others);
    return m;
}

// Records the tangents as they are at the press for the handle and its companions. Without a tab
// or a network it returns early, with the segment, side and independence set and nothing else
// filled in.
vdrag::EditHandle vec_handle_drag_begin(const DocTab* tab, NodeId node, std::uint64_t segment, bool start,
                                        bool independent, const std::vector<VecHandleRef>& others) {
    vdrag::EditHandle h;
    h.segment = segment;
    h.start = start;
    h.independent = independent;
    if (!tab) return h;
    const Document& doc = *tab->document;
    const VectorNetwork* net = vec_network_of(doc, node);
    if (!net) return h;
    auto tangent = [&](std::uint64_t seg, bool at_start) {
        // A segment number out of range yields a zero tangent instead of reading past the list.
        if (seg >= net->segments.size()) return Point{};
        return at_start ? net->segments[seg].ta : net->segments[seg].tb;
    };
    h.tangent = tangent(segment, start);
    for (const VecHandleRef& o : others) {
        const bool s = o.second == HandleSide::a;
        h.others.push_back({o.first, s, tangent(o.first, s)});
    }
    std::vector<std::uint64_t> own;
    // The handle hangs from the vertex at its end of the segment: `a` for the start, `b` for the
    // other end. That vertex goes to the snap context as the layer's own point, and a segment out
    // of range names none.
    if (segment < net->segments.size()) own.push_back(start ? net->segments[segment].a : net->segments[segment].b);
    const std::vector<NodeId> moving{node};
    h.snap = vec_snap_context(doc, tab->page, moving, Affine::identity(), {}, VecSnapLayer{node, own}, {});
    return h;
}

}  // namespace zelto
