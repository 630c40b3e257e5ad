/*
 * Draws the section where a user joins a session by code and sees the files kept online, and has
 * the engine refresh that list. The refresh callback does nothing with the result; each frame
 * reads the files and server problems from the live state again. While a command is waiting, a
 * status line says so in place of the problems.
 */
#include "zelto/ui/live/online.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "zelto/base/json.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/live/dialogs.hpp"
#include "zelto/ui/live/session.hpp"
#include "zelto/ui/live/texts.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto::shell {

void live_online_refresh(UiState& ui) {
    // With no online files there is nothing to ask about, and while one request is waiting a
    // second is not sent, whether it comes from showing the section or from "Try again".
    if (live_prefs_of(ui).online_files.empty() || live_command_waiting(ui, "collab.files")) return;
    // The engine keeps what the servers answer on its records; the list shows them from there.
    shell_run_command_then(ui, "collab.files", Json{{"refresh", true}}, [](UiState&, const Json&) {});
}

namespace {

// Asks the servers again each time the section comes back into view, not while it stays in view.
void refresh_when_shown(UiState& ui, UiContext& ctx) {
    const UiId shown = ui_id("online_shown_frame");
    const auto frame = static_cast<double>(ImGui::GetFrameCount());
    const std::optional<double> last = ui_mem_get_f64(ctx, shown);
    ui_mem_set_f64(ctx, shown, frame);
    // Drawn at frames 10 and 11, 10 + 1 < 11 is false and nothing is sent; hidden until frame 20,
    // 11 + 1 < 20 holds and one request goes out. No stored frame counts as just shown.
    if (!last || *last + 1 < frame) live_online_refresh(ui);
}

void status_lines(UiState& ui, UiContext& ctx, const Tokens& t) {
    if (live_command_waiting(ui, "collab.files")) {
        ui_label_small(ctx, ui_tr_text("Checking the server…"), t.text_secondary);
        return;
    }
    if (live_command_waiting(ui, "collab.manageFile")) {
        ui_label_small(ctx, ui_tr_text("Asking the server…"), t.text_secondary);
        return;
    }
    // Clicks are only noted in the loop and acted on after it, so the problems are not changed
    // while they are being walked and one request serves all servers.
    bool again = false;
    for (const auto& [server, reason] : live_state_of(ui).online_problems) {
        if (reason) {
            ui_label_small(ctx, ui_tr_fmt("Couldn't reach {server}: showing what this computer remembers.", {{"server", server}}),
                           t.danger);
            ImGui::SameLine();
            // The buttons share one label, so the server name is what keeps their ids apart.
            ImGui::PushID(server.c_str());
            again |= ui_text_button(ctx, ui_tr_text("Try again"), false, true).clicked;
            ImGui::PopID();
        } else {
            ui_label_small(ctx, ui_tr_fmt("{server} can't say what became of your files (it is older than this app).", {{"server", server}}),
                           t.text_secondary);
        }
    }
    if (again) live_online_refresh(ui);
}

}  // namespace

void live_online_section(UiState& ui, UiContext& ctx, UiRect content) {
    if (!ImGui::GetCurrentContext()) return;
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    LiveWindowUi& w = ui.win().live;
    refresh_when_shown(ui, ctx);
    ImGui::SetCursorScreenPos(ImVec2(content.x0 + 40, content.y0 + 24));
    ImGui::BeginGroup();
    ui_label_small(ctx, ui_tr_text("Join with a code"), t.text);
    // The field also receives ui, which owns the stored draft, so it edits a local string; without
    // the move back the typed code would be lost.
    std::string draft = std::move(w.join_code_draft);
    if (auto joined = live_join_field(ui, ctx, draft, ui_id("live_home_join"), 300, false)) w.home_join_session = *joined;
    w.join_code_draft = std::move(draft);
    if (w.home_join_session) live_join_status_line(ui, ctx, t, *w.home_join_session);
    ImGui::Dummy(ImVec2(1, 12));
    status_lines(ui, ctx, t);
    const auto& files = live_prefs_of(ui).online_files;
    if (files.empty()) {
        ui_label_small(ctx, ui_tr_text("Files you publish or share online show here."), t.text_secondary);
    } else {
        // Only the rows that fit the section are laid out: a long list costs no more per frame.
        const float row = 2 * ImGui::GetTextLineHeightWithSpacing() + 6;
        // With 300 px left and rows of 42 px, 7 fit. The floor of 0 matters once the cursor is
        // below the section: a negative float has no defined conversion to size_t.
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
