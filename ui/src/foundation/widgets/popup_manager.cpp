#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>
#include <cmath>
#include <fmt/format.h>

#include "widgets/common.hpp"
#include "widgets/popup_current.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/host/store.hpp"
#include "host/toolkit_windows.hpp"
#include "zelto/ui/widgets/menu.hpp"

namespace zelto {

using namespace widget;

namespace {

constexpr float kMinPopupWidth = 48;

UiId area_id(std::string_view popup) { return ui_id("popup_area", popup); }

std::optional<std::string> open_popup(UiContext& ctx) {
    return ctx.current().open_popup;
}

UiVec2 open_pos(UiContext& ctx) {
    return ctx.current().open_popup_pos;
}

// The drop-down drawn last and the frame it was drawn in.
struct UiPopupBelowShown {
    std::string popup;
    int frame = 0;
};

UiPopupBelowShown& below_shown(UiContext& ctx) {
    return ctx.store().get_or_create<UiPopupBelowShown>(ui_id("popup_below_shown", ctx.current_window()));
}

// Closes the open popup on a primary press outside it and outside its widget, or on Escape.
bool closes_now(UiContext& ctx, std::string_view popup, UiRect widget) {
    if (ui_consume_escape(ctx, ctx.current_window())) return true;
    if (!ui_primary_pressed(ctx)) return false;
    const std::optional<UiRect> area = ui_area_rect(ctx, area_id(popup));
    return ui_pressed_outside_both(ctx, widget, area);
}

// The popup shown from the focused widget, kept for the keyboard navigation of the next frame.
UiPopupOpened& opened_record(UiContext& ctx) {
    return ctx.store().get_or_create<UiPopupOpened>(ui_id("popup_opened", ctx.current_window()));
}

bool show(UiContext& ctx, const std::string& popup, float min_width, UiId opener) {
    below_shown(ctx) = UiPopupBelowShown{popup, ImGui::GetFrameCount()};
    UiVec2 pos = open_pos(ctx);
    const std::string name = ui_popup_window_name(popup);
    // Kept on the screen, as the toolkit's own menus are: by the size the popup takes this frame, the
    // one its content had last frame (its minimum width in the first), a popup near the right or bottom
    // edge opens further in, a margin short of the edge, where its frame and rounded corners still show.
    // The window's own size lags a frame behind its content: placed by it, a list first shown at the
    // size of its measuring frame jumped up once it had its height.
    constexpr float kEdgeMargin = 8;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGuiWindow* last = ImGui::FindWindowByName(name.c_str());
    const ImVec2 fit = last ? ImGui::CalcWindowNextAutoFitSize(last) : ImVec2(0, 0);
    const ImVec2 size = last ? ImVec2(std::max(fit.x, min_width), fit.y) : ImVec2(min_width, 0);
    pos.x = std::max(0.0f, std::min(pos.x, display.x - size.x - kEdgeMargin));
    pos.y = std::max(0.0f, std::min(pos.y, display.y - size.y - kEdgeMargin));
    ImGui::SetNextWindowPos(ImVec2(pos.x, pos.y));
    ImGui::SetNextWindowSizeConstraints(ImVec2(min_width, 0), ImVec2(FLT_MAX, FLT_MAX));
    const Tokens t = tokens(ctx);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 13);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6, 6));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, col(t.panel_bg));
    ImGui::PushStyleColor(ImGuiCol_Border, col(t.border));
    ImGui::Begin(name.c_str(), nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove);
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(5);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    const ImVec2 p = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
    ui_area_set(ctx, area_id(popup), {p.x, p.y, p.x + s.x, p.y + s.y});
    ui_popup_layer_push(ctx);
    ui_popup_opened_record(ctx, opener);
    // Its rows find the one showing the drop-down's value again this frame.
    UiPopupCurrent& current = ui_popup_current_record(ctx);
    current.layer = ui_current_layer(ctx).id;
    current.value = ui_dropdown_value(ctx, opener);
    current.row = 0;
    return true;
}

}  // namespace

void ui_popup_opened_record(UiContext& ctx, UiId opener) {
    if (opener == 0 || !ui_has_focus_id(ctx, opener)) return;
    const UiLayer layer = ui_current_layer(ctx);
    // Focus already inside the popup opened nothing.
    if (const auto info = ui_widget_info(ctx, opener); info && info->layer == layer) return;
    opened_record(ctx) = {layer.id, opener};
}

UiId ui_popup_current_row(UiContext& ctx, UiId popup_layer) {
    const UiPopupCurrent& current = ui_popup_current_record(ctx);
    // Read at the start of a frame, before the list is drawn again.
    return current.layer == popup_layer ? current.row : 0;
}

UiPopupCurrent& ui_popup_current_record(UiContext& ctx) {
    return ctx.store().get_or_create<UiPopupCurrent>(ui_id("popup_current", ctx.current_window()));
}

namespace {
UiId dropdown_value_id(UiId dropdown) { return ui_id_child(dropdown, "dropdown_value"); }
}  // namespace

