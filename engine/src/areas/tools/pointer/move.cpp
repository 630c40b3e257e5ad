// What every pointer move does with the running drag. A drag that edits the document re-applies its
// whole edit to a copy of the gesture's snapshot, so a move never builds on the one before.
#include <cmath>
#include <numbers>

#include "pointer_common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "core/cmd_error_doc.hpp"
#include "areas/components/comp_locks.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "core/post_edit.hpp"
#include "shared/props/node_resize.hpp"
#include "zelto/engine/routines/corner_handles.hpp"
#include "shared/layer_moves.hpp"
#include "zelto/engine/tools/arc_handles.hpp"
#include "zelto/engine/tools/caret.hpp"
#include "zelto/engine/routines/drop.hpp"
#include "areas/tools/pointer/gesture_reapply.hpp"
#include "zelto/engine/tools/pencil.hpp"
#include "zelto/engine/tools/pick.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/tools/selection_handles.hpp"
#include "zelto/engine/tools/snap.hpp"
#include "areas/tools/tool_helpers.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "shared/layer_transforms.hpp"
#include "areas/tools/edit_modes.hpp"
#include "zelto/layout/node_size.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {

using namespace pointer_detail;

namespace {

// How a variant's step left the drag.
enum class After { stays, ends };

// What a move step reports to tool_drag_move. The after field counts only when status is an error:
// a step that succeeded leaves the drag running whatever it holds.
struct Step {
    CmdStatus status;
    After after = After::stays;
};

// Ends the drag unless told otherwise, so a step that can go on after an error has to return
// After::stays itself, as resize_move does.
Step fail(CmdError err, After after = After::ends) { return {std::unexpected(std::move(err)), after}; }

// Selects again from m.base on each move rather than from the current selection, so layers the
// rectangle has left do not stay selected because of an earlier move.
Step marquee_move(Engine& e, DocTab* tab, const PointerEvent& ev, drag::Marquee& m) {
    // A coordinate that is NaN falls back to the press, which makes the rectangle flat on that
    // axis. With the press at (10, 20) and an event at (NaN, 50) it runs from (10, 20) to (10,
    // 50).
    const double px = std::isnan(ev.x) ? m.start.x : ev.x;
    const double py = std::isnan(ev.y) ? m.start.y : ev.y;
    const Rect rect{std::min(m.start.x, px), std::min(m.start.y, py), std::max(m.start.x, px), std::max(m.start.y, py)};
    engine_tools(e).overlay.marquee = OverlayQuad{rect.x0, rect.y0, rect.x1, rect.y1};
    const MarqueeScope scope{m.scope.has_value(), m.scope.value_or(0)};
    auto ids = tool_marquee_select(e, tab, rect, scope, ev.command, m.base, m.toggle);
    if (!ids) return fail(ids.error());
    // The revision rises only when the selection really changed, so dragging over empty canvas
    // does not mark the tab as changed.
    if (tab->selection != *ids) {
        tab->selection = std::move(*ids);
        engine_tab_sanitize(*tab);
        ++tab->revision;
    }
    return {};
}

// The child's absolute flag counts only under a parent with auto layout. A missing layer, a
// missing parent or a parent without a layout gives false.
bool positioned_absolutely(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n || !n->parent) return false;
    const Node* p = doc_node(doc, *n->parent);
    return p && p->layout().has_value() && n->child_layout().absolute;
}

bool has_auto_layout(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    return n && n->layout().has_value();
}

