// The width tool of vector edit mode: a press selects or creates a width point, a drag moves it
// along the path or sets its width on both sides, or with Alt on one side.
#include <algorithm>
#include <cmath>

#include "zelto/document/tree_query.hpp"
#include "zelto/document/width_ops.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "areas/vector/drag_steps.hpp"
#include "zelto/engine/vector/pointer_tool.hpp"
#include "areas/vector/width_edit.hpp"
#include "zelto/engine/vector/width_markers.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {

using namespace vec_pointer_detail;

// Returns true on each path that doesn't fail, also when the press only clears the selection or
// finds no stroke weight. A drag is stored only when a handle, a centre or the stroke itself was
// hit.
std::expected<bool, CmdError> vec_width_press(Engine& e, DocTab& tab_ref, const VectorEditSession& s,
                                              const PointerEvent& ev) {
    DocTab* tab = &tab_ref;
    const Document& doc = *tab->document;
    const WidthHit hit = vec_width_hit_test(doc, s, ev.x, ev.y, zoom_of(ev.zoom));
    engine_tools(e).overlay.width_hover.reset();
    const Node* layer = doc_node(doc, s.node);
    if (!layer) return std::unexpected(CmdError::no_such_node(s.node));
    if (!(layer->stroke().weight > 0)) return true;
    if (hit.kind == 255) {
        tab->vector_edit->width_point.reset();
        ++tab->revision;
        return true;
    }
    // The gesture opens before a point is added, so that a failed insertion can be cancelled with
    // its token.
    auto token = begin_gesture(e, *tab, "Variable width");
    if (!token) return std::unexpected(token.error());
    vdrag::VariableWidth w;
    if (hit.kind == 2) {
        auto index = vec_drag_add_width_point(e, *tab, s.node, hit.t);
        if (!index) {
            (void)engine_gesture_cancel(e, *token);
            return std::unexpected(index.error());
        }
        // The fraction is kept along with the index because the drag inserts the point afresh on
        // each event.
        w = {vdrag::WidthForm::created, *index, hit.t, false, hit.side};
    } else if (hit.kind == 0) {
        w = {vdrag::WidthForm::move, hit.index, 0, false, false};
    } else {
        w = {vdrag::WidthForm::side, hit.index, 0, false, hit.side};
    }
    tab->vector_edit->width_point = w.index;
    ++tab->revision;
    store_drag(e, *tab, VectorDrag{w, s.node, *token});
    return true;
}

// Each event is worked out from the gesture's document rather than from the previous event's
// result, so successive moves don't add up. A pointer that can't be mapped to a finite local
// position changes nothing.
CmdStatus vec_width_drag(Engine& e, DocTab& tab_ref, NodeId node, vdrag::VariableWidth& payload,
                         const PointerEvent& ev) {
    DocTab* tab = &tab_ref;
    if (!tab->gesture) return std::unexpected(CmdError::message("no gesture in progress"));
    const Document& start = *tab->gesture->document;
    const auto inv = doc_node_world_transform(start, node).inverse();
    if (!inv) return {};
    const Point local = inv->apply({ev.x, ev.y});
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return {};
    const auto line = vec_stroke_centerline(start, node);
    if (!line) return std::unexpected(CmdError::no_such_node(node));
    std::vector<WidthPoint> points = line->points ? *line->points : doc_width_uniform();
    // Edited as a copy and written back at the end, so an event that fails or is skipped leaves
    // the payload as it was.
    vdrag::VariableWidth next = payload;

    if (next.form == vdrag::WidthForm::move) {
        std::optional<PolylineNearest> best;
        for (const Polyline& pl : line->polylines)
            if (const auto n = geom_polyline_nearest(pl, local); n && (!best || n->distance < best->distance)) best = n;
        if (!best || next.index >= points.size()) return {};
        const std::size_t i = next.index;
        const double lo = i == 0 ? 0.0 : points[i - 1].t;
        const double hi = i + 1 >= points.size() ? 1.0 : points[i + 1].t;
        // Holding the point between its neighbours keeps the list in order and its index valid:
        // with neighbours at 0.2 and 0.6, a pointer at 0.75 gives 0.6. Should the neighbours be
        // out of order, the inner max makes the lower bound win.
        points[i].t = std::min(std::max(lo, best->fraction), std::max(hi, lo));
    } else {
        // The points read above lack the one the press added, so it is inserted again at the same
        // fraction and its index taken anew.
        if (next.form == vdrag::WidthForm::created) next.index = doc_width_insert_point(points, next.t);
        if (next.index >= points.size()) return {};
        WidthPoint& wp = points[next.index];
        const auto side = vec_width_side_offset(line->polylines, wp.t, local);
        // Alt edits the side the drag began on: the pointer across the line makes that side 0.
        if (side && !ev.alt) next.side = side->first;
        double d = 0;
        if (!ev.alt) {
            d = INFINITY;
            // With both sides moving together, the full distance to the nearest polyline counts,
            // not just the part along the normal.
            for (const Polyline& pl : line->polylines)
                if (const auto at = geom_polyline_point_at(pl, wp.t)) d = std::min(d, distance(at->point, local));
        } else {
            if (!side) return {};
            d = side->first == next.side ? side->second : 0;  // across the line counts as 0
        }
        // An infinite d means no polyline has a position at this fraction; the weight test guards
        // the division below.
        if (!(line->weight > 0) || !std::isfinite(d)) return {};
        // The pointer marks half the stroke's width: 15 units away at weight 10 gives a scale of
        // 3.
        const double value = 2 * d / line->weight;
        if (!ev.alt) {
            wp.scale = std::clamp(value, 0.0, 1000.0);
            wp.bias = 0;
        } else {
            (void)doc_width_set_side(points, next.index, next.side ? 1 : 0, value);
        }
    }
    if (auto r = vec_drag_width_profile(e, *tab, node, points); !r) return r;
    next.changed = true;
    payload = next;
    return {};
}

}  // namespace zelto
