#include "zelto/ui/standins/design.hpp"

#include <imgui.h>

#include <algorithm>

#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

std::optional<BoolOp> vec_selection_bool_op_stand_in(const Document& doc, std::span<const NodeId> ids) {
    if (ids.empty()) return std::nullopt;
    auto own = [&](const Node& n) -> std::optional<BoolOp> {
        if (const auto* b = n.as<BooleanOpKind>()) return b->op;
        return std::nullopt;
    };
    if (ids.size() == 1) {
        const Node* n = doc_node(doc, ids[0]);
        if (n && n->is<BooleanOpKind>()) return own(*n);
    }
    std::optional<BoolOp> common;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n || !n->parent) return std::nullopt;
        const Node* p = doc_node(doc, *n->parent);
        if (!p || !p->is<BooleanOpKind>()) return std::nullopt;
        const BoolOp op = n->bool_op ? *n->bool_op : p->as<BooleanOpKind>()->op;
        if (common && *common != op) return std::nullopt;
        common = op;
    }
    return common;
}

void design_section_stand_in(UiState& ui, UiContext&, std::string_view name) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const Tokens& tokens = ui.dark ? ui_tokens_dark() : ui_tokens_light();
    const std::string line = ui_tr_fmt("{section} not available yet", {{"section", ui_tr_text(name)}});
    ImGui::Dummy(ImVec2(1, 28));
    ImGui::GetWindowDrawList()->AddText(ImVec2(p.x + 16, p.y + 8), ui_color_to_toolkit(tokens.text_secondary),
                                        line.data(), line.data() + line.size());
}

void dev_row_stand_in(UiState& ui, UiContext&, std::string_view name, float height) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const Tokens& tokens = ui.dark ? ui_tokens_dark() : ui_tokens_light();
    const std::string line = ui_tr_fmt("{section} not available yet", {{"section", ui_tr_text(name)}});
    ImGui::Dummy(ImVec2(1, height));
    ImGui::GetWindowDrawList()->AddText(ImVec2(p.x + 16, p.y + (height - 13) / 2),
                                        ui_color_to_toolkit(tokens.text_secondary), line.data(),
                                        line.data() + line.size());
}

std::optional<std::string> ui_dev_last_change_note_stand_in(const Document& doc, std::span<const NodeId> ids) {
    std::optional<std::string> note;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        if (!note) note = n->dev_note();
        else if (*note != n->dev_note()) return std::nullopt;
    }
    return note;
}


}  // namespace zelto::shell
