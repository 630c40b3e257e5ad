#include "zelto/ui/live/online.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "zelto/engine/live_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/live/dialogs.hpp"
#include "zelto/ui/live/texts.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto::shell {

void live_online_section(UiState& ui, UiContext& ctx, UiRect content) {
    if (!ImGui::GetCurrentContext()) return;
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    LiveWindowUi& w = ui.win().live;
    ImGui::SetCursorScreenPos(ImVec2(content.x0 + 40, content.y0 + 24));
    ImGui::BeginGroup();
    ui_label_small(ctx, ui_tr_text("Join with a code"), t.text);
    std::string draft = std::move(w.join_code_draft);
    if (auto joined = live_join_field(ui, ctx, draft, ui_id("live_home_join"), 300, false)) w.home_join_session = *joined;
    w.join_code_draft = std::move(draft);
    if (w.home_join_session) live_join_status_line(ui, ctx, t, *w.home_join_session);
    ImGui::Dummy(ImVec2(1, 12));
    const auto& files = live_prefs_of(ui).online_files;
    if (files.empty()) {
        ui_label_small(ctx, ui_tr_text("Files you publish or share online show here."), t.text_secondary);
    } else {
        // Only the rows that fit the section are laid out: a long list costs no more per frame.
        const float row = 2 * ImGui::GetTextLineHeightWithSpacing() + 6;
        const auto fit = static_cast<std::size_t>(std::max(0.0f, (content.y1 - ImGui::GetCursorScreenPos().y) / row));
        for (std::size_t i = 0; i < files.size() && i < fit; ++i) {
            const OnlineFile& f = files[i];
            ui_label_small(ctx, live_outside_text(f.name, 256), t.text);
            ui_label_small(ctx, live_server_display(f.server) + " · " + std::string(f.shared ? ui_tr_text("Shared") : ui_tr_text("Not shared")),
                           t.text_secondary);
            ImGui::Dummy(ImVec2(1, 6));
        }
    }
    ImGui::EndGroup();
}

}  // namespace zelto::shell