// Works out one offset from the press (axis lock, object snap, pixel snap, in that order), then
// builds the whole result in a copy of the gesture's document and installs it at the end. An error
// on the way returns before the install, so the tab's document stays as the last good move left
// it.
Step move_move(Engine& e, DocTab* tab, const PointerEvent& ev, drag::Move& m) {
    const double z = zoom_of(ev);
    const Point p = page_point(ev);
    if (!is_finite(p)) return {};
    Point d = p - m.start;
    // The distance is in page units, and times the zoom it is screen pixels. At zoom 2 an offset
    // of 1 unit is 2 pixels and starts nothing, while 1.5 units is 3 and does. Once m.moved is
    // set, coming back near the press still moves the layers.
    if (!m.moved && std::hypot(d.x, d.y) * z < 3.0) return {};
    // Locked before snapping, so the snap correction is added to the locked offset and is not
    // locked again.
    if (ev.shift) d = tool_move_axis_lock(d);
    std::vector<SnapGuide> guides;
    if (tab->viewport.snap_objects && !ev.command && !ev.ctrl) {
        // The reach is 5 screen pixels at any zoom: at zoom 2 that is 2.5 page units.
        SnapCorrection c = tool_snap_box(m.snap, d.x, d.y, 5 / z);
        d = d + c.delta;
        guides = std::move(c.guides);
    }
    // Rounds where the moved bounds land, not the offset itself, and does so along the axes of the
    // snap frame. With an unrotated frame, bounds at x 10.3 and an offset of 4.4 would land at
    // 14.7; that rounds to 15, so the offset becomes 4.7. It runs after the object snap and
    // therefore has the last word.
    if (tab->viewport.snap_pixel && m.snap.moving_bounds) {
        const Affine& f = m.snap.frame;
        // An offset has no position, so the frame's translation is left out. A frame with no
        // inverse skips the rounding and keeps the offset as it was.
        const Affine linear{{f.a(), f.b(), f.c(), f.d(), 0, 0}};
        if (auto inv = linear.inverse()) {
            const double x0 = (*m.snap.moving_bounds)[0], y0 = (*m.snap.moving_bounds)[1];
            Point dl = inv->apply(d);
            dl = {std::round(x0 + dl.x) - x0, std::round(y0 + dl.y) - y0};
            d = linear.apply(dl);
        }
    }
    if (!is_finite(d)) return fail(CmdError::message("the move would leave the canvas"));
    if (!tab->gesture) return fail(CmdError::message("no gesture in progress"));
    // Starts from the document at the press, with none of the earlier moves in it. The offset is
    // measured from the press too; starting from the tab's document would add it up again on each
    // move.
    Document work(*tab->gesture->document);
    std::vector<NodeId> ids = m.ids;
    // Each id is replaced by the id of its copy, so all that follows moves the copies while the
    // originals stay put. The copies are made anew on each move in the fresh document, so they do
    // not pile up. A copy goes right after its original among the parent's children.
    if (m.duplicate) {
        for (NodeId& id : ids) {
            const Node* n = doc_node(work, id);
            if (!n) return fail(CmdError::no_such_node(id));
            const NodeId parent = n->parent.value_or(tab->page);
            const auto at = doc_parent_index(work, id);
            auto copy = doc_duplicate_subtree(work, id, parent, at ? ChildIndex(*at + 1) : std::nullopt);
            if (!copy) return fail(cmd_error_from_doc(copy.error()));
            id = *copy;
        }
    }
    // Where the layers would drop.
    const Node* first = doc_node(work, ids.front());
    // Read before any layer changes parent below, because the drop highlight compares the target
    // with where the first layer was.
    const NodeId first_parent = first && first->parent ? *first->parent : tab->page;
    NodeId target = first_parent;
    bool hit = false;
    {
        // One such layer is enough to keep the whole selection where it is: a layer that is gone,
        // one placed absolutely inside an auto layout, or a first layer whose parent is a group or
        // boolean operation. The target then stays the old parent, hit stays false and the layers
        // are only shifted.
        bool stay = !first;
        for (NodeId id : ids) stay = stay || !doc_node(work, id) || positioned_absolutely(work, id);
        const Node* pn = doc_node(work, first_parent);
        stay = stay || (pn && (pn->is<GroupKind>() || pn->is<BooleanOpKind>()));
        if (!stay) {
            // Built once, on the first move that needs it, and kept in the drag. It comes from the
            // gesture's document rather than from the working copy, so the copies of a duplicating
            // drag are not in it.
            if (!m.drop_candidates) m.drop_candidates = tool_drop_candidates(*tab->gesture->document, tab->page);
            target = tool_drop_container_at(work, tab->page, p, ids, &*m.drop_candidates);
            hit = true;
        }
    }
    std::optional<DropSpot> spot;
    bool layout_drop = false;
    const Node* tn = doc_node(work, target);
    // A container with auto layout takes the layers in during the move itself, so the drag shows
    // the real result. The offset d is not applied in this branch: the place comes from the grid
    // cell or the child index.
    if (hit && tn && tn->layout()) {
        layout_drop = true;
        const AutoLayout layout = *tn->layout();
        std::optional<GridDropCell> cell;
        // A grid answers with a cell, any other layout with an index among the children. At most
        // one of cell and spot is set, and both are found before the layers change parent.
        if (layout.mode == LayoutMode::grid)
            cell = layout_grid_drop_cell(work, target, p);
        else
            spot = layout_auto_drop_index(work, target, p.x, p.y, ids);
        for (NodeId id : ids) {
            const Node* n = doc_node(work, id);
            if (n && n->parent != target)
                if (auto r = doc_move_node(work, id, target); !r) return fail(cmd_error_from_doc(r.error()));
        }
        // Only the first layer is given the cell; the others have just been moved into the grid.
        if (cell) {
            Node& n = *doc_node_mut_opt(work, ids.front());
            ChildLayout cl = n.child_layout();
            cl.grid_column = cell->column;
            cl.grid_row = cell->row;
            n.set_child_layout(std::move(cl));
            engine_tools(e).overlay.drop_cell = OverlayQuad{cell->box.x0, cell->box.y0, cell->box.x1, cell->box.y1};
        }
        // The dragged layers are taken out first and then put in one after another from
        // spot->index, which therefore counts the children without them. For children A, B, C, D,
        // dragging B with index 2 leaves A, C, D and gives A, C, B, D. An index past the end is
        // cut to the end, so the layers are appended in their own order.
        if (spot) {
            const Node& t = *doc_node(work, target);
            std::vector<NodeId> kids;
            for (NodeId c : t.children)
                if (std::ranges::find(ids, c) == ids.end()) kids.push_back(c);
            for (std::size_t i = 0; i < ids.size(); ++i)
                kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(spot->index + i, kids.size())),
                            ids[i]);
            doc_node_mut_opt(work, target)->children = std::move(kids);
        }
        // Highlighted only when the layers come from elsewhere: reordering inside the parent the
        // first layer already had shows no drop target.
        engine_tools(e).overlay.drop_target = target != first_parent || !first || !first->parent ? std::optional(target) : std::nullopt;
    } else {
        // A layer leaving an auto layout is moved to the page before it is shifted. A layer in
        // another kind of parent keeps that parent and only shifts.
        for (NodeId id : ids) {
            const Node* n = doc_node(work, id);
            if (hit && n && n->parent && has_auto_layout(work, *n->parent))
                if (auto r = doc_move_node(work, id, tab->page); !r) return fail(cmd_error_from_doc(r.error()));
            if (auto r = cmd_node_move_by(work, id, d.x, d.y, "tool.move", "x"); !r) return fail(r.error());
        }
        // A container without auto layout is only marked here; this branch does not put the layers
        // into it.
        engine_tools(e).overlay.drop_target = hit && target != tab->page ? std::optional(target) : std::nullopt;
        engine_tools(e).overlay.drop_cell.reset();
    }
    // Install like a re-applied gesture; a duplicate selects its copies.
    const GestureSnapshot& g = *tab->gesture;
    // Runs before the comparison below, so what is compared and installed is the reconciled
    // document.
    engine_doc_reconcile(work, *g.document, engine_context(e));
    const std::vector<NodeId>& sel = m.duplicate ? ids : g.selection;
    // A move that gives the same document and selection installs nothing and leaves the revision
    // alone. With pixel snapping on, that is common: several small pointer moves can round to the
    // same offset.
    if (tab->selection != sel || !engine_document_eq(work, *tab->document)) {
        tab->document = doc_share(std::move(work));
        tab->selection = sel;
        engine_tab_sanitize(*tab);
        ++tab->revision;
    }
    // The layout decided the place, so snap guides found for the free offset would point at the
    // wrong spot. Outside a layout, Alt swaps the snap guides for the distances to the parent,
    // measured in the document just installed.
    if (layout_drop)
        guides.clear();
    else if (ev.alt) {
        if (auto box = doc_nodes_bounds(*tab->document, ids))
            guides = parent_distance_guides(*tab->document, tab->page, ids, *box);
    }
    engine_tools(e).overlay.guides = std::move(guides);
    // Cleared on each move that gets this far, so a line from an earlier move goes away when the
    // pointer leaves the layout.
    engine_tools(e).overlay.insert_line.reset();
    if (spot && tn) {
        // Looked up again by id in the tab's document: tn pointed into work, which may have been
        // moved away by the install.
        const AutoLayout layout = *doc_node(*tab->document, target)->layout();
        if (auto line = tool_insert_line(tab, ids, layout.mode == LayoutMode::vertical, layout.gap))
            engine_tools(e).overlay.insert_line = OverlayQuad{line->p0.x, line->p0.y, line->p1.x, line->p1.y};
    }
    // A blocked move wins over the copy cursor. The check reads the tab's document, so it has to
    // come after the install.
    engine_tools(e).overlay.cursor = cursor_of(tool_move_blocked(tab, ids) ? CursorKind::notAllowed
                                      : m.duplicate               ? CursorKind::copy
                                                                  : CursorKind::default_);
    // Set only once a move has been carried out; until then the 3 pixel threshold still applies.
    m.moved = true;
    return {};
}

