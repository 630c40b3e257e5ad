/*
 * Lets the user pull guides out of the rulers and move, copy, remove or select existing ones.
 * guides_pointer runs the interaction: a press stores a GuideDrag in the context's store, later
 * calls refresh a CanvasGuide preview beside it, and the release clears both and issues at most
 * one guide command. The page's guides are changed through those commands, not directly here. If
 * guides_drag_settle runs in the same frame it must come after guides_pointer, or the release is
 * lost.
 */
#include "zelto/ui/canvas_guides.hpp"

#include <imgui.h>

#include <cmath>

#include "zelto/ui/canvas_cursor.hpp"
#include "zelto/ui/canvas_hooks.hpp"
#include "zelto/ui/canvas_outline.hpp"
#include "zelto/ui/input.hpp"
#include "zelto/ui/shell_runner.hpp"
#include "zelto/ui/shell_state.hpp"

namespace zelto::shell {

namespace {

constexpr UiColor kGuideRed{0xF2, 0x48, 0x22, 0xFF};

UiId drag_id() { return ui_id("guide_drag"); }
UiId preview_id() { return ui_id("guide_preview"); }

void drag_end(UiState& ui, UiContext& ctx) {
    ctx.store().remove<GuideDrag>(drag_id());
    ctx.store().remove<CanvasGuide>(preview_id());
    ui.engine.tool.overlay.guides.clear();
}

void show_cursor(UiContext& ctx, CursorIcon icon, UiVec2 at) { canvas_cursor_show_system(ctx, cursor_code_icon(icon), at); }

// The primary button as the canvas reads it: from the toolkit when one runs (the canvas's own source),
// else from the window's event list (frames driven without a toolkit).
struct Buttons {
    bool pressed = false, released = false, down = false, secondary_clicked = false, alt = false;
};
Buttons read_buttons(UiContext& ctx) {
    Buttons b;
    if (ImGui::GetCurrentContext()) {
        const ImGuiIO& io = ImGui::GetIO();
        b.pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
        b.released = ImGui::IsMouseReleased(ImGuiMouseButton_Left);
        b.down = ImGui::IsMouseDown(ImGuiMouseButton_Left);
        // The limit is compared as squares: a right button that strayed 5 px (25) still clicks,
        // one that strayed 7 (49) does not.
        b.secondary_clicked = ImGui::IsMouseReleased(ImGuiMouseButton_Right) &&
                              io.MouseDragMaxDistanceSqr[ImGuiMouseButton_Right] <= 6.0f * 6.0f;
        b.alt = io.KeyAlt;
        return b;
    }
    b.pressed = ui_primary_pressed(ctx);
    b.released = ui_primary_released(ctx);
    b.down = ui_primary_down(ctx);
    b.secondary_clicked = ui_secondary_clicked(ctx);
    b.alt = ctx.current().held.alt;
    return b;
}

bool no_edit_session(const DocTab& tab) { return !tab.text_edit && !tab.vector_edit; }

Json guide_args(std::initializer_list<std::pair<const char*, Json>> items) {
    Json args = Json::object();
    for (const auto& [k, v] : items) args[k] = v;
    return args;
}

}  // namespace

// Each entry carries its position in the page's guide list. The guide commands receive that
// position as their index, so a collected list is out of date once the page's guides change.
std::vector<CanvasGuide> guides_collect(const UiState& ui) {
    std::vector<CanvasGuide> out;
    const DocTab* tab = ui.engine.active_tab();
    if (!tab || !tab->document) return out;
    const Node* page = doc_node(*tab->document, tab->page);
    const PageKind* kind = page ? page->as<PageKind>() : nullptr;
    if (!kind) return out;
    const auto& guides = kind->guides;
    for (std::size_t i = 0; i < guides.size(); ++i)
        out.push_back({tab->page, i, guides[i].offset, guides[i].vertical});
    return out;
}

std::optional<CanvasGuide> guide_hit_test(const UiState& ui, const CanvasMap& map, UiRect canvas, UiVec2 at) {
    const auto guides = guides_collect(ui);
    // Walks backwards so that the later guide wins, not the nearer. With guides at screen x 100
    // and 104 and the pointer at 101, the one at 104 is returned if it comes later in the list.
    for (auto it = guides.rbegin(); it != guides.rend(); ++it) {
        const double d = it->vertical ? std::abs(double{map.to_screen(it->offset, 0).x} - at.x)
                                      : std::abs(double{map.to_screen(0, it->offset).y} - at.y);
        const bool along = it->vertical ? at.y >= canvas.y0 && at.y <= canvas.y1 : at.x >= canvas.x0 && at.x <= canvas.x1;
        if (along && d <= 3) return *it;
    }
    return std::nullopt;
}

// Gives whole page units when snapping, else hundredths: 12.346 becomes 12 or 12.35.
double guide_round_offset(double v, bool snap_pixel) { return snap_pixel ? std::round(v) : std::round(v * 100) / 100; }

std::optional<GuideDrag> guides_drag(UiContext& ctx) {
    if (const GuideDrag* d = ctx.store().find<GuideDrag>(drag_id())) return *d;
    return std::nullopt;
}

// Returns true when the guides claim the pointer for this frame. A running drag is handled first,
// then the ruler bands, then existing guides.
bool guides_pointer(UiState& ui, UiContext& ctx, UiVec2 p) {
    DocTab* tab = ui.engine.active_tab();
    if (!tab || !tab->viewport.rulers) return false;
    const UiRect c = ui.window.canvas_rect;
    const CanvasMap map = *canvas_map_of(ui);
    const Buttons buttons = read_buttons(ctx);
    const bool pressed = buttons.pressed;

    if (auto drag = guides_drag(ctx)) {
        const Point at = map.to_page(p.x, p.y);
        const double raw = drag->vertical ? at.x : at.y;
        const bool finite = std::isfinite(raw);
        const double v = guide_round_offset(raw, tab->viewport.snap_pixel);
        // A position that is not finite hides the preview, and releasing there issues no add or
        // move.
        if (finite) ctx.store().set(preview_id(), CanvasGuide{tab->page, drag->index, v, drag->vertical});
        else ctx.store().remove<CanvasGuide>(preview_id());
        show_cursor(ctx, drag->vertical ? CursorIcon::resize_horizontal : CursorIcon::resize_vertical, p);
        // Anything but a held button ends the drag, so a release missed between frames still
        // finishes it.
        if (!buttons.released && buttons.down) return true;
        const bool on_ruler = drag->vertical ? p.x < c.x0 + kRulerBand : p.y < c.y0 + kRulerBand;
        // drag is a copy, so it stays usable after the stored original is removed here.
        drag_end(ui, ctx);
        if (on_ruler) {
            // Dropping on the ruler deletes an existing guide; a new one or an Alt copy is merely
            // abandoned.
            if (!drag->is_new && !drag->alt) (void)shell_run_command(ui, "guide.remove", guide_args({{"index", drag->index}}));
        } else if (finite) {
            // A new guide is added wherever it lands, a copy only if it left its starting offset.
            // A plain drag that ends at its starting offset issues nothing.
            if (drag->is_new || (drag->alt && v != drag->start_offset))
                (void)shell_run_command(ui, "guide.add", guide_args({{"vertical", drag->vertical}, {"offset", v}}));
            else if (!drag->alt && v != drag->start_offset)
                (void)shell_run_command(ui, "guide.move", guide_args({{"index", drag->index}, {"offset", v}}));
        }
        return true;
    }

    const float band_x = c.x0 + kRulerBand, band_y = c.y0 + kRulerBand;
    if (p.y < band_y) {
        if (p.x <= band_x) return true;  // the corner where the rulers meet
        show_cursor(ctx, CursorIcon::resize_vertical, p);
        // The top ruler yields a horizontal guide, the left one a vertical guide. Neither needs
        // the Move tool, since the tool check comes later.
        if (pressed) ctx.store().set(drag_id(), GuideDrag{true, false, tab->page, 0, 0, false});
        return true;
    }
    if (p.x < band_x) {
        if (p.y == band_y) return true;
        show_cursor(ctx, CursorIcon::resize_horizontal, p);
        if (pressed) ctx.store().set(drag_id(), GuideDrag{true, true, tab->page, 0, 0, false});
        return true;
    }
    if (ui.engine.tool.active != tool_kind::Move || !no_edit_session(*tab)) return false;
    const auto hit = guide_hit_test(ui, map, c, p);
    if (!hit) return false;
    show_cursor(ctx, hit->vertical ? CursorIcon::resize_horizontal : CursorIcon::resize_vertical, p);
    const bool secondary = buttons.secondary_clicked;
    if (!pressed && !secondary) return true;
    (void)shell_run_command(ui, "guide.select", guide_args({{"index", hit->index}}));
    // The right button opens a menu with no layers in it and starts no drag; it takes precedence
    // over a left press in the same frame.
    if (secondary) {
        ui.window.context_menu = ContextMenu{p.x, p.y, std::vector<NodeId>{}};
    } else {
        // Alt is recorded at the press, so changing it during the drag does not switch between
        // move and copy.
        ctx.store().set(drag_id(),
                        GuideDrag{false, hit->vertical, hit->owner, hit->index, hit->offset, buttons.alt});
    }
    return true;
}

// Drops a drag whose button is no longer held, issuing no command.
void guides_drag_settle(UiState& ui, UiContext& ctx) {
    if (!guides_drag(ctx)) return;
    const Buttons buttons = read_buttons(ctx);
    if (buttons.released || !buttons.down) drag_end(ui, ctx);
}

std::optional<CanvasGuide> guides_preview(UiContext& ctx) {
    if (const CanvasGuide* g = ctx.store().find<CanvasGuide>(preview_id())) return *g;
    return std::nullopt;
}

void guide_preview_draw(CanvasPainter& painter, const CanvasMap& map, UiRect canvas, const CanvasGuide& guide) {
    const CanvasGuide* g = &guide;
    const std::string label = canvas_number_text(g->offset);
    const UiVec2 ts = painter.text_size(label, 10, true);
    if (g->vertical) {
        const float x = map.to_screen(g->offset, 0).x;
        painter.segment({x, canvas.y0}, {x, canvas.y1}, 1, kGuideRed);
        // Starting past the ruler band keeps the tag clear of the ruler. The tag adds 8 by 4 to
        // the text, so a 30 by 12 label gets 38 by 16.
        const UiVec2 at{x + 4, canvas.y0 + kRulerBand + 4};
        painter.rect_fill(at, {at.x + ts.x + 8, at.y + ts.y + 4}, kGuideRed, 3);
        painter.text({at.x + 4, at.y + 2}, label, 10, true, kCanvasWhite);
    } else {
        const float y = map.to_screen(0, g->offset).y;
        painter.segment({canvas.x0, y}, {canvas.x1, y}, 1, kGuideRed);
        const UiVec2 at{canvas.x0 + kRulerBand + 4, y + 4};
        painter.rect_fill(at, {at.x + ts.x + 8, at.y + ts.y + 4}, kGuideRed, 3);
        painter.text({at.x + 4, at.y + 2}, label, 10, true, kCanvasWhite);
    }
}

}  // namespace zelto::shell
