// The live parts of the interface state: which session a window shows, and the openers of the chat box
// and the join dialog that the effects and menu actions call.
#include "zelto/ui/state/live.hpp"

#include "zelto/collab_net/link/network_link.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

std::optional<std::uint64_t> live_open_session_id(const UiState& ui) {
    const DocTab* tab = window_tab(ui);
    const auto id = live_session_of_tab(ui.engine.live_state, tab ? std::optional<std::uint64_t>(tab->id) : std::nullopt);
    if (!id || !ui.engine.live_state.sessions.contains(*id)) return std::nullopt;
    return id;
}

const zelto::LiveSession& live_open_session(const UiState& ui) {
    const auto id = live_open_session_id(ui);
    return id ? ui.engine.live_state.sessions.at(*id) : ui.engine.live_state.idle_session;
}

void live_chat_box_open(UiState& ui) {
    if (ui.live.chat_box && ui.live.chat_box->editing) return;
    ui.live.chat_box = CursorChatBox{std::nullopt, live_open_session(ui).own_chat, true};
    ui.live.chat_box_focus = true;
}

void live_join_dialog_open(UiState& ui, std::string text) {
    ui.live.join_dialog_text = std::move(text);
    ui.live.join_dialog_focus = true;
    ui.live.join_dialog_host.reset();
}

bool live_publish_form_open(UiState& ui) {
    if (!ui.engine.live_state.link || !ui.engine.live_state.link->is_available()) return false;
    const DocTab* tab = window_tab(ui);
    ui.live.publish_form = PublishForm{ui.win().live.publish_server_last, tab ? tab->document->name : std::string(), std::nullopt, false, false, {}};
    ui.live.publish_dialog_opened = true;
    return true;
}

}  // namespace zelto::shell
