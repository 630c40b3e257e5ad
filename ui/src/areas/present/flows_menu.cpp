// The Flows popup's rows.
#include "present/flows_menu.hpp"

#include <imgui.h>

#include "widgets/common.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"

namespace zelto::shell {

void proto_present_flow_note(UiContext& ctx, std::string_view text, UiColor colour) {
    (void)ui_label_small(ctx, text, colour);
}

void proto_present_flows_menu(UiContext& ctx, std::span<const Flow> flows, PresentState& player, double now) {
    const UiColor secondary = widget::tokens(ctx).text_secondary;
    for (std::size_t i = 0; i < flows.size(); ++i) {
        const Flow& f = flows[i];
        ImGui::PushID(static_cast<int>(i));
        // Names as stored; every flow starting where the player started is checked.
        if (ui_menu_item_check(ctx, f.start == player.start_frame, f.name, {})) {
            present_restart(player, f.start, now);
            ui_popup_close(ctx);
        }
        const std::string_view note = utf8_trim_white_space(f.description);
        if (!note.empty()) {
            ImGui::Indent(26);
            proto_present_flow_note(ctx, note, secondary);
            ImGui::Unindent(26);
            ImGui::Dummy(ImVec2(1, 4));
        }
        ImGui::PopID();
    }
}

}  // namespace zelto::shell
