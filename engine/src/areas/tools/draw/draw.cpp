// Drawing a new layer with a frame or shape tool: the press, the step every move re-runs on the
// gesture's snapshot, and the release that keeps it or makes a default-sized one after a click.
#include <cmath>
#include <numbers>

#include "areas/tools/pointer/pointer_common.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/document/numbered_names.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "core/post_edit.hpp"
#include "zelto/engine/routines/frame_pick.hpp"
#include "areas/tools/draw/frame_adopt.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/tools/snap.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_on_tab.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {

using namespace pointer_detail;

namespace {

bool is_line_tool(ToolKind t) { return t == tool_kind::Line || t == tool_kind::Arrow; }

// Layers that carry a number in their name, so a second one drawn is told apart.
bool numbered_tool(ToolKind t) {
    return t == tool_kind::Frame || t == tool_kind::Section || t == tool_kind::Slice;
}

// Every record starts with zero size; `tool_draw_step` sets the transform and the size before
// inserting it.
Node layer_record(ToolKind tool, NodeId id, std::string name) {
    switch (tool) {
        case tool_kind::Section: return doc_section_new(id, std::move(name), 0, 0);
        case tool_kind::Frame: return doc_node_new_owned(id, FrameKind{}, std::move(name), 0, 0);
        case tool_kind::Slice: return doc_node_new_owned(id, SliceKind{}, std::move(name), 0, 0);
        case tool_kind::Line: return doc_node_new_owned(id, LineKind{}, std::move(name), 0, 0);
        // An arrow is an ordinary line whose stroke ends in an arrow cap; it has no kind of its
        // own.
        case tool_kind::Arrow: {
            Node n = doc_node_new_owned(id, LineKind{}, std::move(name), 0, 0);
            StrokeProps s = n.stroke();
            s.cap_end = CapStyle::LineArrow;
            n.set_stroke(std::move(s));
            return n;
        }
        case tool_kind::Ellipse: return doc_node_new_owned(id, EllipseKind{}, std::move(name), 0, 0);
        case tool_kind::Polygon: return doc_node_new_owned(id, PolygonKind{}, std::move(name), 0, 0);
        case tool_kind::Star: return doc_node_new_owned(id, StarKind{}, std::move(name), 0, 0);
        default: return doc_node_new_owned(id, RectangleKind{}, std::move(name), 0, 0);
    }
}

double round_half_away(double v) { return std::round(v); }

// The componentwise low corner and size of the box between two corners; a coordinate that is not a
// number gives way to the other.
std::pair<Point, Point> box_of(Point a, Point b) {
    auto lo = [](double u, double v) { return std::isnan(u) ? v : std::isnan(v) ? u : std::min(u, v); };
    auto hi = [](double u, double v) { return std::isnan(u) ? v : std::isnan(v) ? u : std::max(u, v); };
    // Corners (10, 40) and (30, 20) give the low corner (10, 20) and the size (20, 20), whichever
    // was pressed first.
    Point low{lo(a.x, b.x), lo(a.y, b.y)};
    return {low, Point{hi(a.x, b.x) - low.x, hi(a.y, b.y) - low.y}};
}

}  // namespace

std::optional<Point> tool_click_size(ToolKind tool) {
    switch (tool) {
        case tool_kind::Section: return Point{400, 300};
        // The zero height makes the default line horizontal, because the release adds this size to
        // the start to get the line's end.
        case tool_kind::Line:
        case tool_kind::Arrow: return Point{100, 0};
        case tool_kind::Frame:
        case tool_kind::Slice:
        case tool_kind::Rectangle:
        case tool_kind::Ellipse:
        case tool_kind::Polygon:
        case tool_kind::Star: return Point{100, 100};
        default: return std::nullopt;
    }
}

