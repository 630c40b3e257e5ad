// Hover feedback: what a press would do, shown before it happens.
#include "pointer_common.hpp"
#include "zelto/document/hit_test.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/routines/corner_handles.hpp"
#include "zelto/engine/tool_rotation_origin.hpp"
#include "zelto/engine/tools/arc_handles.hpp"
#include "zelto/engine/tools/pick.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/tools/selection_handles.hpp"
#include "zelto/engine/tools/tool_queries.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "areas/tools/pointer/widget_click.hpp"
#include "areas/tools/edit_modes.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {

using namespace pointer_detail;

namespace {

// Works out the cursor, the highlighted handle, the hovered layer and the measuring guides for the
// pointer's place, and stores them in the overlay and the tab. `tool_hover` starts from the tool's
// plain cursor given here and replaces it as it finds something more specific under the pointer.
// For Move and Scale the order is edited text, handles, then layers, and a hit on one stops the
// search for the next.
Cursor base_cursor(ToolKind t) {
    switch (t) {
        case tool_kind::Move:
        case tool_kind::Scale: return cursor_of(CursorKind::default_);
        case tool_kind::Hand: return cursor_of(CursorKind::grab);
        case tool_kind::Pen: return cursor_pen(false);
        case tool_kind::Comment: return cursor_of(CursorKind::comment);
        case tool_kind::Eyedropper: return cursor_of(CursorKind::eyedropper);
        default: return cursor_of(CursorKind::crosshair);
    }
}

}  // namespace


CmdStatus tool_hover(Engine& e, DocTab* tab, const PointerEvent& ev) {
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    const double z = zoom_of(ev);
    const Point p = page_point(ev);
    const ToolKind tool = e.tools().active;
    const bool move_tools = tool == tool_kind::Move || tool == tool_kind::Scale;
    Cursor cursor = base_cursor(tool);
    bool over_text = false;
    // The edited text reaches 4 screen pixels past its bounds here, which is 2 page units at zoom
    // 2.
    if (tab->text_edit)
        if (auto b = doc_node_world_bounds(doc, tab->text_edit->node))
            over_text = b->x0 - 4 / z <= p.x && p.x < b->x1 + 4 / z && b->y0 - 4 / z <= p.y && p.y < b->y1 + 4 / z;
    // The pick uses the same tolerance as the Text tool's press, so the text cursor appears where
    // a press would edit an existing text.
    if (tool == tool_kind::Text) {
        if (over_text) {
            cursor = cursor_of(CursorKind::text);
        } else if (auto hit = tool_pick_layer_at(e, tab, doc, tab->page, p.x, p.y, 2 / z)) {
            const Node* n = doc_node(doc, *hit);
            if (n && n->is<KindBox<TextData>>()) cursor = cursor_of(CursorKind::text);
        }
    }
    // Besides the idle state, the two handle drags pass, so a handle can stay highlighted while it
    // is dragged.
    const bool handles_idle = std::holds_alternative<drag::Idle>(e.tools().drag) ||
                              std::holds_alternative<drag::ArcHandle>(e.tools().drag) ||
                              std::holds_alternative<drag::ShapeHandle>(e.tools().drag);
    std::optional<ShapeHandle> shape_hover;
    std::optional<std::uint8_t> arc_hover;
    if (tool == tool_kind::Move && handles_idle && !tab->vector_edit && !tab->text_edit && is_finite(p)) {
        if (auto arcs = tool_ellipse_arc_handles(doc, tab->selection, ev.zoom))
            arc_hover = tool_arc_handle_near(*arcs, p, ev.zoom);
        if (auto h = tool_corner_handle_at(doc, tab->selection, p.x, p.y, ev.zoom))
            shape_hover = shape_handle_of(static_cast<std::uint64_t>(h->kind), h->index);
    }
    // Both highlights are written on every hover, also when nothing was found, so none is left
    // behind after the pointer moves away.
    engine_tools(e).overlay.arc_hover.reset();
    if (arc_hover) engine_tools(e).overlay.arc_hover = static_cast<ArcHandle>(*arc_hover);
    engine_tools(e).overlay.shape_hover = shape_hover;
    std::optional<NodeId> hovered;
    if (move_tools && is_finite(p)) {
        if (over_text) {
            cursor = cursor_of(CursorKind::text);
        } else if (!shape_hover && !arc_hover) {
            if (auto h = tool_selection_handle_hit(doc, tab->selection, p, ev.zoom)) {
                cursor = cursor_of(CursorKind::default_);
                if (auto box = tool_selection_box(doc, top_level_of(doc, tab->selection))) {
                    // The corners go round the box from its origin: along x, then across y, and
                    // back. Built from the box's axes, they follow its rotation, and so does the
                    // cursor's angle.
                    const std::array<Point, 4> corners{
                        box->origin, box->origin + box->x_axis * box->width,
                        box->origin + box->x_axis * box->width + box->y_axis * box->height,
                        box->origin + box->y_axis * box->height};
                    cursor = tool_handle_cursor_angle(corners, h->kind, h->index);
                }
            } else {
                auto picked = tool_pick_layer_at(e, tab, doc, tab->page, p.x, p.y, 2 / z);
                if (picked && tool_widget_target_at(doc, p, *picked)) cursor = cursor_of(CursorKind::pointer);
                // A frame's label wins over the layer picked under the same point.
                if (auto label = tool_frame_label_at(e, tab, p))
                    hovered = label;
                else if (picked)
                    hovered = doc_click_target(doc, *picked, tab->selection, ev.command);
                // Tested after the widget check, so the copy cursor replaces the pointer cursor.
                // It needs a layer that is selected and neither locked itself nor through a
                // parent.
                if (ev.alt && tool == tool_kind::Move && hovered &&
                    std::ranges::find(tab->selection, *hovered) != tab->selection.end() &&
                    !tool_node_locked_deep(doc, *hovered))
                    cursor = cursor_of(CursorKind::copy);
            }
        }
    }
    HoverMeasure measure;
    // Comes after the hover search because the measuring takes the layer found there.
    if (move_tools && is_finite(p) && (ev.alt || e.tools().inspect))
        measure = hover_measure(doc, tab->page, tab->selection, ev, hovered);
    engine_tools(e).overlay.measure_box.reset();
    if (const auto& b = measure.box) engine_tools(e).overlay.measure_box = OverlayQuad{b->x0, b->y0, b->x1, b->y1};
    // Stored before the tool's own hover step, so that step can still replace the cursor.
    engine_tools(e).overlay.cursor = cursor;
    if (const EditMode* m = tool_edit_mode_of_tool(tool); m && m->tool_hover) {
        // The tool's own step (the pen's cursor, rubber band and snap guides).
        if (auto r = m->tool_hover(e, tab, ev); !r) return r;
    } else {
        // Only tools without their own hover step take the measuring guides; otherwise these would
        // overwrite the guides that step has just set.
        engine_tools(e).overlay.guides = std::move(measure.guides);
    }
    // The revision goes up only when the hovered layer changes, so moving about inside one layer
    // does not count as a change to the tab.
    if (hovered != tab->hovered) {
        tab->hovered = hovered;
        ++tab->revision;
    }
    return {};
}

}  // namespace zelto
