/*
 * Fills the places of parts of the interface that are not available yet. The panels draw one line
 * of text through a shared helper, while the rail and the passes do nothing.
 */
#include "zelto/ui/shell_standins.hpp"

#include <imgui.h>

#include "zelto/ui/color.hpp"
#include "zelto/ui/slots.hpp"
#include "zelto/ui/tokens.hpp"
#include "zelto/ui/translate.hpp"

namespace zelto::shell {

namespace {

// One line of secondary text 12 points in from the rectangle's top left, clipped to it.
void placeholder(const UiState& ui, UiRect rect, std::string_view text) {
    // An empty or inverted rectangle has no room for text, so nothing is drawn and no clip is
    // pushed.
    if (rect.width() <= 0 || rect.height() <= 0) return;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const Tokens& tokens = ui.dark ? ui_tokens_dark() : ui_tokens_light();
    // The last argument intersects with the clip already in force, so text cannot spill outside
    // the enclosing window.
    draw->PushClipRect(ImVec2(rect.x0, rect.y0), ImVec2(rect.x1, rect.y1), true);
    // The end pointer is passed because a string_view need not end in a null character.
    draw->AddText(ImVec2(rect.x0 + 12, rect.y0 + 12), ui_color_to_toolkit(tokens.text_secondary), text.data(),
                  text.data() + text.size());
    draw->PopClipRect();
}

}  // namespace

void tab_bar_stand_in(UiState& ui, UiRect rect) { placeholder(ui, rect, ui_tr_text("Tabs not available yet")); }
void rail_stand_in(UiState&, UiRect) {}
void left_panel_stand_in(UiState& ui, UiRect rect) { placeholder(ui, rect, ui_tr_text("Layers not available yet")); }
void home_stand_in(UiState& ui, UiRect rect) { placeholder(ui, rect, ui_tr_text("Home screen not available yet")); }
void right_panel_header_stand_in(UiState& ui, UiRect rect) {
    placeholder(ui, rect, ui_tr_text("Properties not available yet"));
}
void live_pass_stand_in(UiState&) {}
void prototype_pass_stand_in(UiState&) {}
// False on every call, whatever the state.
bool network_poll_stand_in(UiState&) { return false; }

}  // namespace zelto::shell