// The world transforms of a layer's children, to set back after the layer changed: a section, or a
// frame resized with Command, keeps its contents where they are.
using ChildPlaces = std::vector<std::pair<NodeId, Affine>>;

// Has to be read before the parent's transform or size changes. A missing layer gives an empty
// list, for which put_children_back does nothing.
ChildPlaces children_world(const Document& doc, NodeId id) {
    ChildPlaces out;
    if (const Node* n = doc_node(doc, id))
        for (NodeId c : n->children) out.emplace_back(c, doc_node_world_transform(doc, c));
    return out;
}

// Goes last, after the parent has its new transform and size, since changing the parent afterwards
// would carry the children along again. Stops at the first child that fails.
CmdStatus put_children_back(Document& doc, const ChildPlaces& kept) {
    for (const auto& [id, world] : kept)
        if (auto ok = doc_set_world_transform(doc, id, world); !ok)
            return std::unexpected(cmd_error_from_doc(ok.error()));
    return {};
}

// A size given by hand is fixed from then on: a corner fixes both axes, a side edge the width (a
// text then grows in height only), a top or bottom edge the height.
CmdStatus fix_sizing_after_handle(Document& doc, NodeId id, HandleKind kind, std::uint64_t index) {
    auto n = doc_node_mut(doc, id);
    if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
    Node& node = **n;
    const bool corner = kind == HandleKind::Corner;
    // Edges are numbered round the box from the top: 0 top, 1 right, 2 bottom, 3 left. An odd
    // index is therefore a side edge, which changes the width.
    const bool side = !corner && index % 2 == 1;
    const bool fixes_w = corner || side, fixes_h = corner || !side;
    const ChildLayout& cl = node.child_layout();
    // Mutable access to the child layout is taken only when an axis is not fixed yet, so a layer
    // that is already fixed keeps its layout untouched.
    if ((fixes_w && cl.sizing_h != Sizing::fixed) || (fixes_h && cl.sizing_v != Sizing::fixed)) {
        ChildLayout& m = node.child_layout_mut();
        if (fixes_w) m.sizing_h = Sizing::fixed;
        if (fixes_h) m.sizing_v = Sizing::fixed;
    }
    if (auto* text = node.as_mut<TextData>()) text->auto_resize = side ? AutoResize::height : AutoResize::none;
    return {};
}