CmdStatus tool_draw_press(Engine& e, DocTab* tab, double x, double y) {
    if (!tab) return std::unexpected(CmdError::no_document());
    // An open text edit is closed before the gesture begins; if closing fails, the press stops
    // with no gesture and no drag.
    if (tab->text_edit) {
        if (auto r = text_edit_end(e, tab); !r) return r;
    }
    const ToolKind tool = e.tools().active;
    const Document& doc = *tab->document;
    NodeId parent = tab->page;
    if (const Node* page = doc_node(doc, tab->page)) {
        // Children are walked from last to first, so the topmost container under the point wins.
        for (auto it = page->children.rbegin(); it != page->children.rend(); ++it) {
            auto found = engine_pick_container_at(doc, *it, x, y, {}, 0, false);
            if (!found) continue;
            const Node* c = doc_node(doc, *found);
            // A section accepts only a section as parent. If the topmost container is something
            // else, the search still stops and the section goes to the page, not into a section
            // further below.
            if (tool != tool_kind::Section || (c && c->is<SectionKind>())) parent = *found;
            break;
        }
    }
    // Snap targets are gathered once, at the press, and travel in the drag state so that every
    // move reuses them.
    SnapContext snap = tool_snap_context(doc, tab->page, {}, Affine{});
    if (auto r = engine_gesture_begin(e, *tab, std::string(tool_label(tool))); !r) return r;
    // The empty layer id means nothing is drawn yet; a release that still finds it empty is
    // treated as a click.
    drag_start(e, tab, drag::DrawShape{std::nullopt, std::move(snap), Point{x, y}, parent});
    return {};
}

// Works on a private copy and swaps it into the tab only near the end, so any error return leaves
// the tab's document as it was. The order matters: snapping to objects, then rounding to pixels,
// then the Shift constraint, then Alt's growth from the centre.
CmdStatus tool_draw_step(Engine& e, DocTab* tab, const PointerEvent& ev, Point start, std::optional<NodeId> layer,
                         NodeId parent, const SnapContext& snap) {
    Point p = page_point(ev);
    const double z = zoom_of(ev);
    std::vector<SnapGuide> guides;
    if ((!tab || tab->viewport.snap_objects) && !ev.command && !ev.ctrl && is_finite(p)) {
        // The reach is 5 screen pixels whatever the zoom: at zoom 2 it is 2.5 page units.
        SnapCorrection c = tool_snap_point(snap, p, 5 / z);
        p = p + c.delta;
        guides = std::move(c.guides);
    }
    if (!tab) return std::unexpected(CmdError::no_document());
    if (!tab->gesture) return std::unexpected(CmdError::message("no gesture in progress"));
    // A pointer or a size that is not a finite number makes no layer.
    if (!is_finite(p) || !is_finite(start))
        return std::unexpected(CmdError::message("the pointer is not on the canvas"));
    Document work(*tab->gesture->document);
    Point s = start;
    // Rounding both corners after the object snap means whole pixels win when the two disagree.
    if (tab->viewport.snap_pixel) {
        s = {round_half_away(s.x), round_half_away(s.y)};
        p = {round_half_away(p.x), round_half_away(p.y)};
    }
    const Affine world = parent_world(work, parent);
    const auto inverse = world.inverse();
    if (!inverse) return std::unexpected(CmdError::message("the parent cannot hold a drawn layer"));
    const ToolKind tool = e.tools().active;
    auto id = doc_alloc_node_id(work);
    if (!id) return std::unexpected(cmd_error_from_doc(id.error()));
    // Named from the snapshot: the same name on every move of the gesture.
    const std::string base(tool_label(tool));
    Node rec = layer_record(tool, *id, numbered_tool(tool) ? doc_next_numbered_name(*tab->gesture->document, base) : base);
    Point d = p - s;
    const Affine& inv = *inverse;
    // The inverse without its translation. Used as the layer's own linear part, it cancels the
    // parent's rotation and scale, so the box stays upright on the page even inside a rotated
    // parent.
    const Affine linear{{inv.a(), inv.b(), inv.c(), inv.d(), 0, 0}};
    if (is_line_tool(tool)) {
        if (ev.shift) {
            // Shift turns the line to the nearest multiple of 45 degrees and keeps its length: a
            // drag of (100, 0) stays, while (100, 60), at about 31 degrees, goes to 45.
            const double len = std::hypot(d.x, d.y);
            const double a = std::round(std::atan2(d.y, d.x) / (std::numbers::pi / 4)) * (std::numbers::pi / 4);
            d = {std::cos(a) * len, std::sin(a) * len};
        }
        // Alt makes the press point the middle: start 100 with a drag of 50 becomes start 50 and
        // length 100. It follows Shift so that both halves share the constrained angle.
        if (ev.alt) {
            s = s - d;
            d = d * 2;
        }
        const double a = std::atan2(d.y, d.x);
        // The line lies along its own x axis, turned to the drag angle and moved to the start; its
        // length goes into the width and its height stays 0.
        const Affine placed{{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), s.x, s.y}};
        rec.transform = inv * placed;
        rec.width = std::hypot(d.x, d.y);
    } else {
        if (ev.shift) {
            // Shift makes the box square by the longer side while keeping the drag's direction:
            // (30, -50) becomes (50, -50).
            const double m = std::max(std::fabs(d.x), std::fabs(d.y));
            d = {std::copysign(m, d.x), std::copysign(m, d.y)};
        }
        // With Alt the press point is the centre, so the box reaches the drag distance to both
        // sides.
        const auto [low, size] = ev.alt ? box_of(s - d, s + d) : box_of(s, s + d);
        const Point origin = inv.apply(low);
        rec.transform = Affine{{linear.a(), linear.b(), linear.c(), linear.d(), origin.x, origin.y}};
        rec.width = size.x;
        rec.height = size.y;
    }
    // Finite inputs can still overflow through the parent's inverse, so the results are checked
    // before the insert.
    if (!rec.transform.is_finite() || !std::isfinite(rec.width) || !std::isfinite(rec.height))
        return std::unexpected(CmdError::message("the drawn layer would not be finite"));
    if (auto r = doc_insert_node(work, std::move(rec), parent); !r) return std::unexpected(cmd_error_from_doc(r.error()));
    engine_doc_reconcile(work, *tab->gesture->document, e.context());
    const std::vector<NodeId> sel{*id};
    // A move that changes neither document nor selection leaves the revision alone.
    if (tab->selection != sel || !engine_document_eq(work, *tab->document)) {
        tab->document = doc_share(std::move(work));
        tab->selection = sel;
        engine_tab_sanitize(*tab);
        ++tab->revision;
    }
    // Set even when the document did not change, so guides from an earlier move disappear once
    // nothing snaps.
    engine_tools(e).overlay.guides = std::move(guides);
    (void)layer;
    engine_tools(e).drag = drag::DrawShape{*id, snap, start, parent};
    return {};
}

