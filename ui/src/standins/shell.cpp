#include "zelto/ui/standins/shell.hpp"

#include <imgui.h>

#include <algorithm>

#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {

namespace {

constexpr float kInset = 12;

// Secondary text 12 points in from the rectangle's top left, wrapped at its width less the insets (a
// translation may be twice as long as the English), clipped to it.
void placeholder(const UiState& ui, UiRect rect, std::string_view text) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const Tokens& tokens = ui.dark ? ui_tokens_dark() : ui_tokens_light();
    draw->PushClipRect(ImVec2(rect.x0, rect.y0), ImVec2(rect.x1, rect.y1), true);
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(rect.x0 + kInset, rect.y0 + kInset),
                  ui_color_to_toolkit(tokens.text_secondary), text.data(), text.data() + text.size(),
                  std::max(1.0f, rect.width() - 2 * kInset));
    draw->PopClipRect();
}

// The same at the layout cursor, taking the room of its lines (at least 36 points) from the layout.
void placeholder_here(UiState& ui, std::string_view text) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float w = std::max(1.0f, ImGui::GetContentRegionAvail().x);
    const float wrap = std::max(1.0f, w - 2 * kInset);
    const float h = std::max(36.0f, ImGui::CalcTextSize(text.data(), text.data() + text.size(), false, wrap).y + 2 * kInset);
    ImGui::Dummy(ImVec2(1, h));  // height only: an auto-sized popup must not grow with it
    placeholder(ui, UiRect{p.x, p.y, p.x + w, p.y + h}, text);
}

}  // namespace

bool network_poll_stand_in(UiState&) { return false; }

}  // namespace zelto::shell
