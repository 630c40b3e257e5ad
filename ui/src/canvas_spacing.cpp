/*
 * Shows the padding of a single selected layout node as four bands along its edges and lets the
 * user drag them. spacing_handles rebuilds the bands from the document on each call, and both the
 * pointer handler and the painter use its result. A press on a band begins an undo gesture and
 * puts a HandleDrag in the context's store. While that entry exists, pointer calls turn the
 * pointer position into a node.set command, and the first call that finds the button up removes
 * the entry and ends the gesture.
 */
#include "zelto/ui/canvas_spacing.hpp"

#include <imgui.h>

#include <cmath>
#include <numbers>

#include "zelto/doc/tree_query.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/ui/canvas_cursor.hpp"
#include "zelto/ui/canvas_hooks.hpp"
#include "zelto/ui/canvas_outline.hpp"
#include "zelto/ui/canvas_overlay_map.hpp"
#include "zelto/ui/input.hpp"
#include "zelto/ui/shell_state.hpp"

namespace zelto::shell {

namespace {

constexpr UiColor kBand{0xF2, 0x48, 0x8C, 0xFF};
constexpr UiColor kBandTint = ui_premultiply(0xF2, 0x48, 0x8C, 64);  // 25 %
// Indexed by side number. The order must match the node's padding array and the side values given
// to the bands in spacing_handles.
constexpr std::array<const char*, 4> kPaddingKeys{"paddingTop", "paddingRight", "paddingBottom", "paddingLeft"};

UiId drag_id() { return ui_id("zelto_handle_drag"); }

// The toolkit's mouse state is used when an ImGui context exists, otherwise the context's own
// input. The two helpers below choose their source in the same way.
bool button_down(UiContext& ctx) {
    return ImGui::GetCurrentContext() ? ImGui::IsMouseDown(ImGuiMouseButton_Left) : ui_primary_down(ctx);
}
bool button_pressed(UiContext& ctx) {
    return ImGui::GetCurrentContext() ? ImGui::IsMouseClicked(ImGuiMouseButton_Left) : ui_primary_pressed(ctx);
}
bool shift_held(UiContext& ctx) {
    return ImGui::GetCurrentContext() ? ImGui::GetIO().KeyShift : ctx.current().held.shift;
}

// All four edges count as inside. Neighbouring bands overlap at the corners, and there the first
// band in side order takes the pointer.
bool inside(const UiRect& r, UiVec2 p) { return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1; }

// The stored drag and the open gesture end together. If only the gesture ended, the next pointer
// call would still find the drag and go on sending node.set outside it.
void end_drag(UiState& ui, UiContext& ctx) {
    ctx.store().remove<HandleDrag>(drag_id());
    (void)engine_gesture_end(ui.engine);
}

}  // namespace

// Gives no handles unless exactly one node is selected, it has a layout, no text or vector edit is
// running, and its world transform is not turned.
std::optional<SpacingHandles> spacing_handles(const UiState& ui) {
    const DocTab* tab = ui.engine.active_tab();
    if (!tab || !tab->document || tab->selection.size() != 1 || tab->text_edit || tab->vector_edit) return std::nullopt;
    const Document& doc = *tab->document;
    const Node* n = doc_node(doc, tab->selection.front());
    if (!n || !n->layout()) return std::nullopt;
    const Affine w = doc_node_world_transform(doc, n->id);
    double angle = std::atan2(w.b(), w.a()) * 180 / std::numbers::pi;
    if (std::abs(angle) < 1e-9) angle = 0;
    // The bands are screen rectangles built from two corners, which only fit a node whose x axis
    // is level. Writing the test as a negation also rejects a NaN angle.
    if (!(std::abs(angle) <= 0.01)) return std::nullopt;
    const auto map = canvas_map_of(ui);
    if (!map) return std::nullopt;
    const auto& pad = n->layout()->padding;
    const double W = n->width, H = n->height;
    auto rect = [&](double x0, double y0, double x1, double y1) {
        // The corners are sorted after mapping, so a node mirrored vertically still gets a
        // rectangle with x0 <= x1 and y0 <= y1.
        const UiVec2 a = map->to_screen(w.apply({x0, y0})), b = map->to_screen(w.apply({x1, y1}));
        return UiRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    };
    SpacingHandles h;
    h.layer = n->id;
    // A band is at least 4 units thick in the node's own space, so a padding of 0 can still be
    // grabbed. The value beside it stays the real padding: with pad[0] = 0 the band covers y 0 to
    // 4 but carries 0.
    h.padding[0] = {rect(0, 0, W, std::max(pad[0], 4.0)), 0, pad[0]};
    h.padding[1] = {rect(W - std::max(pad[1], 4.0), 0, W, H), 1, pad[1]};
    h.padding[2] = {rect(0, H - std::max(pad[2], 4.0), W, H), 2, pad[2]};
    h.padding[3] = {rect(0, 0, std::max(pad[3], 4.0), H), 3, pad[3]};
    return h;
}

std::optional<HandleDrag> handles_drag(UiContext& ctx) {
    if (const HandleDrag* d = ctx.store().find<HandleDrag>(drag_id())) return *d;
    return std::nullopt;
}

// Works from the press point and the starting value, not from the previous step, so rounding does
// not add up over a drag. Dragging towards the inside of the node raises the value. For side 0
// with start 10, a pointer 30 px below the press at zoom 2 gives 10 + 30 / 2 = 25.
double padding_drag_value(const HandleDrag& drag, UiVec2 p, double zoom) {
    // Keeps the division below away from a zero or negative zoom.
    const double z = std::max(zoom, 1e-6);
    double delta = 0;
    switch (drag.side) {
    case 0: delta = double{p.y} - drag.press.y; break;
    case 1: delta = double{drag.press.x} - p.x; break;
    case 2: delta = double{drag.press.y} - p.y; break;
    default: delta = double{p.x} - drag.press.x; break;
    }
    const double v = std::round(drag.start + delta / z);
    // A result that is not finite falls back to the starting value, and dragging past the edge
    // stops at 0.
    return std::isfinite(v) ? std::max(v, 0.0) : drag.start;
}

// Returns true when the pointer belongs to the handles, which includes plain hovering over a band.
// A running drag is handled first, so it goes on even when the pointer has left its band.
bool handles_pointer(UiState& ui, UiContext& ctx, UiVec2 p) {
    if (auto drag = handles_drag(ctx)) {
        if (!button_down(ctx)) {
            end_drag(ui, ctx);
            return true;
        }
        const DocTab* tab = ui.engine.active_tab();
        const double zoom = tab ? tab->viewport.zoom : 1;
        const int side = drag->side;
        // With Shift, the even sides (top, bottom) write the vertical pair and the odd ones the
        // horizontal pair. Shift is read on each call, so it can be pressed or let go during the
        // drag.
        const char* key = shift_held(ctx) ? (side % 2 == 0 ? "paddingVertical" : "paddingHorizontal")
                                          : kPaddingKeys[static_cast<std::size_t>(side)];
        Json props = Json::object();
        props[key] = padding_drag_value(*drag, p, zoom);
        Json args = Json::object();
        args["id"] = drag->layer;
        args["props"] = std::move(props);
        // Inside the gesture: straight to the executor, one undo step for the whole drag.
        (void)ui.engine.execute("node.set", args);
        return true;
    }
    if (ui.engine.tool.active != tool_kind::Move || tool_state_busy(ui.engine.tool)) return false;
    const auto h = spacing_handles(ui);
    if (!h) return false;
    for (const PaddingBand& band : h->padding) {
        if (!inside(band.rect, p)) continue;
        canvas_cursor_show_system(ctx, cursor_code_icon(band.side % 2 == 0 ? CursorIcon::resize_vertical
                                                                           : CursorIcon::resize_horizontal),
                                  p);
        // The drag is stored only if the gesture could begin, so end_drag has a gesture of its own
        // to end.
        if (button_pressed(ctx) && engine_gesture_begin(ui.engine, "Padding"))
            ctx.store().set(drag_id(), HandleDrag{h->layer, band.side, p, band.value});
        return true;
    }
    return false;
}

// Ends a drag whose button was let go without handles_pointer seeing it. It does nothing while the
// button is down or when no drag is stored.
void handles_settle(UiState& ui, UiContext& ctx) {
    if (handles_drag(ctx) && !button_down(ctx)) end_drag(ui, ctx);
}

void spacing_handles_draw(CanvasPainter& painter, const UiState& ui, UiContext& ctx, std::optional<UiVec2> hover) {
    const auto drag = handles_drag(ctx);
    const bool move = ui.engine.tool.active == tool_kind::Move;
    if (!drag && (!move || tool_state_busy(ui.engine.tool))) return;
    const auto h = spacing_handles(ui);
    if (!h) return;
    for (const PaddingBand& band : h->padding) {
        // During a drag only the dragged side is lit, wherever the pointer is. Otherwise it is the
        // band under the pointer, and at a corner this can be two.
        const bool lit = drag ? drag->side == band.side : hover && inside(band.rect, *hover);
        if (!lit) continue;
        painter.rect_fill({band.rect.x0, band.rect.y0}, {band.rect.x1, band.rect.y1}, kBandTint);
        // The bands were just rebuilt from the document, so the label shows the padding now set
        // there, not the one stored at the press.
        const std::string text = canvas_number_text(band.value);
        const UiVec2 ts = painter.text_size(text, 10, true);
        const UiVec2 c{(band.rect.x0 + band.rect.x1) / 2, (band.rect.y0 + band.rect.y1) / 2};
        // The label box is the text plus 4 px left and right and 2 px above and below, centred on
        // the band.
        const UiVec2 lo{c.x - (ts.x + 8) / 2, c.y - (ts.y + 4) / 2};
        painter.rect_fill(lo, {lo.x + ts.x + 8, lo.y + ts.y + 4}, kBand, 3);
        painter.text({lo.x + 4, lo.y + 2}, text, 10, true, kCanvasWhite);
    }
}

}  // namespace zelto::shell
