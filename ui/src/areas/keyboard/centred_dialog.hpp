#pragma once
// A toolkit window of a fixed size centred on the display, without title bar or scrolling, which screen
// readers meet as a dialog holding its controls. They sit on a layer of their own, which Tab cycles while
// the window is open. The window ends with the object.
#include <imgui.h>

#include <string_view>

#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "keyboard/dialog_keys.hpp"
#include "host/toolkit_state.hpp"
#include "host/toolkit_windows.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"

namespace zelto::shell {

class CentredDialog {
public:
    CentredDialog(UiContext& ctx, const char* window, UiVec2 size, UiColor background, std::string_view title)
        : ctx_(ctx) {
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        ImGui::SetNextWindowPos(ImVec2(display.x / 2, display.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        ImGui::SetNextWindowSize(ImVec2(size.x, size.y), ImGuiCond_Always);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::PushStyleColor(ImGuiCol_WindowBg, widget::col(background));
        open_ = ImGui::Begin(window, nullptr,
                             ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar |
                                 ImGuiWindowFlags_NoScrollWithMouse);
        ImGui::PopStyleColor();
        ImGui::PopStyleVar();
        if (!open_) return;
        // With the keyboard on it, the keys typed are its own and never reach the canvas behind it.
        if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows)) dialog_keys_hold(ctx);
        ui_a11y_dialog_begin(ctx, ui_toolkit_window_id(), ui_toolkit_window_rect(), title);
        ui_popup_layer_push(ctx);
        a11y_dialog_drawn(ctx, ui_current_layer(ctx));
    }
    ~CentredDialog() {
        if (open_) {
            ui_popup_layer_pop(ctx_);
            ui_a11y_dialog_end(ctx_);
        }
        ImGui::End();
    }
    CentredDialog(const CentredDialog&) = delete;
    CentredDialog& operator=(const CentredDialog&) = delete;
    // Whether the window is drawn this frame.
    explicit operator bool() const { return open_; }

private:
    UiContext& ctx_;
    bool open_ = false;
};

}  // namespace zelto::shell