// The release of a DrawShape drag, the drag state already Idle.
CmdStatus tool_draw_release(Engine& e, DocTab* tab, const PointerEvent& ev, const drag::DrawShape& d) {
    if (!tab) return std::unexpected(CmdError::no_document());
    const ToolKind tool = e.tools().active;
    const Point p = page_point(ev);
    const double z = zoom_of(ev);
    // Travel is measured in screen pixels: one page unit at zoom 2 is 2 pixels and a click, while
    // 1.5 units is 3 pixels and a drag.
    const bool click = !d.layer || !is_finite(p) || std::hypot(p.x - d.start.x, p.y - d.start.y) * z < 3;
    if (click) {
        // Cancelling drops whatever the tiny moves drew. The new gesture is required because
        // `tool_draw_step` refuses to run without one and builds from its snapshot.
        engine_gesture_cancel(*tab);
        if (auto r = engine_gesture_begin(e, *tab, std::string(tool_label(tool))); !r) return r;
        const Point size = tool_click_size(tool).value_or(Point{100, 100});
        PointerEvent at = ev;
        at.x = d.start.x + size.x;
        at.y = d.start.y + size.y;
        // Held Shift or Alt would reshape or recentre the default size, so both are cleared.
        at.shift = at.alt = false;
        at.kind = PointerKind::Release;
        auto r = tool_draw_step(e, tab, at, d.start, std::nullopt, d.parent, SnapContext{});
        // The step stored a DrawShape drag again, and the release must leave none behind.
        engine_tools(e).drag = DragState{};
        if (!r) {
            engine_gesture_cancel(*tab);
            return r;
        }
    }
    if ((tool == tool_kind::Frame || tool == tool_kind::Section) && !tab->selection.empty()) {
        // The step made the new layer the sole selection, so the front id is the frame or section
        // just drawn. Adoption runs on a copy inside the same gesture, before it ends.
        const DocPtr before = tab->document;
        Document work(*before);
        if (auto r = tool_adopt_covered_layers(work, tab->selection.front()); !r) {
            // The layer stays as drawn; nothing of the half-done adoption is kept.
            engine_gesture_end(e, *tab);
            return r;
        }
        engine_doc_reconcile(work, *before, e.context());
        if (!engine_document_eq(work, *before)) tab->document = doc_share(std::move(work));
    }
    engine_gesture_end(e, *tab);
    // One layer per tool choice, unless the preference keeps the tool active.
    if (!e.prefs().keep_tool) tool_select(e, tab, tool_kind::Move);
    ++tab->revision;
    return {};
}

}  // namespace zelto
