/*
 * Turns the engine's live-session records into the JSON objects that callers read, without
 * changing any of them. The full description looks up the session's tab once, then hands that tab
 * and the session to small helpers that each fill one part. A helper answers null when its part
 * isn't there, so the keys of an object stay the same whatever state the session is in. What the
 * network step has stored by then, such as the participant, peers, presences and replica, decides
 * how much is filled in.
 */
#include "live/live_status.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "live/live_sessions.hpp"
#include "zelto/codec/change_codec.hpp"
#include "zelto/collab/join_code.hpp"
#include "zelto/collab/management.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/net_link.hpp"

namespace zelto {

namespace {

// Only absence becomes null: a held zero stays 0, so the first tab's index isn't mistaken for no
// tab.
template <class T>
Json or_null(const std::optional<T>& v) {
    return v ? Json(*v) : Json(nullptr);
}

// Gives the tab's position in the engine's list, not its id: with tabs 7, 9 and 12, tab 9 gives 1.
// A session whose tab is no longer in the list gives nothing, which shows as a null document.
std::optional<std::size_t> tab_index(const Engine& e, std::optional<std::uint64_t> tab) {
    if (!tab) return std::nullopt;
    for (std::size_t i = 0; i < e.tabs().size(); ++i)
        if (e.tabs()[i].id == *tab) return i;
    return std::nullopt;
}

// Null covers both no document and an id the document doesn't hold, which can happen with a node
// named by a peer's presence. A node with an empty name gives an empty string instead.
Json node_name(const DocTab* tab, NodeId id) {
    if (!tab || !tab->document) return nullptr;
    const Node* n = doc_node(*tab->document, id);
    return n ? Json(n->name) : Json(nullptr);
}

Json own_editing(const DocTab* tab) {
    if (!tab || !tab->text_edit) return nullptr;
    const TextEditState& t = *tab->text_edit;
    Json selection = nullptr;
    // The smaller end goes first whichever way the text was selected: caret 8 with anchor 3 gives
    // [3, 8], and so does caret 3 with anchor 8. Equal ends mean a bare caret, so the selection
    // stays null.
    if (t.caret != t.anchor) selection = Json::array({std::min(t.caret, t.anchor), std::max(t.caret, t.anchor)});
    return Json{{"node", t.node}, {"layer", node_name(tab, t.node)}, {"caret", t.caret}, {"selection", selection}};
}

// Presence, chat and quietness are kept apart from the peer, keyed by its client id, and each may
// be missing. A peer that has sent no presence still counts as responding, since only an entry in
// `quiet_peers` says otherwise. Layer names come from this user's own copy of the document.
Json peer_json(const LivePeer& peer, const LiveSession& s, const DocTab* tab) {
    const auto presence = s.presences.find(peer.client_id);
    const bool has_presence = presence != s.presences.end();
    Json editing = nullptr;
    if (has_presence && presence->second->editing_text) {
        const EditingText& t = *presence->second->editing_text;
        Json selection = nullptr;
        if (t.selection) selection = Json::array({t.selection->first, t.selection->second});
        editing = Json{{"node", t.node}, {"layer", node_name(tab, t.node)}, {"caret", t.caret}, {"selection", selection}};
    }
    const auto chat = s.chats.find(peer.client_id);
    return Json{{"id", peer.client_id},
                {"name", peer.name},
                {"color", peer.color},
                {"editing", editing},
                {"chat", chat != s.chats.end() ? Json(chat->second) : Json(nullptr)},
                {"responding", !s.quiet_peers.contains(peer.client_id)},
                {"presence", has_presence ? json_ser_peer_presence_e(*presence->second) : Json(nullptr)}};
}

Json display_code(const std::optional<std::string>& code) {
    return code ? Json(collab_join_code_display(*code)) : Json(nullptr);
}

// A share can exist before its links do, as they arrive with a later event. Until then `shared` is
// false and the codes and links are null, while `via` and `access` are already filled.
Json share_json(const LiveShare& share) {
    const auto& links = share.links;
    const SharedLink* view = links && links->view ? &*links->view : nullptr;
    return Json{{"via", share.local ? "local" : "online"},
                {"access", share.view_access ? "view" : "edit"},
                {"shared", links.has_value()},
                {"editCode", links ? display_code(links->edit.code) : Json(nullptr)},
                {"viewCode", view ? display_code(view->code) : Json(nullptr)},
                {"editLink", links ? Json(links->edit.link) : Json(nullptr)},
                {"viewLink", view ? Json(view->link) : Json(nullptr)}};
}

Json share_code(const std::optional<LiveShare>& share) {
    if (!share || !share->links) return nullptr;
    // With view access and no view link the answer is null. Falling back to the edit code here
    // would hand out more access than the share grants.
    if (share->view_access) return share->links->view ? display_code(share->links->view->code) : Json(nullptr);
    return display_code(share->links->edit.code);
}

// The owner token manages the file on its server, and this object goes to scripts, logs and plugins:
// it only ever shows null in its place (the online-file record keeps the token).
Json published_json(const PublishedFile& p) {
    return Json{{"server", p.server}, {"file", p.file}, {"name", p.name},          {"edit", p.edit},
                {"view", p.view},     {"owner", nullptr}, {"expires", or_null(p.expires)}};
}

Json role_json(const LiveSession& s) {
    if (!s.participant) return nullptr;
    return s.participant->guest ? "guest" : "host";
}

// Only two states carry a reason. An empty one is turned into null while reconnecting, but passed
// on as an empty string after a failure.
Json reason_json(const LiveStatus& st) {
    if (const auto* f = std::get_if<live_status::Failed>(&st)) return f->reason;
    if (const auto* r = std::get_if<live_status::Reconnecting>(&st); r && !r->reason.empty()) return r->reason;
    return nullptr;
}

}  // namespace

Json live_server_info_json(const manage::HostInfo& info) {
    Json idle = nullptr;
    // Zero seconds means no idle time and stays null. Anything else becomes days with two
    // decimals: 100000 seconds is 1.157 days and gives 1.16. Under 432 seconds the result rounds
    // to 0.0, which is still not null.
    if (info.idle_secs != 0)
        idle = std::round(static_cast<double>(info.idle_secs) / 86400.0 * 100.0) / 100.0;
    return Json{{"open", info.open},         {"operator", info.operator_name}, {"terms", info.terms},
                {"idleDays", idle},          {"maxFileMb", info.max_file_mb},  {"expires", or_null(info.expires)}};
}

// The short form used for each entry of the `sessions` list. Here `peers` is a count, while in the
// full description it is an array.
Json live_status_session_json(const LiveSession& s, const Engine& e) {
    const auto& p = s.participant;
    return Json{{"session", s.id},
                {"document", or_null(tab_index(e, s.tab))},
                {"status", live_status_text(s.status)},
                {"reason", reason_json(s.status)},
                {"role", role_json(s)},
                {"fileName", p ? Json(p->file_name) : Json(nullptr)},
                {"link", p ? Json(p->link) : Json(nullptr)},
                {"peers", s.peers.size()},
                {"hostQuiet", s.host_quiet}};
}

Json live_status_json(const Engine& e, const LiveSession& s) {
    const auto index = tab_index(e, s.tab);
    const DocTab* tab = index ? &e.tabs()[*index] : nullptr;
    const auto& p = s.participant;
    const NetworkLink* link = e.live_state().link.get();

    Json sessions = Json::array();
    // The session being described is listed too if it is among the engine's records.
    for (const auto& [id, other] : e.live_state().sessions) sessions.push_back(live_status_session_json(other, e));
    Json peers = Json::array();
    for (const auto& [id, peer] : s.peers) peers.push_back(peer_json(peer, s, tab));

    // The replica's access wins once there is one. Before that the participant's `view_only`
    // stands in, and with neither the access is unknown and stays null.
    Json access = nullptr;
    if (s.replica) access = s.replica->access == Access::view ? "view" : "edit";
    else if (p) access = p->view_only ? "view" : "edit";
    // A session without a tab reports false, as there is nothing to block edits on.
    const bool read_only = s.tab && live_edit_block_reason_for_tab(e.live_state(), *s.tab).has_value();
    const auto* reconnecting = std::get_if<live_status::Reconnecting>(&s.status);

    // Null means not joined yet; an empty array means joined with no pages known.
    Json pages = nullptr;
    if (p) {
        pages = Json::array();
        for (const auto& [name, id] : p->pages) pages.push_back(Json{{"id", id}, {"name", name}});
    }
    // Takes a pointer to a participant field, so fields of different types share one null check.
    auto from_participant = [&](auto field) { return p ? Json((*p).*field) : Json(nullptr); };

    // Id 0 marks the idle record and shows as a null session. `canHost` tests the link pointer
    // before calling through it, so the order of that condition matters.
    return Json{{"available", link != nullptr},
                {"canHost", link != nullptr && link->is_available()},
                {"session", s.id == 0 ? Json(nullptr) : Json(s.id)},
                {"status", live_status_text(s.status)},
                {"reason", reason_json(s.status)},
                {"attempt", reconnecting ? Json(reconnecting->attempt) : Json(nullptr)},
                {"role", role_json(s)},
                {"me", p ? Json(p->client_id) : Json(nullptr)},
                {"name", from_participant(&LiveParticipant::name)},
                {"color", from_participant(&LiveParticipant::color)},
                {"fileName", from_participant(&LiveParticipant::file_name)},
                {"pages", std::move(pages)},
                {"link", from_participant(&LiveParticipant::link)},
                {"url", from_participant(&LiveParticipant::url)},
                {"address", from_participant(&LiveParticipant::address)},
                {"network", from_participant(&LiveParticipant::network)},
                {"access", std::move(access)},
                {"readOnly", read_only},
                // Live, but the host unheard for the quiet time (a frozen machine): not responding.
                {"hostQuiet", s.host_quiet},
                {"published", s.published ? published_json(*s.published) : Json(nullptr)},
                {"code", share_code(s.share)},
                {"share", s.share ? share_json(*s.share) : Json(nullptr)},
                {"hosting", s.server_info ? live_server_info_json(*s.server_info) : Json(nullptr)},
                {"follow", or_null(s.follow)},
                {"signals", s.signals},
                {"chat", s.own_chat},
                {"spotlight", or_null(s.spotlight_from)},
                {"spotlighting", s.spotlighting},
                {"syncing", s.replica != nullptr},
                {"document", or_null(index)},
                {"editing", own_editing(tab)},
                {"peers", std::move(peers)},
                {"sessions", std::move(sessions)}};
}

}  // namespace zelto
