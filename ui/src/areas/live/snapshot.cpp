/*
 * Builds one JSON picture of live collaboration as a given window shows it, without changing the
 * state it reads. It draws on three places: the session found for the window, the interface state
 * the windows share (chat box, dialogs, publish form) and the window's own block (join draft,
 * share popup). Values that need a check or a loop are gathered into locals first, then placed in
 * one object with a fixed set of keys. An optional value that is missing appears as null, so its
 * key is still there.
 */
#include "zelto/ui/live/snapshot.hpp"

#include "zelto/base/json.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "live/session.hpp"
#include "live/share_sections.hpp"
#include "zelto/ui/live/texts.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

// An id of 0 stays the number 0; null stands for no id at all.
Json optional_id(const std::optional<std::uint32_t>& v) { return v ? Json(*v) : Json(nullptr); }

}  // namespace

Json live_ui_snapshot(const UiState& ui, std::uint64_t window) {
    const zelto::LiveSession& s = live_open_session(ui, window);
    const LiveUi& l = ui.live;
    const WindowUi* own = &ui.main_window;
    // The main window is the fallback: an id that matches no secondary window reads the main
    // window's block.
    for (const SecondaryWindow& sw : ui.secondary_windows)
        if (sw.id == window) own = &*sw.ui;
    const LiveWindowUi& w = own->live;
    Json chats = Json::object();
    // JSON object keys are strings, so the numeric id is written out: 7 becomes "7".
    for (const auto& [id, text] : s.chats) chats[std::to_string(id)] = text;
    Json shown = Json::array();
    for (const auto& [id, at] : l.peer_cursors_shown) shown.push_back(id);
    Json share = nullptr;
    Json code = nullptr;
    if (s.share) {
        share = Json{{"via", s.share->local ? "local" : "online"},
                     {"access", s.share->view_access ? "view" : "edit"},
                     {"shared", s.share->links.has_value()}};
        // Stays null when there is no code to hand out, while `share` is still filled.
        if (auto c = share_code_of(*s.share)) code = *c;
    }
    bool owner_dialog = false;
    if (l.publish_result_session) {
        // The publish result is held as a session id, so the session has to be found again before
        // its published file is read.
        const auto it = live_state_of(ui).sessions.find(*l.publish_result_session);
        owner_dialog = it != live_state_of(ui).sessions.end() && it->second.published && it->second.published->owner;
    }
    const DocTab* tab = window_tab(ui, window);
    // Without a tab the lookup is made with id 0.
    const auto block = live_edit_block_reason_for_tab(live_state_of(ui), tab ? tab->id : 0);
    // The Share popup's links of a published file (their ids and labels; the links themselves are secrets).
    Json links = nullptr;
    if (w.share_links.rows) {
        // An array from here on, even with no rows: [] means an empty list is held, null that none
        // is.
        links = Json::array();
        for (const ShareLinkRow& r : *w.share_links.rows)
            links.push_back(Json{{"id", r.id}, {"access", r.view ? "view" : "edit"}, {"label", r.label},
                                 {"code", r.code ? Json(*r.code) : Json(nullptr)}});
    }
    return Json{
        {"session", s.id ? Json(s.id) : Json(nullptr)},
        {"sessions", live_state_of(ui).sessions.size()},
        {"status", live_status_name(s.status)},
        {"hostQuiet", s.host_quiet},
        {"role", s.participant ? Json(s.participant->guest ? "guest" : "host") : Json(nullptr)},
        {"peers", s.peers.size()},
        {"follow", optional_id(s.follow)},
        {"signals", s.signals},
        {"spotlight", optional_id(s.spotlight_from)},
        {"spotlighting", s.spotlighting},
        {"chat", s.own_chat},
        {"chats", std::move(chats)},
        {"chatBox", l.chat_box ? Json{{"text", l.chat_box->text}, {"editing", l.chat_box->editing}} : Json(nullptr)},
        {"cursorsShown", std::move(shown)},
        {"joinDialog", l.join_dialog_text.has_value()},
        {"joinField", w.join_code_draft},
        {"joinError", l.join_error ? Json(*l.join_error) : Json(nullptr)},
        {"joinServer", live_join_needs_server(w.join_code_draft)
                           ? Json(w.join_server_draft.value_or(live_prefs_of(ui).publish_server))
                           : Json(nullptr)},
        {"code", std::move(code)},
        {"share", std::move(share)},
        {"local", w.share_via_local},
        {"advanced", w.share_advanced_open},
        {"publishDialog", l.publish_form.has_value()},
        {"publishInfo", l.publish_form && l.publish_form->answer && l.publish_form->answer->answer
                            ? *l.publish_form->answer->answer
                            : Json(nullptr)},
        {"ownerDialog", owner_dialog},
        {"report", l.report_reason ? Json(*l.report_reason) : Json(nullptr)},
        {"readOnly", block ? Json(*block) : Json(nullptr)},
        {"shareLinks", std::move(links)},
        {"linkMade", !w.share_links.made.empty()},
    };
}

}  // namespace zelto::shell
