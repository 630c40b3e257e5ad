/*
 * Answers short questions about a live session for the controls that show it: its state, whether
 * its link can be used, and whether a command still waits. Names and notices go through
 * live_outside_text before they reach the screen. Nothing is stored here: the functions read the
 * session or UiState they are given, and live_show_notice alone changes something, the status
 * text.
 */
#include "live/session.hpp"

#include <algorithm>

#include "zelto/collab_net/link/network_link.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/live/texts.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

const char* live_status_name(const zelto::LiveStatus& status) {
    // The numbers are positions in the LiveStatus variant, so reordering its alternatives would
    // change these names without a compile error.
    switch (status.index()) {
        case 1: return "connecting";
        case 2: return "live";
        case 3: return "reconnecting";
        case 4: return "failed";
        default: return "off";
    }
}

bool live_is_live(const zelto::LiveStatus& status) { return std::holds_alternative<live_status::Live>(status); }

bool live_network_available(const UiState& ui) {
    return live_state_of(ui).link && live_state_of(ui).link->is_available();
}

bool live_command_waiting(const UiState& ui, std::string_view command) {
    return std::any_of(ui.pending.begin(), ui.pending.end(), [&](const PendingAnswer& p) { return p.id == command; });
}

void live_show_notice(UiState& ui) {
    const std::optional<std::string> notice = live_notice_take(ui);
    if (!notice) return;
    std::string text = live_outside_text(*notice, kLiveOutsideTextMax);
    if (!text.empty()) set_status(ui, std::move(text));
}

std::string live_peer_shown_name(const zelto::LiveSession& s, std::uint32_t client, std::string_view name) {
    std::string shown = live_outside_text(name, 64);
    if (!s.quiet_peers.contains(client)) return shown;
    return ui_tr_fmt("{name} · not responding", {{"name", shown}});
}

}  // namespace zelto::shell
