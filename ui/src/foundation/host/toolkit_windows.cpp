/*
 * Reads ImGui's internal window records to answer questions about size, pointer hover and layer,
 * and reorders windows in front of one another. Two facts outlive a frame in a window's own
 * StateStorage: the top that was kept and the count of misfitting sizes. The popup depth lives in
 * the context's scratch instead, where push and pop change it and the layer query reads it.
 */
#include "zelto/ui/host/context.hpp"
#include "host/toolkit_windows.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "zelto/ui/host/slots.hpp"
#include "host/window_fit.hpp"
#include "zelto/ui/host/window_settle.hpp"

namespace zelto {

void ui_window_to_front() { ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow()); }

float ui_window_last_height(const char* name) {
    const ImGuiWindow* w = ImGui::FindWindowByName(name);
    return w ? w->Size.y : 0;
}

float ui_window_next_height(const char* name) {
    ImGuiWindow* w = ImGui::FindWindowByName(name);
    return w ? ImGui::CalcWindowNextAutoFitSize(w).y : 0;
}

bool ui_window_size_fits() {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    if (!w) return true;
    const ImVec2 next = ImGui::CalcWindowNextAutoFitSize(w);
    return std::abs(next.x - w->SizeFull.x) < 0.5f && std::abs(next.y - w->SizeFull.y) < 0.5f;
}

namespace {
ImGuiID kept_top_key() { return ImHashStr("window kept top"); }

// Tells whether a self-sizing window still needs a frame to reach its content's size. The streak
// grows by one on each misfitting call and one fit resets it, so four misfits in a row give true,
// true, true, false: content that changes size forever cannot keep the caller waiting.
bool autosize_owed(ImGuiWindow* w) {
    if (w->Hidden || !(w->Flags & ImGuiWindowFlags_AlwaysAutoResize)) return false;
    const ImGuiID key = ImHashStr("autosize streak");
    const ImVec2 next = ImGui::CalcWindowNextAutoFitSize(w);
    const bool fits = std::abs(next.x - w->SizeFull.x) < 0.5f && std::abs(next.y - w->SizeFull.y) < 0.5f;
    const int streak = fits ? 0 : w->StateStorage.GetInt(key) + 1;
    w->StateStorage.SetInt(key, streak);
    return streak > 0 && streak <= 3;
}
}  // namespace

// Each call advances the streaks, so a second call in the same frame uses up the three allowed
// misfits sooner.
bool ui_toolkit_windows_settling() {
    bool settling = false;
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        if (w->Active && (w->HiddenFramesCannotSkipItems > 0 || w->HiddenFramesCanSkipItems > 0 || autosize_owed(w)))
            settling = true;  // every window's streak is kept
    return settling;
}

std::optional<float> ui_window_kept_top(const char* name, float bottom) {
    ImGuiWindow* w = ImGui::FindWindowByName(name);
    if (!w || !w->WasActive || w->Hidden) return std::nullopt;
    const float kept = w->StateStorage.GetFloat(kept_top_key(), -1);
    if (kept < 0) return std::nullopt;
    // With kept 300 and bottom 500, a next height of 150 leaves the top at 300, 250 raises it to
    // 250, and 600 would give -100, so it stops at 0.
    return std::max(0.0f, std::min(kept, bottom - ImGui::CalcWindowNextAutoFitSize(w).y));
}

void ui_window_keep_top() {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    if (w && !w->Hidden) w->StateStorage.SetFloat(kept_top_key(), w->Pos.y);
}

std::string_view ui_hovered_root_window() {
    const ImGuiWindow* hovered = GImGui->HoveredWindow;
    if (!hovered) return {};
    return hovered->RootWindow ? hovered->RootWindow->Name : hovered->Name;
}

bool ui_window_hovered(const char* name) {
    const ImGuiWindow* hovered = GImGui->HoveredWindow;
    const ImGuiWindow* w = ImGui::FindWindowByName(name);
    return w && hovered && (hovered == w || hovered->RootWindow == w);
}

std::string ui_popup_window_name(std::string_view popup) { return "##popup_" + std::string(popup); }

void ui_popup_to_front(UiContext& ctx) {
    const std::optional<std::string>& popup = ctx.current().open_popup;
    if (!popup) return;
    ImGuiWindow* w = ImGui::FindWindowByName(ui_popup_window_name(*popup).c_str());
    if (w && w->Active) ImGui::BringWindowToDisplayFront(w);
}

UiLayer ui_current_layer(UiContext& ctx) {
    // Read only: outside every window the toolkit would otherwise show its fallback window.
    const ImGuiWindow* w = ImGui::GetCurrentWindowRead();
    // A child area belongs to the layer of the window it is drawn in.
    const ImGuiWindow* root = w->RootWindow ? w->RootWindow : w;
    // A positive depth wins even when the window itself carries no popup flag.
    if (ctx.scratch().popup_depth > 0 || (w->Flags & (ImGuiWindowFlags_Popup | ImGuiWindowFlags_Tooltip)))
        return {UiOrder::foreground, ui_id("window", std::uint64_t{root->ID})};
    return {UiOrder::background, ui_id("background")};
}

void ui_popup_layer_push(UiContext& ctx) { ++ctx.scratch().popup_depth; }
void ui_popup_layer_pop(UiContext& ctx) {
    int& depth = ctx.scratch().popup_depth;
    // A pop without a push leaves the depth at zero.
    depth = std::max(0, depth - 1);
}

}  // namespace zelto
