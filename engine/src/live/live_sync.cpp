// Local edits into the session and remote ones into the tab, session undo, and the sync pass.
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "core/live_incoming.hpp"
#include "core/post_edit.hpp"
#include "live/live_online.hpp"
#include "live/live_presence_send.hpp"
#include "live/live_sessions.hpp"
#include "live/live_step.hpp"
#include "live/live_sync.hpp"
#include "zelto/base/named_logger.hpp"
#include "zelto/collab/collab_error.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_deferred.hpp"
#include "zelto/engine/net_link.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {

namespace {

LiveSession* session_shown_in(Engine& e, std::uint64_t tab) {
    for (auto& [id, s] : engine_live(e).sessions)
        if (s.tab == tab) return &s;
    return nullptr;
}

// A guest's ended session that kept the tab's unconfirmed changes: edits made since go with them, so
// their count follows and the next join brings each in as it was made.
LiveSession* session_carrying(Engine& e, std::uint64_t tab) {
    for (auto& [id, s] : engine_live(e).sessions)
        if (!s.tab && s.origin_tab == tab && s.carried && !live_status_active(s.status)) return &s;
    return nullptr;
}

void record_into_carried(LiveSession& s, const DocTab& tab, const std::optional<std::string>& label) {
    if (!tab.document || (s.synced_document && s.synced_document == tab.document)) return;
    auto out = replica_record_edit(*s.carried, *tab.document, label);
    if (!out) {
        // Kept in the tab all the same: the next join sends what the copy holds beyond the replica.
        named_logger("zelto_engine::live")->warn("live session: a change after the end wasn't kept apart: {}",
                                                 collab_error_text(out.error()));
        return;
    }
    s.synced_document = tab.document;
}

void send_all(Engine& e, std::uint64_t session, std::vector<ClientMessage> messages) {
    if (!e.live_state().link) return;
    for (ClientMessage& m : messages) engine_live(e).link->send(session, std::move(m));
}

DocPtr replica_document(const ClientReplica& replica) { return doc_share(replica.local.doc); }

}  // namespace

void live_note_history(LiveSession& s) {
    if (!s.replica) return;
    s.undo_labels.clear();
    s.redo_labels.clear();
    if (s.replica->earlier)
        for (const EarlierState& h : s.replica->earlier->states) s.undo_labels.push_back(h.label);
    for (const HistoryStep& h : s.replica->undo_steps) s.undo_labels.push_back(h.label);
    for (const HistoryStep& h : s.replica->redo_steps) s.redo_labels.push_back(h.label);
}

namespace {

// A rename that reached the session, ours or a member's, is the file's name here too: in the
// session, in what it was published as and in its Online record, as the server keeps it.
void follow_file_name(Engine& e, LiveSession& s) {
    if (!s.synced_document || !s.participant) return;
    std::string name = live_text_clean(s.synced_document->name, 256);
    if (name.empty() || name == s.participant->file_name) return;
    s.participant->file_name = name;
    if (s.published) s.published->name = name;
    if (const auto endpoint = live_session_endpoint(s)) live_online_rename_or_remove(e, endpoint->first, endpoint->second, name);
    live_joined_rename(e, s, name);
}

PostEditFn reconcile_with(const Engine& e) {
    const EngineContext* context = &e.context();
    return [context](Document& doc, const Document& before, const std::set<NodeId>& changed) {
        live_reconcile_changed(doc, before, changed, *context);
    };
}

// The store's notes about our own changes, as one notice that says each thing once.
void take_replica_notes(Engine& e, ClientReplica& replica) {
    if (replica.notices.empty()) return;
    std::string text;
    std::set<std::string> said;
    for (const ReplicaNotice& n : replica.notices) {
        std::string one = replica_notice_text(n);
        if (!said.insert(one).second) continue;
        if (!text.empty()) text += "; ";
        text += one;
    }
    replica.notices.clear();
    e.notify(std::move(text));
}

}  // namespace

bool live_tab_busy(const DocTab& tab) { return tab.gesture.has_value() || tab.version_preview.has_value(); }

void live_reconcile_changed(Document& doc, const Document& before, const std::set<NodeId>& changed,
                            const EngineContext& context) {
    for (NodeId id : changed) doc.changed.insert(id);
    engine_doc_reconcile(doc, before, context);
}

void live_tab_set_document(Engine& e, std::uint64_t tab_id, DocPtr doc) {
    DocTab* tab = e.tab_by_id(tab_id);
    if (!tab || !doc) return;
    tab->document = std::move(doc);
    const auto& pages = tab->document->pages;
    if (!pages.empty() && std::find(pages.begin(), pages.end(), tab->page) == pages.end()) tab->page = pages.front();
    engine_tab_sanitize(*tab);
    ++tab->revision;
}

void live_send_local_changes(Engine& e, std::uint64_t tab_id, const std::optional<std::string>& label) {
    DocTab* tab = e.tab_by_id(tab_id);
    if (!tab) return;
    LiveSession* s = session_shown_in(e, tab_id);
    if (!s) {
        if (LiveSession* ended = session_carrying(e, tab_id); ended && !live_tab_busy(*tab) && ended->hold == 0)
            record_into_carried(*ended, *tab, label);
        return;
    }
    if (live_tab_busy(*tab) || s->hold > 0) return;
    if (s->synced_document && s->synced_document == tab->document) return;
    if (live_edit_block_reason_for_tab(e.live_state(), tab_id)) {
        if (s->synced_document) live_tab_set_document(e, tab_id, s->synced_document);
        return;
    }
    if (!s->replica) return;
    auto out = replica_record_edit(*s->replica, *tab->document, label);
    if (!out) {
        // The replica took none of it (its store is full while the server is away, or the edit can't be
        // put in it): only this edit is refused. Ending the session would drop everything still waiting.
        e.notify(collab_error_text(out.error()));
        live_tab_set_document(e, tab_id, s->synced_document ? s->synced_document : replica_document(*s->replica));
        return;
    }
    s->synced_document = tab->document;
    live_note_history(*s);
    send_all(e, s->id, std::move(*out));
}

