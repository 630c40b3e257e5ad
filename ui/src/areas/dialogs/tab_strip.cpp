/*
 * Measures, places and paints a row of text tabs and reports a click. The header's template turns
 * enumeration values into labels, calls this row and stores the clicked value. Nothing is kept
 * between frames, so the caller passes the current tab each time.
 */
#include "dialogs/tab_strip.hpp"

#include <imgui.h>

#include <cfloat>

#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/i18n/fonts.hpp"

namespace zelto::shell {

using namespace widget;

std::optional<std::size_t> ui_tab_strip_row(UiContext& ctx, std::span<const std::string_view> labels,
                                            std::optional<std::size_t> current, const Tokens& tokens) {
    std::optional<std::size_t> clicked;
    ImFont* semibold = ui_font_or_current(ctx, "semibold");
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(2, ImGui::GetStyle().ItemSpacing.y));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        const std::string_view label = labels[i];
        const bool selected = current == i;
        // The same font measures and draws selected and unselected tabs, so changing the selection
        // never shifts the row.
        const float width = semibold->CalcTextSizeA(11, FLT_MAX, 0, label.data(), label.data() + label.size()).x;
        const UiRect r = alloc(width + 16, 24);
        const UiResult res = interact(ctx, child_id("tab_strip", i, label), r, Sense{true, false, true});
        ui_a11y_tab(ctx, res.id, r, label, selected);
        if (selected || res.hovered) fill(r, tokens.hover_bg, 5);
        painter()->AddText(semibold, 11, ImVec2(r.x0 + 8, (r.y0 + r.y1) / 2 - 11.0f / 2), col(selected ? tokens.text : tokens.text_secondary),
                           label.data(), label.data() + label.size());
        if (res.clicked) {
            clicked = i;
            // Changes the local copy alone; a previously selected tab further left has already
            // been painted as selected this frame.
            current = i;
        }
    }
    ImGui::PopStyleVar();
    return clicked;
}

}  // namespace zelto::shell
