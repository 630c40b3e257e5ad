#pragma once
// Pieces the Inspect tab's sections share: the 32-point control row with its inset strip, and a
// secondary hint wrapped inside 16-point margins.
#include <imgui.h>

#include <string_view>

#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "widgets/band.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/id.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell::inspect_rows {

using ControlRow = UiBand;

// 11-point text wrapped to the width less 32, 16 in and 6 down, with 6 below it.
inline void hint(UiContext& ctx, std::string_view text, UiColor colour) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    const float wrap = w - 32 > 1 ? w - 32 : 1;
    ImFont* font = ImGui::GetFont();
    const ImVec2 size = font->CalcTextSizeA(11, FLT_MAX, wrap, text.data(), text.data() + text.size());
    const UiRect r = widget::alloc(w, size.y + 12);
    const UiId id = widget::child_id("inspect_hint", 0, text);
    (void)widget::interact(ctx, id, r, {});
    // Readers get the hint as status text: it says why a panel is empty.
    ui_a11y_status(ctx, id, r, text, {});
    widget::painter()->AddText(font, 11, ImVec2(at.x + 16, at.y + 6), widget::col(colour), text.data(),
                               text.data() + text.size(), wrap);
}

}  // namespace zelto::shell::inspect_rows