void live_apply_incoming(Engine& e, std::uint64_t id) {
    auto it = engine_live(e).sessions.find(id);
    if (it == engine_live(e).sessions.end() || it->second.incoming.empty() || !it->second.replica || !it->second.tab)
        return;
    const std::uint64_t tab_id = *it->second.tab;
    const DocTab* tab = e.tab_by_id(tab_id);
    if (!tab || live_tab_busy(*tab)) return;
    live_send_local_changes(e, tab_id, std::nullopt);
    it = engine_live(e).sessions.find(id);
    if (it == engine_live(e).sessions.end() || !it->second.replica) return;
    LiveSession& s = it->second;
    std::vector<LiveIncoming> queue = std::move(s.incoming);
    s.incoming.clear();
    std::vector<ClientMessage> answers;
    const PostEditFn reconcile = reconcile_with(e);
    for (LiveIncoming& m : queue) {
        if (m.connection_lost) {
            replica_mark_disconnected(*s.replica);
            continue;
        }
        // A host keeps, for its recovery copy, each member's last batch that its document holds.
        if (const auto* c = std::get_if<ServerChanges>(&m.message); c && s.hosted) {
            std::uint64_t& last = s.member_batches[c->accepted.author];
            last = std::max(last, c->accepted.batch_id);
        }
        auto out = replica_handle_message(*s.replica, std::move(m.message), reconcile);
        if (!out) {
            live_session_fail(e, id, fmt::format("The live session got out of step ({}); join again", collab_error_text(out.error())));
            return;
        }
        for (ClientMessage& c : *out) answers.push_back(std::move(c));
    }
    DocPtr doc = replica_document(*s.replica);
    // Before the notes are taken: a refusal among them answers the comment it refused.
    live_settle_held(e, id);
    take_replica_notes(e, *s.replica);
    s.synced_document = doc;
    live_note_history(s);
    send_all(e, id, std::move(answers));
    live_tab_set_document(e, tab_id, std::move(doc));
}

bool live_session_undo(Engine& e, std::uint64_t tab_id, bool undo) {
    if (!e.tab_by_id(tab_id)) return false;
    live_send_local_changes(e, tab_id, std::nullopt);
    LiveSession* s = session_shown_in(e, tab_id);
    if (!s || !s->replica) return false;
    const std::size_t undo_before = s->replica->undo_steps.size();
    const std::size_t redo_before = s->replica->redo_steps.size();
    auto out = replica_undo_redo(*s->replica, !undo, reconcile_with(e));
    if (!out) {
        named_logger("zelto_engine::live")->warn("live session: {} failed: {}", undo ? "undo" : "redo", collab_error_text(out.error()));
        e.notify(collab_error_text(out.error()));
        return false;
    }
    const bool done = undo ? s->replica->redo_steps.size() > redo_before : s->replica->undo_steps.size() > undo_before;
    live_note_history(*s);
    DocPtr doc = replica_document(*s->replica);
    if (done) s->synced_document = doc;
    send_all(e, s->id, std::move(*out));
    if (done) live_tab_set_document(e, tab_id, std::move(doc));
    return done;
}

void live_send_presence(Engine& e, std::uint64_t id) {
    const auto it = engine_live(e).sessions.find(id);
    if (it != engine_live(e).sessions.end())
        live_send_presence_of(it->second, e.tabs(), e.active_tab(), engine_live(e).link.get());
}

void live_sync_now(Engine& e) {
    if (live_has_recoveries(e)) live_recover_pending(e);
    if (e.live_state().sessions.empty()) return;
    live_prune_sessions(e);
    std::vector<std::uint64_t> ids;
    for (const auto& [id, s] : e.live_state().sessions) ids.push_back(id);
    for (std::uint64_t id : ids) {
        live_apply_incoming(e, id);
        const auto it = e.live_state().sessions.find(id);
        if (it == e.live_state().sessions.end()) continue;
        if (it->second.tab) live_send_local_changes(e, *it->second.tab, std::nullopt);
        // Whatever moved the replica's steps in this pass (a carried replica taken up, a rebase).
        if (const auto now = engine_live(e).sessions.find(id); now != engine_live(e).sessions.end()) {
            live_note_history(now->second);
            follow_file_name(e, now->second);
        }
        live_send_presence(e, id);
    }
    live_record_carried_edits(e);
}

void live_record_carried_edits(Engine& e) {
    std::vector<std::uint64_t> tabs;
    for (const auto& [id, s] : e.live_state().sessions)
        if (s.carried && !s.tab && s.origin_tab) tabs.push_back(*s.origin_tab);
    for (std::uint64_t tab : tabs) live_send_local_changes(e, tab, std::nullopt);
}

void live_install_hooks(Engine& e) {
    engine_live(e).send_local_changes = live_send_local_changes;
    engine_live(e).undo_redo = live_session_undo;

}

}  // namespace zelto