// The page box of a box-local point.
Point box_point(const SelectionBox& b, Point local) { return b.origin + b.x_axis * local.x + b.y_axis * local.y; }

// Moves one handle of the box stored at the press. The pointer is snapped, turned into box
// coordinates, and then goes one of three ways: a single line drags an end point, the scale drag
// scales everything by one factor, and any other resize builds a new box and fits the layers to
// it. A failed edit leaves the drag running.
Step resize_move(Engine& e, DocTab* tab, const PointerEvent& ev, drag::Resize& r) {
    const double z = zoom_of(ev);
    Point p = page_point(ev);
    if (!is_finite(p)) return {};
    if (!r.moved && std::hypot(p.x - r.press.x, p.y - r.press.y) * z < 3.0) return {};
    // Set before the edit, so from here on a pointer close to the press still resizes.
    r.moved = true;
    const ResizeStart& s = *r.start;
    const SelectionBox& box = s.box;
    std::vector<NodeId> ids;
    for (const LayerStart& l : s.layers) ids.push_back(l.id);
    std::vector<SnapGuide> guides;
    // Snaps the pointer, not the box. The snap runs along the page axes unless the first layer's
    // parent is rotated or skewed, when it runs along that parent's axes.
    if (tab->viewport.snap_objects && !ev.command && !ev.ctrl && !ids.empty()) {
        Affine frame;
        if (const Node* n = doc_node(*tab->document, ids.front()); n && n->parent && *n->parent != tab->page) {
            const Affine w = doc_node_world_transform(*tab->document, *n->parent);
            if (std::fabs(w.b()) >= 1e-7 || std::fabs(w.c()) >= 1e-7) frame = w;
        }
        SnapContext ctx = tool_snap_context(*tab->document, tab->page, ids, frame);
        SnapCorrection c = tool_snap_point(ctx, p, 5 / z);
        p = p + c.delta;
        guides = std::move(c.guides);
    }
    // Rounding happens on the page axes and gives whole box edges only when the box lies along
    // them. A quarter turn does not count as aligned either, because its x_axis.y is 1.
    const bool aligned = std::fabs(box.x_axis.y) < 1e-7 && std::fabs(box.y_axis.x) < 1e-7;
    if (!r.scale && tab->viewport.snap_pixel && aligned) p = {std::round(p.x), std::round(p.y)};
    // Only the directions of the box; its origin is subtracted before the inverse is applied. In
    // the result (0, 0) is the box's origin and (W, H) its far corner. A box whose axes have no
    // inverse leaves the document as it is.
    const Affine basis{{box.x_axis.x, box.x_axis.y, box.y_axis.x, box.y_axis.y, 0, 0}};
    auto inv = basis.inverse();
    if (!inv) return {};
    const Point local = inv->apply(p - box.origin);
    const double W = box.width, H = box.height;
    CmdStatus status;
    if (s.single && !r.scale && !s.layers.empty()) {
        const Node* n = doc_node(*tab->gesture->document, s.layers.front().id);
        if (n && n->is<LineKind>()) {
            // Corner 0 is the start of the line, and any other handle moves its end. The opposite
            // end stays fixed: for an unrotated line of width 100 from (10, 10), dragging the
            // start holds (110, 10).
            const bool start_handle = s.handle_kind == HandleKind::Corner && s.handle_index == 0;
            const Point fixed = start_handle ? box_point(box, {W, 0}) : box.origin;
            status = tool_drag_line(e, tab, p, fixed, ev, s.layers.front().id);
            if (status) engine_tools(e).overlay.guides = std::move(guides);
            return {std::move(status), After::stays};
        }
    }
    if (r.scale) {
        // Values 0, 1 and 2 mean the near side, the middle and the far side, and larger ones count
        // as 2. For a width of 200 they give 0, 100 and 200. Alt uses the middle of the box
        // instead.
        const auto anchor_of = [](std::uint8_t v, double size) { return std::min<std::uint8_t>(v, 2) * size / 2; };
        const Point anchor = ev.alt ? Point{W / 2, H / 2}
                                    : Point{anchor_of(engine_tools(e).scale_anchor[0], W), anchor_of(engine_tools(e).scale_anchor[1], H)};
        // In fractions of the box and in handle order. Edge i lies between corners i and i + 1, so
        // its handle is the midpoint of the two.
        static constexpr Point kCorners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        Point handle;
        if (s.handle_kind == HandleKind::Corner) {
            handle = {kCorners[s.handle_index % 4].x * W, kCorners[s.handle_index % 4].y * H};
        } else {
            const Point a = kCorners[s.handle_index % 4], b = kCorners[(s.handle_index + 1) % 4];
            handle = {(a.x + b.x) / 2 * W, (a.y + b.y) / 2 * H};
        }
        // Each factor is the pointer's distance from the anchor over the handle's distance. An
        // axis on which handle and anchor coincide has no factor, which avoids a division by zero,
        // and an edge handle uses its own axis only. For a 200 by 100 box anchored at (0, 0),
        // dragging the far corner to (300, 120) gives 1.5 and 1.2; the larger, 1.5, scales both
        // axes.
        std::optional<double> fx, fy;
        const bool edge_x = s.handle_kind == HandleKind::Edge && (s.handle_index % 2 == 1);
        const bool edge_y = s.handle_kind == HandleKind::Edge && (s.handle_index % 2 == 0);
        if (!edge_y && std::fabs(handle.x - anchor.x) > 1e-9) fx = (local.x - anchor.x) / (handle.x - anchor.x);
        if (!edge_x && std::fabs(handle.y - anchor.y) > 1e-9) fy = (local.y - anchor.y) / (handle.y - anchor.y);
        std::optional<double> f;
        if (fx && fy)
            f = std::fabs(*fx) > std::fabs(*fy) ? *fx : *fy;
        else
            f = fx ? fx : fy;
        // At zero or below the pointer has reached or passed the anchor. The layers then keep
        // their last size, as they do when the handle sits on the anchor itself.
        if (!f || !std::isfinite(*f) || *f <= 0) return {};
        const Point pivot = box_point(box, anchor);
        const double k = *f;
        status = engine_gesture_reapply(e, tab, [&](Document& doc) -> CmdStatus {
            const Affine about = Affine::translate(pivot.x, pivot.y) * Affine::scale(k, k) *
                                 Affine::translate(-pivot.x, -pivot.y);
            for (const LayerStart& l : s.layers) {
                // Scaling about the pivot moves the layer and also enlarges its axes. Dividing the
                // axes by k again keeps only the new position, and node_scale_content applies k to
                // the layer itself. With k 2 and the pivot at 0, an unrotated layer at x 10 goes
                // to x 20 with its axes still of length 1.
                const Affine w = about * l.world;
                const Affine unscaled{{w.a() / k, w.b() / k, w.c() / k, w.d() / k, w.e(), w.f()}};
                if (auto ok = doc_set_world_transform(doc, l.id, unscaled); !ok)
                    return std::unexpected(cmd_error_from_doc(ok.error()));
                if (auto ok = node_scale_content(doc, l.id, k, "tool.scale"); !ok) return ok;
            }
            return {};
        });
    } else {
        // A single layer that keeps its proportions behaves as if Shift were held. With several
        // layers only Shift does this.
        const bool lock = s.single && !s.layers.empty() && [&] {
            const Node* n = doc_node(*tab->gesture->document, s.layers.front().id);
            return n && n->constrain_proportions;
        }();
        const auto nb = tool_resize_box_by_handle(s.handle_kind, s.handle_index, local.x, local.y, W, H,
                                                  ev.shift || lock, ev.alt);
        // The new box in the coordinates of the old one. x1 below x0, or y1 below y0, means the
        // dragged side went past the opposite one and the layer is mirrored.
        const double x0 = nb[0], y0 = nb[1], x1 = nb[2], y1 = nb[3];
        status = engine_gesture_reapply(e, tab, [&](Document& doc) -> CmdStatus {
            if (s.single && !s.layers.empty()) {
                const LayerStart& l = s.layers.front();
                // A mirrored axis starts at its larger end and runs backwards. If the right edge
                // of a layer is dragged to -20, x0 is 0 and x1 is -20: fxs is -1, ox is 0 and the
                // width is 20, so local 0 to 20 covers 0 to -20.
                const double fxs = x1 < x0 ? -1 : 1, fys = y1 < y0 ? -1 : 1;
                const double ox = fxs < 0 ? std::max(x0, x1) : std::min(x0, x1);
                const double oy = fys < 0 ? std::max(y0, y1) : std::min(y0, y1);
                // The layer's own frame: its world at the press maps box-local points when it is the box.
                const Affine world = l.world * Affine{{fxs, 0, 0, fys, ox, oy}};
                // The size never falls below 0.01, so a box dragged flat still has an extent.
                const double w = std::max(std::fabs(x1 - x0), 0.01), h = std::max(std::fabs(y1 - y0), 0.01);
                if (!world.is_finite() || !std::isfinite(w) || !std::isfinite(h))
                    return std::unexpected(CmdError::message("the resized layer would not be finite"));
                const Node* n = doc_node(doc, l.id);
                if (!n) return std::unexpected(CmdError::no_such_node(l.id));
                // These contents stay where they are on the page, so their places are noted before
                // the transform changes and restored after the size is set. Other layers go
                // through cmd_node_resize.
                const bool keep_children =
                    n->is<SectionKind>() || (ev.command && doc_kind_is_frame_like(n->kind));
                const auto kept = keep_children ? children_world(doc, l.id) : ChildPlaces{};
                if (auto ok = doc_set_world_transform(doc, l.id, world); !ok)
                    return std::unexpected(cmd_error_from_doc(ok.error()));
                if (keep_children) {
                    layout_node_set_size(doc, l.id, w, h);
                    if (auto ok = put_children_back(doc, kept); !ok) return ok;
                } else if (auto ok = cmd_node_resize(doc, l.id, w, h); !ok) {
                    return ok;
                }
                return fix_sizing_after_handle(doc, l.id, s.handle_kind, s.handle_index);
            }
            // A box with no extent on an axis has no ratio there, so that axis keeps factor 1. A
            // width of 200 that becomes 300 gives 1.5, and a negative factor mirrors.
            const double sx = W > 1e-9 ? (x1 - x0) / W : 1, sy = H > 1e-9 ? (y1 - y0) / H : 1;
            const double fxs = sx < 0 ? -1 : 1, fys = sy < 0 ? -1 : 1;
            for (const LayerStart& l : s.layers) {
                const Affine local_world = *inv * Affine{{l.world.a(), l.world.b(), l.world.c(), l.world.d(),
                                                          l.world.e() - box.origin.x, l.world.f() - box.origin.y}};
                const double la = local_world.a(), lb = local_world.b(), lc = local_world.c(), ld = local_world.d();
                const double n1 = std::hypot(la, lb), n2 = std::hypot(lc, ld);
                // How much the layer's own axes stretch when the box does. For a layer turned a
                // quarter inside the box, la is 0 and lb is 1, so its width follows sy: a box made
                // twice as wide doubles that layer's height and leaves its width alone.
                const double kx = n1 > 1e-12 ? std::hypot(la * sx, lb * sy) / n1 : std::fabs(sx);
                const double ky = n2 > 1e-12 ? std::hypot(lc * sx, ld * sy) / n2 : std::fabs(sy);
                // The centre follows the box exactly, while the axes keep their directions apart
                // from mirroring. An uneven resize thus changes a rotated layer's size without
                // skewing it.
                const Point c = local_world.apply({l.width / 2, l.height / 2});
                const Point nc{c.x * sx + x0, c.y * sy + y0};
                const double w = l.width * kx, h = l.height * ky;
                // Linear part diag(fx, fy)·L, scaled back to unit axes by the new size.
                const Affine nl{{fxs * la, fys * lb, fxs * lc, fys * ld, 0, 0}};
                // Steps back from the new centre by half the new size, which gives the origin the
                // layer needs for its centre to land there.
                const Point corner = nc - nl.apply({w / 2, h / 2});
                Affine in_box{{nl.a(), nl.b(), nl.c(), nl.d(), corner.x, corner.y}};
                Affine world = basis * in_box;
                world = Affine{{world.a(), world.b(), world.c(), world.d(), world.e() + box.origin.x,
                                world.f() + box.origin.y}};
                if (!world.is_finite() || !std::isfinite(w) || !std::isfinite(h))
                    return std::unexpected(CmdError::message("the resized layer would not be finite"));
                const Node* n = doc_node(doc, l.id);
                // For any layer but a section the list stays empty and putting the children back
                // does nothing.
                const auto kept = n && n->is<SectionKind>() ? children_world(doc, l.id) : ChildPlaces{};
                if (auto ok = doc_set_world_transform(doc, l.id, world); !ok)
                    return std::unexpected(cmd_error_from_doc(ok.error()));
                if (auto ok = cmd_node_resize(doc, l.id, std::max(w, 0.01), std::max(h, 0.01)); !ok) return ok;
                if (auto ok = put_children_back(doc, kept); !ok) return ok;
            }
            return {};
        });
    }
    // Guides are shown only for an edit that went through; after a failure the overlay keeps the
    // earlier ones.
    if (status) engine_tools(e).overlay.guides = std::move(guides);
    if (locked_change(*tab)) engine_tools(e).overlay.cursor = cursor_of(CursorKind::notAllowed);
    return {std::move(status), After::stays};
}

