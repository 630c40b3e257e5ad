// The per-frame network step: the link's events into the session records, then the queued changes
// and following.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/live_incoming.hpp"
#include "live/live_online.hpp"
#include "live/live_sessions.hpp"
#include "live/live_step.hpp"
#include "live/live_history_keep.hpp"
#include "live/live_sync.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab/collab_error.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab/join_code.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_deferred.hpp"
#include "zelto/engine/live_resume.hpp"
#include "zelto/engine/net_link.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_on_tab.hpp"
#include "zelto/engine/tools/tool_kinds.hpp"

namespace zelto {

namespace {

// Another tab of the peer's person is in the session: peers under one name are one person.
bool other_tab_of_present(const LiveSession& s, const LivePeer& peer) {
    if (peer.name.empty()) return false;
    return std::ranges::any_of(s.peers, [&](const auto& kv) { return kv.first != peer.client_id && kv.second.name == peer.name; });
}

// A welcome that gives the whole document, or says this client holds it already.
bool is_snapshot(const ServerMessage& m) {
    const auto* w = std::get_if<Welcome>(&m);
    return w && (std::holds_alternative<SnapshotCatchUp>(w->catch_up) || std::holds_alternative<HeldCatchUp>(w->catch_up));
}

// " name" when the session's own file is not the one in front, else empty.
std::string file_suffix(const Engine& e, const LiveSession& s) {
    const std::optional<std::uint64_t> active = engine_current_tab_id(e);
    const bool in_front = s.origin_tab ? s.origin_tab == active : !active;
    if (in_front) return {};
    std::string name;
    if (const DocTab* t = s.tab ? engine_tab_by_id(e, *s.tab) : nullptr; t && t->document) name = t->document->name;
    else if (s.participant) name = s.participant->file_name;
    else if (s.published) name = s.published->name;
    return name.empty() ? std::string() : " " + name;
}

void drop_connection_state(LiveSession& s) {
    s.peers.clear();
    s.presences.clear();
    s.chats.clear();
    s.quiet_peers.clear();
    s.host_quiet = false;
    s.sent_presence.reset();
    s.signals = false;
    s.name_asked.clear();
    s.own_chat.clear();
    s.spotlight_from.reset();
    if (s.replica) replica_mark_disconnected(*s.replica);
}

void stop_following(LiveSession& s, std::uint32_t client) {
    if (s.follow == client) {
        s.follow.reset();
        s.follow_view.reset();
    }
}

void apply_snapshot(Engine& e, std::uint64_t id, const ServerMessage& m) {
    auto made = replica_from_welcome(m);
    if (!made) {
        live_session_fail(e, id, fmt::format("Couldn't open the shared file: {}", collab_error_text(made.error())));
        return;
    }
    LiveSession& s = engine_live(e).sessions.at(id);
    auto replica = std::make_shared<ClientReplica>(std::move(*made));
    DocTab* tab = s.tab ? e.tab_by_id(*s.tab) : nullptr;
    DocPtr synced;
    if (tab) {
        if (!s.participant) return;
        const bool unsaved = tab->document != tab->saved || tab->unsaved_extra;
        if (s.participant->guest) {
            synced = doc_share(replica->local.doc);
            live_tab_set_document(e, tab->id, synced);
            // A file this tab just published to a server: its steps so far stay undoable, as the session's.
            if (s.published) (void)live_keep_history(*replica, *tab);
        } else {
            doc_set_id_space(doc_mut(*tab), replica->client_id);
            // Published under another name: the file's name on the server is the document's here too.
            const std::string& named = replica->local.doc.name;
            if (!named.empty() && named != tab->document->name) doc_mut(*tab).name = named;
            // The publisher's steps so far stay undoable, as steps of the session.
            (void)live_keep_history(*replica, *tab);
        }
        tab->undo.clear();
        tab->redo.clear();
        if (!unsaved) engine_tab_mark_saved(*tab);
    } else {
        if (!s.participant || !s.participant->guest) return;
        DocTab& added = engine_add_tab(e, engine_tab_new(replica->local.doc, std::nullopt, *e.context().services()));
        engine_show_tab(e, e.tabs().size() - 1);
        tab = &added;
        synced = added.document;
        e.notify(fmt::format("Joined {}", added.document->name));
    }
    if (replica->access == Access::view && e.active_tab() == tab && tool_active(e) != tool_kind::Move &&
        tool_active(e) != tool_kind::Hand)
        tool_select(e, tab, tool_kind::Move);
    LiveSession& after = engine_live(e).sessions.at(id);
    if (after.participant) {
        after.participant->file_name = tab->document->name;
        after.participant->pages.clear();
        for (NodeId page : tab->document->pages) {
            const Node* n = doc_node(*tab->document, page);
            after.participant->pages.emplace_back(n ? n->name : std::string(), page);
        }
    }
    after.tab = tab->id;
    after.origin_tab = tab->id;
    after.synced_document = std::move(synced);
    after.replica = std::move(replica);
    after.incoming.clear();
    live_note_history(after);
    live_joined_keep(e, after);
}

// The hub keeps a member's earlier names its own for the session (up to its cap), so we do too.
void live_take_session_name(std::string& current, std::vector<std::string>& earlier, std::string&& name) {
    if (name == current) return;
    if (!current.empty() && std::ranges::find(earlier, current) == earlier.end() &&
        earlier.size() + 1 < kHubMaxMemberNames)
        earlier.push_back(current);
    std::erase(earlier, name);
    current = std::move(name);
}

void take_own_name(LiveSession& s, std::string name) {
    if (!s.participant) return;
    live_take_session_name(s.participant->name, s.earlier_names, std::move(name));
}

void apply_signal(Engine& e, LiveSession& s, std::uint32_t client, PeerSignal raw) {
    auto signal = collab_signal_sanitize(std::move(raw));
    if (!signal) return;
    const auto peer = s.peers.find(client);
    const bool known = peer != s.peers.end();
    if (signal->kind == "chat") {
        if (!known) return;
        signal->text = std::string(utf8_trim_white_space(signal->text));
        if (signal->text.empty()) s.chats.erase(client);
        else s.chats[client] = signal->text;
    } else if (signal->kind == "ready") {
        if (!s.participant || s.participant->client_id != client) return;
        s.signals = true;
        if (s.spotlighting && e.live_state().link)
            engine_live(e).link->send(s.id, ClientSignal{PeerSignal{"spotlight", "on"}});
    } else if (signal->kind == "name") {
        // The host's word on a name: ours as the others now see it, or a peer's new one.
        if (s.participant && s.participant->client_id == client) {
            take_own_name(s, live_peer_name(signal->text));
            s.participant->name_from_hello = false;
            live_note_member_name(s, s.participant->name, client);
        } else if (known) {
            live_take_session_name(peer->second.name, s.peer_earlier_names[client], live_peer_name(signal->text));
            live_note_member_name(s, peer->second.name, client);
        }
    } else if (signal->kind == "quiet") {
        if (!known) return;
        if (signal->text == "on") s.quiet_peers.insert(client);
        else s.quiet_peers.erase(client);
    } else if (signal->kind == "spotlight") {
        if (!known) return;
        if (signal->text == "on") {
            s.spotlight_from = client;
            s.follow = client;
            s.spotlighting = false;
            s.follow_view.reset();
            e.notify(fmt::format("{} is spotlighting: you follow their view (move it to stop)", peer->second.name));
        } else if (s.spotlight_from == client) {
            s.spotlight_from.reset();
            stop_following(s, client);
            e.notify(fmt::format("{} stopped spotlighting", peer->second.name));
        }
    }
}

// A name changed in the preferences goes to every session whose host speaks signals, once per
// connection: a reconnect's hello carries the name the session began with.
void live_send_name_changes(Engine& e) {
    if (e.live_state().sessions.empty()) return;
    const std::string wanted = live_display_name(e.prefs().user_name);
    if (wanted.empty()) return;
    for (auto& [id, s] : engine_live(e).sessions) {
        if (!s.signals || !s.participant || s.participant->name == wanted || s.name_asked == wanted) continue;
        s.name_asked = wanted;
        engine_live(e).link->send(id, ClientSignal{PeerSignal{"name", wanted}});
    }
}

void apply_event(Engine& e, std::uint64_t id, NetEvent event) {
    auto it = engine_live(e).sessions.find(id);
    if (it == engine_live(e).sessions.end()) return;
    LiveSession& s = it->second;
    const std::string suffix = file_suffix(e, s);
    auto close = [&] {
        if (e.live_state().link) engine_live(e).link->close_session(id);
        engine_live(e).sessions.erase(id);
    };
    std::visit(
        [&](auto& ev) {
            using T = std::decay_t<decltype(ev)>;
            if constexpr (std::is_same_v<T, net_event::Status>) {
                if (std::holds_alternative<status::Off>(ev.status)) {
                    close();
                } else if (const auto* f = std::get_if<status::Failed>(&ev.status)) {
                    live_session_fail(e, id, f->reason, live_failure_refused(f->reason));
                } else if (const auto* r = std::get_if<status::Reconnecting>(&ev.status)) {
                    drop_connection_state(s);
                    // What came on the lost connection is still applied before what comes on the next.
                    if (!s.incoming.empty()) s.incoming.push_back(LiveIncoming{ServerMessage{}, true});
                    s.status = live_status::Reconnecting{r->attempt, r->reason, r->asked};
                } else if (std::holds_alternative<status::Live>(ev.status)) {
                    s.status = live_status::Live{};
                } else {
                    s.status = live_status::Connecting{};
                }
            } else if constexpr (std::is_same_v<T, net_event::Joined>) {
                LiveParticipant info = live_participant_of(ev.info);
                info.name = live_peer_name(info.name);
                if (s.participant && info.file_name.empty()) {
                    info.file_name = s.participant->file_name;
                    info.pages = s.participant->pages;
                }
                s.status = live_status::Live{};
                // A rejoin as the same member keeps the names it had; a new member starts afresh. The
                // host's word on the name it gave replaces one only asked for, which was never the
                // member's: the host may have given it someone else's.
                if (s.participant && s.participant->client_id == info.client_id) {
                    std::string name = std::move(info.name);
                    const bool asked_only = s.participant->name_from_hello && !info.name_from_hello;
                    info.name = asked_only ? std::string() : s.participant->name;
                    s.participant = std::move(info);
                    take_own_name(s, std::move(name));
                } else {
                    s.earlier_names.clear();
                    s.peer_earlier_names.clear();
                    s.participant = std::move(info);
                }
                live_note_member_name(s, s.participant->name, s.participant->client_id);
                s.peers.clear();
                for (const Peer& p : ev.peers) {
                    s.peers[p.client_id] = live_peer_clean(p);
                    live_note_member_name(s, s.peers[p.client_id].name, p.client_id);
                }
                std::erase_if(s.presences, [&](const auto& kv) { return !s.peers.contains(kv.first); });
                if (s.follow && !s.peers.contains(*s.follow)) stop_following(s, *s.follow);
                s.sent_presence.reset();
            } else if constexpr (std::is_same_v<T, net_event::PeerJoined>) {
                LivePeer p = live_peer_clean(ev.peer);
                if (s.hosted) s.member_batches.try_emplace(p.client_id, 0);
                live_note_member_name(s, p.name, p.client_id);
                // A server names nobody who joined without a name of their own. A person's other tab
                // (this user's own, or one of someone already here) brings nobody new.
                if (!live_peer_is_own(s, p) && !other_tab_of_present(s, p))
                    e.notify(p.name.empty() ? fmt::format("Someone joined{}", suffix) : fmt::format("{} joined{}", p.name, suffix));
                s.peers[p.client_id] = std::move(p);
            } else if constexpr (std::is_same_v<T, net_event::PeerLeft>) {
                const std::uint32_t c = ev.client_id;
                s.presences.erase(c);
                s.chats.erase(c);
                s.quiet_peers.erase(c);
                if (s.spotlight_from == c) s.spotlight_from.reset();
                if (auto p = s.peers.find(c); p != s.peers.end()) {
                    const LivePeer gone = std::move(p->second);
                    s.peers.erase(p);
                    // Only once the person's last tab is gone, and never this user's own.
                    if (!live_peer_is_own(s, gone) && !other_tab_of_present(s, gone))
                        e.notify(gone.name.empty() ? fmt::format("Someone left{}", suffix)
                                                   : fmt::format("{} left{}", gone.name, suffix));
                }
                stop_following(s, c);
            } else if constexpr (std::is_same_v<T, net_event::Presence>) {
                if (s.peers.contains(ev.client_id)) s.presences[ev.client_id] = std::make_shared<const PeerPresence>(live_presence_clean(std::move(ev.presence)));
            } else if constexpr (std::is_same_v<T, net_event::Signal>) {
                apply_signal(e, s, ev.client_id, std::move(ev.signal));
            } else if constexpr (std::is_same_v<T, net_event::Server>) {
                if (!is_snapshot(ev.message) || s.replica)
                    s.incoming.push_back(LiveIncoming{std::move(ev.message), false});
                else
                    apply_snapshot(e, id, ev.message);
            } else if constexpr (std::is_same_v<T, net_event::Ended>) {
                const std::string said = suffix.empty() ? ev.reason : fmt::format("{}: {}", suffix.substr(1), ev.reason);
                // What came before the end is the host's last word: its batches and its confirmations
                // of ours, so a member whose changes all got through isn't left failed.
                live_apply_incoming(e, id);
                if (!e.live_state().sessions.contains(id)) return;
                if (std::holds_alternative<live_status::Failed>(s.status)) return;
                if (s.replica && s.participant && s.participant->guest && live_unconfirmed_changes(*s.replica) > 0) {
                    live_session_fail(e, id, said, true);  // keeps what never reached the host
                    return;
                }
                if (s.published) {
                    // This app's own file ended by its server (an operator's block, say): the server's word
                    // stays with the tab, not only in a passing notice, and the record still says which
                    // file it was, so Share can tell what sharing again does.
                    std::optional<PublishedFile> published = std::move(s.published);
                    live_session_fail(e, id, ev.reason, true);
                    if (const auto kept = engine_live(e).sessions.find(id); kept != engine_live(e).sessions.end())
                        kept->second.published = std::move(published);
                    e.notify(said);
                    return;
                }
                e.notify(said);
                close();
            } else if constexpr (std::is_same_v<T, net_event::Published>) {
                if (!s.share) e.notify(fmt::format("Published {} to the server", ev.file.name));
                const std::int64_t now = e.context().unix_clock();
                live_online_record_published(e, s, ev.file, static_cast<std::uint64_t>(std::max<std::int64_t>(now, 0)));
                // From now on the tab is that online file's: its recovery note and links name it.
                if (s.file.empty()) s.file = ev.file.file;
                s.published = std::move(ev.file);
            } else if constexpr (std::is_same_v<T, net_event::Shared>) {
                if (!ev.outcome) {
                    e.notify(fmt::format("The file is on the server, but couldn't be shared: {}", ev.outcome.error().text));
                } else {
                    auto [edit, view] = std::move(*ev.outcome);
                    edit.code = live_join_code_clean(edit.code);
                    view.code = live_join_code_clean(view.code);
                    SharedLinks links{std::move(edit), std::move(view)};
                    // Every session on that file and its online-file record get them.
                    if (const auto endpoint = live_session_endpoint(s))
                        live_online_set_shared(e, endpoint->first, endpoint->second, links);
                    else if (s.share)
                        s.share->links = std::move(links);
                }
            } else if constexpr (std::is_same_v<T, net_event::Hosting>) {
                s.server_info = std::make_shared<const manage::HostInfo>(live_host_info_clean(std::move(ev.info)));
            } else if constexpr (std::is_same_v<T, net_event::Reported>) {
                e.notify(ev.error ? fmt::format("The report wasn't sent: {}", *ev.error)
                                  : std::string("Your report was sent to the server's operator"));
            }
        },
        event);
}

}  // namespace

std::string live_peer_name(std::string_view name) { return live_text_clean(name, 64); }

LivePeer live_peer_clean(const Peer& peer) {
    return LivePeer{peer.client_id, live_peer_name(peer.name), utf8_strip_controls(utf8_trim_white_space(peer.color), 16)};
}

PeerPresence live_presence_clean(PeerPresence p) {
    if (p.cursor && !(std::isfinite(p.cursor->x) && std::isfinite(p.cursor->y))) p.cursor.reset();
    if (p.viewport) {
        const auto& v = *p.viewport;
        if (!(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.width) && std::isfinite(v.height)))
            p.viewport.reset();
    }
    return p;
}

