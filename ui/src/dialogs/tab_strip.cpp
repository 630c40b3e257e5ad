/*
 * Draws a row of tabs and returns the index clicked in this frame, or nothing. The selection
 * belongs to the caller, who passes it in and stores the result.
 */
#include "zelto/ui/dialogs/tab_strip.hpp"

#include <imgui.h>

#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"

namespace zelto::shell {

using namespace widget;

std::optional<std::size_t> ui_tab_strip_row(UiContext& ctx, std::span<const std::string_view> labels,
                                            std::optional<std::size_t> current, const Tokens& tokens) {
    std::optional<std::size_t> clicked;
    // Narrows the horizontal gap only; the push must be matched by the pop below.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(2, ImGui::GetStyle().ItemSpacing.y));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        const std::string_view label = labels[i];
        const bool selected = current == i;
        const UiRect r = alloc(text_width(label, 11) + 16, 24);
        const UiResult res = interact(ctx, child_id("tab_strip", i, label), r, Sense{true, false, true});
        ui_a11y_tab(ctx, res.id, r, label, selected);
        if (selected || res.hovered) fill(r, tokens.hover_bg, 5);
        text_mid(r, r.x0 + 8, label, 11, selected ? tokens.text : tokens.text_secondary);
        if (res.clicked) {
            clicked = i;
            // Changes the local copy, so tabs after the clicked one no longer show the old
            // selection.
            current = i;
        }
    }
    ImGui::PopStyleVar();
    return clicked;
}

}  // namespace zelto::shell