Step rotate_move(Engine& e, DocTab* tab, const PointerEvent& ev, drag::Rotate& r) {
    const Point p = page_point(ev);
    if (!is_finite(p)) return {};
    const double pointer_angle = std::atan2(p.y - r.centre.y, p.x - r.centre.x);
    // The whole turn since the press, in degrees. Crossing the half turn does no harm: from 170 to
    // -170 gives -340, the same turn as 20. With Shift these become -345 and 15, again the same
    // turn, because 360 is a multiple of 15.
    double angle = (pointer_angle - r.start_angle) * 180 / std::numbers::pi;
    if (ev.shift) angle = std::round(angle / 15) * 15;
    auto status = engine_gesture_reapply(e, tab, [&](Document& doc) -> CmdStatus {
        // The layers turn one by one about the shared centre, which keeps their arrangement. The
        // call takes the opposite sign to the angle measured here.
        for (NodeId id : r.ids)
            if (auto ok = node_rotate_about(doc, id, r.centre.x, r.centre.y, -angle, "tool.rotate"); !ok) return ok;
        return {};
    });
    if (!status) return {std::move(status), After::ends};
    // The cursor follows the pointer's real angle, even while Shift holds the layers to steps of
    // 15 degrees.
    engine_tools(e).overlay.cursor = locked_change(*tab) ? cursor_of(CursorKind::notAllowed)
                                             : cursor_rotate(pointer_angle * 180 / std::numbers::pi);
    return {};
}