manage::HostInfo live_host_info_clean(manage::HostInfo info) {
    info.operator_name = live_text_clean(info.operator_name, 120);
    info.terms = live_text_clean(info.terms, 500);
    // The terms are shown as a link to open: only a web address without white space.
    const std::string_view t = info.terms;
    bool web = t.starts_with("https://") || t.starts_with("http://");
    for (std::size_t i = 0; web && i < t.size();) {
        char32_t c = 0;
        i += std::max<std::size_t>(1, utf8_decode_at(t, i, c));
        web = !utf8_is_white_space(c);
    }
    if (!web) info.terms.clear();
    return info;
}

void live_follow_apply(Engine& e, std::uint64_t id) {
    auto it = engine_live(e).sessions.find(id);
    if (it == engine_live(e).sessions.end() || !it->second.follow) return;
    LiveSession& s = it->second;
    const std::uint32_t c = *s.follow;
    if (!s.peers.contains(c)) {
        stop_following(s, c);
        return;
    }
    const auto presence = s.presences.find(c);
    if (presence == s.presences.end() || !presence->second->viewport) return;
    const PresenceViewport v = *presence->second->viewport;
    DocTab* tab = s.origin_tab ? e.tab_by_id(*s.origin_tab) : nullptr;
    if (!tab) return;
    if (s.replica && v.page != tab->page) {
        const auto& pages = tab->document->pages;
        if (std::find(pages.begin(), pages.end(), v.page) != pages.end()) {
            tab->page = v.page;
            tab->selection.clear();
            tab->text_edit.reset();
        }
    }
    if (!(std::isfinite(v.x) && std::isfinite(v.y)) || !(v.width > 0) || !(v.height > 0)) return;
    tab->viewport.cx = v.x + v.width / 2;
    tab->viewport.cy = v.y + v.height / 2;
    const double zoom = std::min(tab->viewport.vw / v.width, tab->viewport.vh / v.height);
    if (std::isfinite(zoom)) tab->viewport.zoom = std::clamp(zoom, 0.02, 256.0);
    ++tab->revision;
    s.follow_view = FollowView{tab->page, tab->viewport.cx, tab->viewport.cy, tab->viewport.zoom};
}

