#include "zelto/ui/keyboard/focus_ring.hpp"

#include <imgui.h>

#include <algorithm>
#include <utility>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto {
namespace {

constexpr UiColor kRingFallback = ui_rgb(0x006BD1);

UiRect grow(UiRect r, float d) { return {r.x0 - d, r.y0 - d, r.x1 + d, r.y1 + d}; }
UiRect intersect(UiRect a, UiRect b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
bool empty(UiRect r) { return !(r.x1 > r.x0 && r.y1 > r.y0); }

}  // namespace

std::optional<UiFocusRing> a11y_focus_ring(WindowFrame wf, UiContext& ctx) {
    UiState& ui = wf.app;
    auto& w = wf.win;
    // A popup opener stays recorded only while a menu it opened can be open.
    if (!w.menus.main_menu_open && !w.menus.open_flyout && !w.menus.context_menu_requested && !w.menus.context_menu)
        wf.extra.regions_recording.popup_opener = 0;
    A11yNavState& nav = a11y_nav_state(ctx);
    // The context menu asked for by its command or key, placed by what this frame drew; never over a
    // dialog or without a document.
    if (std::exchange(w.menus.context_menu_requested, false) && !nav.dialog && !w.home_view.home && wf.tab()) {
        a11y_context_menu_open(wf, ctx, w.layers->keyboard_focus);
        ui.repaint.now = true;
    }
    // After arrow keys in the layer tree, focus follows the selected row once it is drawn.
    if (nav.layer_refocus > 0) {
        --nav.layer_refocus;
        if (UiId row = wf.extra.regions_recording.layer_row_target; row != 0) {
            if (ui_focused_widget(ctx) != row) ui_focus_request(ctx, row);
            nav.layer_refocus = 0;
        }
        ++ui.repaint_causes[{"a11y", ctx.current_window()}];
    }
    // The ring, while the keyboard moved focus last.
    const UiId focused = ui_focused_widget(ctx);
    if (!w.focus.keyboard_focus || focused == 0) return std::nullopt;
    const A11yFocusMatch match = ui_a11y_focus_match(ctx, focused);
    if (match.self_drawn) return std::nullopt;
    auto info = ui_widget_info(ctx, focused);
    auto now = ui_widget_rect_now(ctx, focused);
    // While a dialog is open, a ring around something behind it would show through.
    if (nav.dialog && (!info || info->layer.order == UiOrder::background)) return std::nullopt;
    UiRect rect;
    if (match.ring_id != 0) {
        // A row of a scrolling list: the ring stops at the list's visible edge.
        rect = intersect(grow(match.ring_rect, 1), match.ring_clip);
    } else if (!now && !info) {
        return std::nullopt;
    } else {
        UiRect widget = now ? *now : info->rect;
        const bool canvas = match.canvas || focused == wf.extra.regions_known.canvas_widget;
        rect = canvas ? grow(widget, -3) : grow(widget, 1);
    }
    if (empty(rect)) return std::nullopt;
    UiFocusRing ring;
    ring.rect = rect;
    auto tokens = ui_tokens(ctx);
    ring.color = tokens ? tokens->focus_ring : kRingFallback;
    ring.layer = info ? info->layer : UiLayer{UiOrder::background, ui_id("background")};
    if (ui_toolkit_in_frame(ctx.imgui()))
        ui_paint_focus_ring(*ImGui::GetForegroundDrawList(), ring);
    return ring;
}

void ui_paint_focus_ring(ImDrawList& list, const UiFocusRing& ring) {
    // The stroke is centred on its path: a path half the width outside puts it wholly outside the ring.
    const float half = ring.width / 2;
    list.AddRect(ImVec2(ring.rect.x0 - half, ring.rect.y0 - half), ImVec2(ring.rect.x1 + half, ring.rect.y1 + half),
                 ui_color_to_toolkit(ui_premultiply(ring.color.r, ring.color.g, ring.color.b, ring.color.a)), ring.radius + half, ImDrawFlags_RoundCornersAll,
                 ring.width);
}

void a11y_context_menu_open(WindowFrame wf, UiContext& ctx, bool layers_hold_keyboard) {
    UiState& ui = wf.app;
    auto& w = wf.win;
    std::optional<UiVec2> pos;
    A11yRegion region = A11yRegion::Canvas;
    UiId target = 0;
    const auto current = static_cast<A11yRegion>(w.focus.focused_region);
    if (layers_hold_keyboard || current == A11yRegion::LeftPanel) {
        UiId row = wf.extra.regions_recording.layer_row_target ? wf.extra.regions_recording.layer_row_target
                                                         : wf.extra.regions_known.layer_row_target;
        if (row != 0)
            if (auto r = ui_widget_rect_now(ctx, row)) {
                pos = UiVec2{r->x0 + 40, r->y1};
                region = A11yRegion::LeftPanel;
                target = row;
            }
    }
    std::vector<NodeId> selection;
    if (const DocTab* tab = wf.tab()) selection = tab->selection;
    if (!pos) {
        const UiRect canvas = w.canvas.canvas_rect;
        const UiVec2 middle{(canvas.x0 + canvas.x1) / 2, (canvas.y0 + canvas.y1) / 2};
        pos = middle;
        if (const DocTab* tab = wf.tab(); tab && tab->document && !selection.empty())
            if (auto box = doc_nodes_bounds(*tab->document, selection)) {
                const Viewport& v = tab->viewport;
                const double zoom = std::max(v.zoom, 1e-9);
                const double x = canvas.x0 + (box->x0 - (v.cx - v.vw / 2 / zoom)) * zoom;
                const double y = canvas.y0 + (box->y1 - (v.cy - v.vh / 2 / zoom)) * zoom + 8;
                if (x >= canvas.x0 && x <= canvas.x1 && y >= canvas.y0 && y <= canvas.y1)
                    pos = UiVec2{static_cast<float>(x), static_cast<float>(y)};
            }
        target = wf.extra.regions_known.canvas_widget;
    }
    w.menus.context_menu = shell::ContextMenu{pos->x, pos->y, std::move(selection)};
    w.focus.keyboard_focus = true;
    w.focus.focused_region = static_cast<std::uint8_t>(region);
    a11y_nav_state(ctx).popup.reset();
    if (target != 0) ui_focus_request(ctx, target);
    ++ui.repaint_causes[{"a11y", ctx.current_window()}];
}

}  // namespace zelto
