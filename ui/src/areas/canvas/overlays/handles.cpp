/*
 * Runs the pointer cycle shared by all canvas edit handles and converts between layer, page and
 * screen coordinates. handles_pointer serves a stored drag first; only without one does it offer
 * the pointer to the paint handles and then to the spacing handles. handles_drag_begin and
 * handles_drag_end keep the stored drag and the engine gesture in step, so a drag should be
 * started and finished through them alone.
 */
#include "canvas/overlays/handles.hpp"

#include <imgui.h>

#include <cmath>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/undo.hpp"
#include "canvas/draw/cursor.hpp"
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "canvas/overlays/paint_handles.hpp"
#include "canvas/overlays/spacing.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

UiId handle_drag_id() { return ui_id(slot::kHandleDrag); }

bool finite(UiVec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A layer of the active tab's document with the canvas mapping of this frame.
struct LayerOnCanvas {
    // Both pointers are borrowed from the tab's document, so the struct is built anew for each
    // conversion and not kept across edits.
    const Document* doc;
    const Node* node;
    CanvasMap map;
};
std::optional<LayerOnCanvas> layer_on_canvas(WindowFrame wf, NodeId layer) {
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return std::nullopt;
    const Node* n = doc_node(*tab->document, layer);
    const auto map = canvas_map_of(wf);
    if (!n || !map) return std::nullopt;
    return LayerOnCanvas{tab->document.get(), n, *map};
}

}  // namespace

std::optional<HandleDrag> handles_drag(UiContext& ctx) {
    if (const HandleDrag* d = ctx.store().find<HandleDrag>(handle_drag_id())) return *d;
    return std::nullopt;
}

void handles_drag_begin(WindowFrame wf, UiContext& ctx, const char* gesture, HandleDrag drag) {
    UiState& ui = wf.app;
    // A refused gesture (a view-only document) still lets the drag run: its commands meet the
    // executor's own checks.
    (void)engine_gesture_begin(ui_engine(ui), wf.tab_id(), gesture);
    ctx.store().set(handle_drag_id(), std::move(drag));
}

void handles_drag_end(WindowFrame wf, UiContext& ctx) {
    UiState& ui = wf.app;
    ctx.store().remove<HandleDrag>(handle_drag_id());
    (void)engine_gesture_end(ui_engine(ui), wf.tab_id());
}

HandleInput handles_input(UiContext& ctx) {
    if (ImGui::GetCurrentContext()) {
        return {ImGui::IsMouseDown(ImGuiMouseButton_Left), ImGui::IsMouseClicked(ImGuiMouseButton_Left),
                ImGui::IsMouseReleased(ImGuiMouseButton_Left), ImGui::GetIO().KeyShift};
    }
    return {ui_primary_down(ctx), ui_primary_pressed(ctx), ui_primary_released(ctx), ctx.current().held.shift};
}

bool handles_pointer(WindowFrame wf, UiContext& ctx, UiVec2 p) {
    const HandleInput in = handles_input(ctx);
    if (auto drag = handles_drag(ctx)) {
        // With the button already up, the drag ends without applying this pointer position; the
        // last applied one stands.
        if (!in.down) {
            handles_drag_end(wf, ctx);
            return true;
        }
        // Padding and gap drags belong to the spacing code; gradient, blur and crop drags all fall
        // to the paint code. A new drag type lands in the paint branch unless it is named here.
        if (std::holds_alternative<PaddingDrag>(*drag) || std::holds_alternative<GapDrag>(*drag)) {
            spacing_drag_apply(wf, *drag, p, in.shift);
        } else {
            paint_drag_apply(wf, *drag, p, in.shift);
        }
        canvas_cursor_show_system(ctx, cursor_code_icon(CursorIcon::grabbing), p);
        // Reached when the input reports the button as both down and released in one frame. Ending
        // here keeps a quick second press from continuing the old drag.
        if (in.released) handles_drag_end(wf, ctx);
        return true;
    }
    // An empty result means the paint handles leave the decision open. A returned false is also
    // final and keeps the spacing handles from being asked, so test for presence, not for true.
    if (auto taken = paint_handles_pointer(wf, ctx, p, in)) return *taken;
    return spacing_handles_pointer(wf, ctx, p, in);
}