// Measured in screen pixels, because page coordinates shift as the view itself moves. Only the
// viewport changes, and the revision rises only when the centre did.
Step pan_move(DocTab* tab, const PointerEvent& ev, drag::Pan& pan) {
    // The view's own zoom: the pan moves the view the event's pixels at the zoom it shows.
    const Point c = tool_pan_centre(pan, {ev.screen_x, ev.screen_y}, tab->viewport.zoom);
    if (!is_finite(c)) return {};
    if (tab->viewport.cx != c.x || tab->viewport.cy != c.y) {
        tab->viewport.cx = c.x;
        tab->viewport.cy = c.y;
        ++tab->revision;
    }
    return {};
}

Step text_select_move(Engine& e, DocTab* tab, const PointerEvent& ev, drag::TextSelect& t) {
    auto caret = tool_text_caret_at(*tab, t.layer, ev.x, ev.y);
    if (!caret) return fail(caret.error());
    if (auto r = text_edit_set_caret(e, tab, *caret, true); !r) return fail(r.error());
    return {};
}

// The arc from the press's values; a point that gives no arc changes nothing and the drag goes on.
Step arc_handle_move(Engine& e, DocTab* tab, const PointerEvent& ev, drag::ArcHandle& h) {
    const ArcParams at_press{h.start, h.sweep, h.inner_ratio};
    auto arc = tool_arc_handle_drag(*tab->document, h.layer, h.handle, at_press, page_point(ev), ev.shift, ev.zoom);
    if (!arc) return {};
    // On failure the values in h stay as they were and the drag goes on, so the next move can try
    // again.
    if (auto r = tool_drag_set_props(e, tab, h.layer, tool_arc_props(*arc)); !r) return {std::move(r), After::stays};
    h.start = arc->start;
    h.sweep = arc->sweep;
    h.inner_ratio = arc->ratio;
    engine_tools(e).overlay.arc = tool_arc_overlay_label(*tab->document, h.layer, h.handle, *arc, ev.zoom);
    engine_tools(e).overlay.arc_hover = static_cast<ArcHandle>(h.handle);
    return {};
}

