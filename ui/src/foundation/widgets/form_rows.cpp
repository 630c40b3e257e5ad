#include "widgets/form_rows.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

#include "widgets/common.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/buttons.hpp"

namespace zelto {

using namespace widget;

int ui_confirm_cancel_row(UiContext& ctx, std::string_view primary, bool enabled, float width) {
    const UiRect row = alloc(width, 24);
    const ImVec2 after = ImGui::GetCursorScreenPos();
    const std::string_view cancel = ui_tr_text("Cancel");
    const float wp = text_width(primary, kTextSize) + 24;
    const float wc = text_width(cancel, kTextSize) + 24;
    int out = 2;
    ImGui::SetCursorScreenPos(ImVec2(row.x1 - wp, row.y0));
    if (ui_text_button(ctx, primary, true, enabled).clicked && enabled) out = 1;
    ImGui::SetCursorScreenPos(ImVec2(row.x1 - wp - 8 - wc, row.y0));
    if (ui_text_button(ctx, cancel, false, true).clicked) out = 0;
    ImGui::SetCursorScreenPos(after);
    return out;
}

void ui_note_text(UiContext&, std::string_view s, UiColor color, UiNoteMargins m) {
    const float wrap = std::max(1.0f, available_width() - m.left - m.right);
    ImFont* font = ImGui::GetFont();
    const ImVec2 size = font->CalcTextSizeA(kTextSize, FLT_MAX, wrap, s.data(), s.data() + s.size());
    const UiRect rect = alloc(available_width(), m.top + size.y + m.bottom);
    painter()->AddText(font, kTextSize, ImVec2(rect.x0 + m.left, rect.y0 + m.top), col(color), s.data(),
                       s.data() + s.size(), wrap);
}

void ui_note_label(UiContext& ctx, std::string_view s, UiColor color) { ui_note_text(ctx, s, color, UiNoteMargins{}); }

}  // namespace zelto
