// Present mode's Inspect side panel: the properties of the layer last hovered in the prototype.
#include <imgui.h>

#include <string>

#include "widgets/common.hpp"
#include "zelto/engine/inspect.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/inspect/inspect.hpp"
#include "zelto/ui/present/hosts.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

void present_inspect_body(UiState& ui, UiContext& ctx, const Document& doc, std::optional<NodeId> layer) {
    const Tokens t = widget::tokens(ctx);
    const Node* n = layer ? doc_node(doc, *layer) : nullptr;
    ImGui::Dummy(ImVec2(1, 8));
    ImGui::Indent(16);
    widget::family_text_lc(ctx, "semibold", ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y + 12,
                           n ? std::string_view(n->name) : ui_tr_text("Inspect"), 11, t.text);
    ImGui::Dummy(ImVec2(1, 28));
    if (!n) {
        widget::family_text_lc(ctx, "proportional", ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y + 8,
                               ui_tr_text("Hover a layer to see its properties"), 11, t.text_secondary);
        ImGui::Unindent(16);
        return;
    }
    ImGui::Unindent(16);
    for (const InspectSection& section : dev_inspect_sections(doc, *layer)) inspect_section_block(ui, ctx, section);
}

void present_inspect_panel(UiState& ui, UiContext& ctx, UiRect area, const Document& doc, std::optional<NodeId> layer) {
    const std::optional<Tokens> theme = ui_tokens(ctx);
    const UiColor fill = theme ? theme->panel_bg : UiColor{255, 255, 255, 255};
    const UiColor border = theme ? theme->border : UiColor{0xE6, 0xE6, 0xE6, 255};
    ImGui::SetNextWindowPos(ImVec2(area.x0, area.y0));
    ImGui::SetNextWindowSize(ImVec2(area.width(), area.height()));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, widget::col(fill));
    ImGui::PushStyleColor(ImGuiCol_Border, widget::col(border));
    ImGui::Begin("present_inspect", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    present_inspect_body(ui, ctx, doc, layer);
    ImGui::End();
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(3);
}

}  // namespace zelto::shell