void ui_dropdown_value_set(UiContext& ctx, UiId dropdown, std::string_view value) {
    std::string& kept = ctx.store().get_or_create<std::string>(dropdown_value_id(dropdown));
    if (kept != value) kept.assign(value);
}

std::string ui_dropdown_value(UiContext& ctx, UiId dropdown) {
    const std::string* kept = ctx.store().find<std::string>(dropdown_value_id(dropdown));
    return kept ? *kept : std::string();
}

void ui_popup_row_drawn(UiContext& ctx, UiId row, std::string_view label, bool marked) {
    UiPopupCurrent& current = ui_popup_current_record(ctx);
    if (current.row != 0 || current.layer == 0 || current.layer != ui_current_layer(ctx).id) return;
    if (marked || (!current.value.empty() && label == current.value)) current.row = row;
}

UiPopupOpened ui_popup_opened_take(UiContext& ctx) { return std::exchange(opened_record(ctx), UiPopupOpened{}); }

std::string ui_popup_id(const UiResult& w) { return fmt::format("{:016x}/popup", w.id); }

bool ui_popup_is_open(UiContext& ctx, std::string_view popup) {
    const auto open = open_popup(ctx);
    return open && *open == popup;
}

bool ui_popup_is_open(UiContext& ctx, const UiResult& widget) { return ui_popup_is_open(ctx, ui_popup_id(widget)); }

void ui_popup_close(UiContext& ctx) {
    ctx.current().open_popup.reset();
}

bool ui_popup_below(UiContext& ctx, const UiResult& w, float min_width) {
    const std::string popup = ui_popup_id(w);
    bool open = ui_popup_is_open(ctx, popup);
    // A drop-down whose widget went a frame undrawn (the box holding it closed) is closed with it:
    // the widget drawn again later starts closed.
    UiPopupBelowShown& shown = below_shown(ctx);
    if (open && shown.popup == popup && shown.frame < ImGui::GetFrameCount() - 1) {
        ui_popup_close(ctx);
        open = false;
    }
    // Opened by the pointer, the drop-down gives the keyboard back when its list closes, so the next
    // keys reach the shortcuts and the canvas; opened by the keyboard, the focus stays for the keyboard.
    const UiId by_pointer = ui_id_child(w.id, "popup_by_pointer");
    // The keyboard opens it with the down arrow too, as a drop-down list opens.
    const bool down = !open && !w.clicked && ui_has_focus_id(ctx, w.id) && ui_consume_arrow_down(ctx, ctx.current_window());
    if (w.clicked || down) {
        if (open) ui_popup_close(ctx);
        else ui_popup_open_at(ctx, popup, {w.rect.x0, w.rect.y1});
        open = !open;
        if (open) ui_mem_set_bool(ctx, by_pointer, ImGui::IsMouseReleased(ImGuiMouseButton_Left) ||
                                                       ImGui::IsMouseClicked(ImGuiMouseButton_Left));
    } else if (open && closes_now(ctx, popup, w.rect)) {
        ui_popup_close(ctx);
        open = false;
    }
    if (!open && ui_mem_get_bool(ctx, by_pointer).value_or(false)) {
        ui_mem_set_bool(ctx, by_pointer, false);
        if (ui_has_focus_id(ctx, w.id)) ui_focus_clear(ctx);
    }
    if (!open) return false;
    return show(ctx, popup, std::max({w.rect.width(), kMinPopupWidth, min_width}), w.id);
}

bool ui_context_popup(UiContext& ctx, const UiResult& row) {
    const std::string popup = ui_popup_id(row);
    bool open = ui_popup_is_open(ctx, popup);
    if (row.secondary_clicked) {
        const ImVec2 m = ImGui::GetMousePos();
        ui_popup_open_at(ctx, popup, {m.x, m.y});
        open = true;
    } else if (row.clicked && open) {
        ui_popup_close(ctx);
        open = false;
    } else if (open && closes_now(ctx, popup, row.rect)) {
        ui_popup_close(ctx);
        open = false;
    }
    if (!open) return false;
    return show(ctx, popup, kMinPopupWidth, row.id);
}

namespace {
// An open popup not drawn since this frame: given two frames to show before it counts as gone.
struct UiPopupUnshown {
    std::string popup;
    int since = 0;
};
}  // namespace

void ui_popup_forget_unshown(UiContext& ctx) {
    const std::optional<std::string> open = open_popup(ctx);
    UiPopupUnshown& unshown = ctx.store().get_or_create<UiPopupUnshown>(ui_id("popup_unshown", ctx.current_window()));
    const UiPopupBelowShown& shown = below_shown(ctx);
    const int frame = ImGui::GetFrameCount();
    if (!open || (shown.popup == *open && shown.frame >= frame - 1)) {
        unshown = {};
        return;
    }
    if (unshown.popup != *open) {
        unshown = UiPopupUnshown{*open, frame};
        return;
    }
    if (frame - unshown.since >= 2) {
        ui_popup_close(ctx);
        unshown = {};
    }
}

void ui_popup_end(UiContext& ctx) {
    ui_popup_layer_pop(ctx);
    ImGui::End();
}

}  // namespace zelto