Step shape_handle_move(Engine& e, DocTab* tab, const PointerEvent& ev, drag::ShapeHandle& h) {
    const auto kind = static_cast<CornerHandleKind>(h.handle_kind);
    auto props = tool_corner_handle_drag(*tab->document, h.layer, kind, h.handle_index, ev.x, ev.y, ev.alt);
    // No result means there is nothing to set for this point, and the drag goes on. The hovered
    // handle is marked either way.
    if (props)
        if (auto r = tool_drag_set_props(e, tab, h.layer, *props); !r) return fail(r.error());
    engine_tools(e).overlay.shape_hover = shape_handle_of(h.handle_kind, h.handle_index);
    return {};
}

// A handle drag's move goes to the edit mode whose tool's press stored it.
CmdStatus handle_move(Engine& e, DocTab* tab, const drag::PenHandle& h, const PointerEvent& ev) {
    // The first mode in the table with this hook takes the move and its status is the answer.
    // Without one the move succeeds and does nothing.
    for (const EditMode& m : tool_edit_modes())
        if (m.tool_handle_move) return m.tool_handle_move(e, tab, h, ev);
    return {};
}

}  // namespace

// The larger part wins and a tie goes to the vertical: (8, -3) becomes (8, 0), and (5, 5) becomes
// (0, 5).
Point tool_move_axis_lock(Point offset) {
    if (std::fabs(offset.x) > std::fabs(offset.y)) return {offset.x, 0};
    return {0, offset.y};
}

