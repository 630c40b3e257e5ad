// Stand-in for the shell's frame of the main window until its full layout is wired in: a window of the
// theme's panel colour and the status toast, nothing else.
#include <imgui.h>

#include <chrono>

#include "zelto/app/gui_app.hpp"
#include "zelto/ui/color.hpp"
#include "zelto/ui/look.hpp"
#include "zelto/ui/shell_runner.hpp"
#include "zelto/ui/tokens.hpp"

namespace zelto {

std::optional<double> update_frame_standin(shell::UiState& ui, UiContext&, double now) {
    const auto start = std::chrono::steady_clock::now();
    ++ui.frames_drawn;
    const bool dark = ui.engine.prefs.theme == "dark";
    if (dark != ui.dark || ui.frames_drawn == 1) {
        ui.dark = dark;
        ui_look_apply(ui_visuals_from_tokens(dark ? ui_tokens_dark() : ui_tokens_light()), ImGui::GetStyle());
    }
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->WorkPos);
    ImGui::SetNextWindowSize(vp->WorkSize);
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoSavedSettings;
    ImGui::Begin("zelto_main", nullptr, kFlags);
    ImGui::End();
    auto delay = shell::show_status_toast(ui, now);
    ui.window.frame_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return delay;
}

}  // namespace zelto
