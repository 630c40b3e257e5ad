/*
 * Covers the whole window with a placeholder while the window's presentation state is set, and
 * clears that state when the user leaves. The frame's events are checked first, then the screen is
 * drawn with its button, and both ways out meet in one flag. The flag is acted on only after the
 * toolkit window has been closed.
 */
#include "zelto/ui/shell/presentation_stand_in.hpp"

#include <imgui.h>

#include <algorithm>

#include "widgets/common.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/host/toolkit_state.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/keyboard/keyboard.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/widgets/buttons.hpp"

namespace zelto::shell {

namespace {

constexpr UiColor kBackdrop{0x1E, 0x1E, 0x1E, 255};
constexpr UiColor kLine{0xF5, 0xF5, 0xF5, 255};
constexpr UiColor kHint{0xB3, 0xB3, 0xB3, 255};

}  // namespace

bool presentation_stand_in_ends_on(const UiEvent& e) {
    // Key repeats are ignored, so keeping the shortcut held down after starting a presentation
    // does not end it again.
    if (e.kind != UiEventKind::key || !e.pressed || e.repeat) return false;
    if (e.key == "Escape" && !e.mods.any()) return true;
    // Found through the shortcut table by action id, so the key follows the active shortcut style.
    // Escape with a modifier also gets here and ends the presentation only if it maps to that
    // action.
    const AppAction* a = engine_action_for_key(ui_shortcut_style() == ShortcutStyle::word, false, e.key, key_chord_mods(e));
    return a && a->id == "proto.present";
}

void presentation_stand_in(UiState& ui, UiContext& ctx, UiRect screen) {
    WindowUi& w = ui.win();
    if (!w.presentation) return;
    bool end = std::ranges::any_of(ctx.current().events, presentation_stand_in_ends_on);
    using namespace widget;
    ImGui::SetNextWindowPos(ImVec2(screen.x0, screen.y0));
    ImGui::SetNextWindowSize(ImVec2(screen.width(), screen.height()));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ui_color_to_toolkit(kBackdrop));
    ImGui::Begin("presentation_stand_in", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    // Begin has already used these values, so they are undone here and do not reach the button
    // below. The count of 3 must match the style pushes above.
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
    const float cx = (screen.x0 + screen.x1) / 2, cy = (screen.y0 + screen.y1) / 2;
    text_centred({screen.x0, cy - 60, screen.x1, cy - 36}, ui_tr_text("Presenting is not built yet"), 16, kLine);
    text_centred({screen.x0, cy - 30, screen.x1, cy - 12},
                 ui_tr_text("Press Escape or the Present shortcut again to return to the design"), 12, kHint);
    const std::string_view back = ui_tr_text("Back to the design");
    // Centres the button by its expected width, the text plus 24 points: a 100-point text starts
    // 62 points left of the middle.
    ImGui::SetCursorScreenPos(ImVec2(cx - (text_width(back, kTextSize) + 24) / 2, cy + 4));
    // The button call stands first because `||` would otherwise skip it, and the button would be
    // missing from the frame in which a key ends the presentation.
    end = ui_text_button(ctx, back, true, true).clicked || end;
    ImGui::End();
    if (end) {
        w.presentation.reset();
        // This frame has already drawn the placeholder, so another is requested at once.
        ui.repaint.now = true;
    }
}

}  // namespace zelto::shell