// Compares each layer in the gesture's document with the tab's current one; a single locked layer
// blocks the whole move. Without a gesture or any ids there is nothing to block.
bool tool_move_blocked(const DocTab* tab, std::span<const NodeId> ids) {
    if (!tab || !tab->gesture || ids.empty()) return false;
    for (NodeId id : ids)
        if (comp_drag_locked(*tab->gesture->document, *tab->document, id, true)) return true;
    return false;
}

CmdStatus tool_drag_move(Engine& e, DocTab* tab, const PointerEvent& ev) {
    if (std::holds_alternative<drag::Idle>(engine_tools(e).drag)) return tool_hover(e, tab, ev);
    if (auto* stroke = std::get_if<drag::Pencil>(&engine_tools(e).drag)) {
        // In place: a stroke's samples are never copied per move.
        tool_pencil_move(e, tab, *stroke, ev);
        return {};
    }
    // A drag belongs to the tab it was pressed on: another tab, or none, ends it there.
    if (!drag_on_tab(e, tab)) {
        drag_end_closing(e, tab, true);
        if (!tab) return std::unexpected(CmdError::no_document());
        return {};
    }
    // The drag is taken out while its step runs, so the step works on this local copy and its
    // changes count only once the drag is stored again below.
    DragState d = drag_take(engine_tools(e).drag);
    Step s = std::visit(
        [&](auto& v) -> Step {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, drag::Marquee>) return marquee_move(e, tab, ev, v);
            else if constexpr (std::is_same_v<V, drag::Move>) return move_move(e, tab, ev, v);
            else if constexpr (std::is_same_v<V, drag::Resize>) return resize_move(e, tab, ev, v);
            else if constexpr (std::is_same_v<V, drag::Rotate>) return rotate_move(e, tab, ev, v);
            else if constexpr (std::is_same_v<V, drag::DrawShape>) {
                // Stored before the step runs, because the step may replace it with a drag that
                // knows the new layer. The arguments come from v, which lives in the local d, so
                // they stay valid when that happens.
                engine_tools(e).drag = v;
                auto r = tool_draw_step(e, tab, ev, v.start, v.layer, v.parent, v.snap);
                return {std::move(r), After::stays};
            } else if constexpr (std::is_same_v<V, drag::Pan>) return pan_move(tab, ev, v);
            else if constexpr (std::is_same_v<V, drag::TextSelect>) return text_select_move(e, tab, ev, v);
            else if constexpr (std::is_same_v<V, drag::ShapeHandle>) return shape_handle_move(e, tab, ev, v);
            else if constexpr (std::is_same_v<V, drag::ArcHandle>) return arc_handle_move(e, tab, ev, v);
            else if constexpr (std::is_same_v<V, drag::PenHandle>) {
                return {handle_move(e, tab, v, ev), After::ends};
            }
            else return Step{};
        },
        d);
    if (std::holds_alternative<drag::DrawShape>(d)) {
        // The step wrote the drag back itself (with the layer it made).
        if (!s.status && std::holds_alternative<drag::Idle>(engine_tools(e).drag)) engine_tools(e).drag = std::move(d);
        return s.status;
    }
    // Has to come before the close below, which works on the drag stored in the engine.
    engine_tools(e).drag = std::move(d);
    if (!s.status && s.after == After::ends) {
        // No gesture outlives its drag: the last good state becomes the one step.
        drag_end_closing(e, tab, true);
    }
    return s.status;
}

}  // namespace zelto
