#include "zelto/ui/standins/design.hpp"

#include <imgui.h>

#include <algorithm>

#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

void dev_row_stand_in(UiState& ui, UiContext&, std::string_view name, float height) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const Tokens& tokens = ui.dark ? ui_tokens_dark() : ui_tokens_light();
    const std::string line = ui_tr_fmt("{section} not available yet", {{"section", ui_tr_text(name)}});
    // Moves the layout cursor on by the row's height, so the text position had to be read before
    // it.
    ImGui::Dummy(ImVec2(1, height));
    // A row 32 high puts the text (32 - 13) / 2 = 9.5 below its top.
    ImGui::GetWindowDrawList()->AddText(ImVec2(p.x + 16, p.y + (height - 13) / 2),
                                        ui_color_to_toolkit(tokens.text_secondary), line.data(),
                                        line.data() + line.size());
}

// Ids without a node are skipped. The first node's note is kept and one that differs ends the
// search with nothing, as does finding no node.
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