bool live_background_step(Engine& e) {
    if (!e.live_state().link) return false;
    // Runs parked on a server that never answers end here, events or not.
    // Both run, whichever has something to end.
    const bool parked_expired = live_deferred_expire(e);
    const bool held_settled = live_settle_held(e);
    const std::int64_t unix_now = e.context().unix_clock();
    const bool codes_gone = live_drop_expired_codes(e, static_cast<std::uint64_t>(std::max<std::int64_t>(unix_now, 0)));
    const bool expired =
        parked_expired || held_settled || codes_gone || live_watch_hosts(e, std::chrono::steady_clock::now());
    auto events = engine_live(e).link->poll_events();
    if (events.empty()) {
        live_send_name_changes(e);
        live_record_carried_edits(e);
        return expired;
    }
    for (auto& [id, event] : events) {
        if (const auto* library = std::get_if<net_event::TeamLibrary>(&event)) {
            if (e.live_state().team_library_answer) e.live_state().team_library_answer(e, *library);
            continue;
        }
        if (auto* answer = std::get_if<net_event::Answer>(&event)) {
            live_deferred_answer(e, answer->request, std::move(answer->response));
            continue;
        }
        apply_event(e, id, std::move(event));
    }
    live_prune_sessions(e);
    std::vector<std::uint64_t> ids;
    for (const auto& [id, s] : e.live_state().sessions) ids.push_back(id);
    for (std::uint64_t id : ids) {
        live_apply_incoming(e, id);
        live_follow_apply(e, id);
    }
    if (live_has_recoveries(e)) live_recover_pending(e);
    live_settle_held(e);
    live_send_name_changes(e);
    live_record_carried_edits(e);
    return true;
}

}  // namespace zelto