void handles_settle(WindowFrame wf, UiContext& ctx) {
    if (handles_drag(ctx) && !handles_input(ctx).down) handles_drag_end(wf, ctx);
}

void handles_paint(CanvasPainter& painter, WindowFrame wf, UiContext& ctx, std::optional<UiVec2> hover) {
    // The same precedence as for the pointer: when the paint handles report that they drew, the
    // spacing handles stay hidden.
    if (paint_handles_draw(painter, wf, ctx)) return;
    spacing_handles_draw(painter, wf, ctx, hover);
}

std::optional<UiVec2> node_unit_to_screen(WindowFrame wf, NodeId layer, double u, double v) {
    const auto at = layer_on_canvas(wf, layer);
    if (!at) return std::nullopt;
    // The unit position is scaled by the layer's size before its world transform: (0.5, 1) on a
    // 200 by 100 layer is the local point (100, 100). Values outside 0..1 are allowed and land
    // outside the layer.
    const Point page = doc_node_world_transform(*at->doc, layer).apply({u * at->node->width, v * at->node->height});
    const UiVec2 s = at->map.to_screen(page);
    if (!finite(s)) return std::nullopt;
    return s;
}

std::optional<Point> screen_to_node_unit(WindowFrame wf, NodeId layer, double x, double y) {
    const auto at = layer_on_canvas(wf, layer);
    if (!at) return std::nullopt;
    // A transform without an inverse, such as a scale of zero, has no way back from the screen, so
    // the result is none.
    const auto inverse = doc_affine_inverse(doc_node_world_transform(*at->doc, layer));
    if (!inverse) return std::nullopt;
    const Point local = inverse->apply(at->map.to_page(x, y));
    // The floor avoids dividing by zero on a layer without width or height. The result is not
    // clamped: 20 units left of a 200 wide layer gives -0.1.
    const Point unit{local.x / std::max(at->node->width, 1e-9), local.y / std::max(at->node->height, 1e-9)};
    if (!std::isfinite(unit.x) || !std::isfinite(unit.y)) return std::nullopt;
    return unit;
}

std::optional<SegmentProjection> segment_project(UiVec2 a, UiVec2 b, UiVec2 p) {
    const double dx = double{b.x} - a.x, dy = double{b.y} - a.y;
    const double len2 = dx * dx + dy * dy;
    // Written as a negated comparison so that a length that is not a number is refused as well.
    if (!(len2 >= 1e-6)) return std::nullopt;
    // For a = (0, 0), b = (10, 0) and p = (4, 3), t is 0.4 and the distance 3. Beyond an end, t
    // stays at 0 or 1 and the distance is measured to that end.
    const double t = std::clamp(((double{p.x} - a.x) * dx + (double{p.y} - a.y) * dy) / len2, 0.0, 1.0);
    return SegmentProjection{t, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y)};
}

std::optional<std::array<UiVec2, 4>> crop_corners_to_screen(WindowFrame wf, NodeId layer,
                                                            const std::array<double, 4>& r) {
    const auto [x0, y0, x1, y1] = r;
    // Each corner is mapped on its own, so the crop of a rotated layer comes out as a rotated
    // outline instead of an upright box.
    const auto a = node_unit_to_screen(wf, layer, x0, y0), b = node_unit_to_screen(wf, layer, x1, y0),
               c = node_unit_to_screen(wf, layer, x1, y1), d = node_unit_to_screen(wf, layer, x0, y1);
    if (!a || !b || !c || !d) return std::nullopt;
    return std::array<UiVec2, 4>{*a, *b, *c, *d};
}

std::size_t handles_selected_stop(UiContext& ctx) { return ui_mem_get_index(ctx, ui_id(slot::kColorStop)).value_or(0); }
void handles_select_stop(UiContext& ctx, std::size_t stop) { ui_mem_set_index(ctx, ui_id(slot::kColorStop), stop); }

}  // namespace zelto::shell
