#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/id.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "canvas/toolbar.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "host/toolkit_state.hpp"
#include "host/toolkit_windows.hpp"
#include "host/window_fit.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/buttons.hpp"

namespace zelto::shell {

namespace {

// The dark rounded frame toasts are drawn in, its bottom centre `above` points over the middle of the
// screen's bottom edge, over what was drawn before it; `body` draws its content at size 12. Only one
// that takes `inputs` takes the pointer: the others let it through to what lies under them.
// True when the frame's content came out another size than the window had: an auto-sized window takes
// the new size in its next frame, which must come soon, or a toast that arrives while nobody touches the
// program stays drawn at the last one's size, cut, until it goes.
bool dark_frame(const char* name, float above, bool inputs, const std::function<void(const ImVec2&)>& body) {
    bool resizing = false;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(screen.x * 0.5f, screen.y - above), ImGuiCond_Always, ImVec2(0.5f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ui_color_to_toolkit(ui_rgb(0x1E1E1E)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 8.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(14.0f, 10.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                        ImGuiWindowFlags_NoNav;
    if (ImGui::Begin(name, nullptr, inputs ? kFlags : kFlags | ImGuiWindowFlags_NoInputs)) {
        // Size 12 from whatever font is current; the interface fonts are installed elsewhere.
        ImFont* font = ImGui::GetFont();
        if (font && font->FontSize * font->Scale > 0) ImGui::SetWindowFontScale(12.0f / (font->FontSize * font->Scale));
        body(screen);
        resizing = !ui_window_size_fits();
        // Over the panels and dialogs drawn before it this frame.
        ui_window_to_front();
    }
    ImGui::End();
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(1);
    return resizing;
}

}  // namespace

std::optional<double> show_status_toast(WindowFrame f, double now, UiContext* ctx) {
    UiState& ui = f.app;
    auto left = status_toast_tick(ui, now);
    if (!left) return std::nullopt;
    const bool details = ctx && ui.status->details;
    const bool resizing = dark_frame("toast", 96.0f, details, [&](const ImVec2& screen) {
        toast_text(ui.status->text, UiRect{0, 0, screen.x, screen.y});
        if (details) {
            ImGui::SameLine(0, 12);
            // Drawn as the primary button: a plain one's dark label vanishes on the dark toast until hovered.
            if (ui_text_button(*ctx, ui_tr_text("Details"), true, true).clicked) {
                f.win.dialogs.left_out_open = true;
                ui.status.reset();
            }
        }
    });
    if (!std::isfinite(*left)) return std::nullopt;
    return resizing ? 0.0 : *left;
}

void show_file_reading(WindowFrame f, UiContext& ctx) {
    const UiState& ui = f.app;
    // The read under way for this window; those queued after it wait their turn unshown.
    if (ui.file_reads.empty() || !ui.file_reads.front().started) return;
    const PendingFileRead& read = ui.file_reads.front();
    if (read.window != f.window) return;
    const std::string text =
        read.name.empty() ? std::string(ui_tr_text("Rasterizing…")) : ui_tr_fmt("Reading {name}…", {{"name", read.name}});
    dark_frame("file reading", 144.0f, false, [&](const ImVec2& screen) {
        toast_text(text, UiRect{0, 0, screen.x, screen.y});
        // Readers find the notice as they find the window's other status lines.
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        ui_a11y_status(ctx, ui_id("file_reading"), UiRect{a.x, a.y, b.x, b.y}, text, {});
    });
}

}  // namespace zelto::shell
