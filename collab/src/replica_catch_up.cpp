#include <algorithm>
#include <limits>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "zelto/collab/apply.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/collab/three_way.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/document/tree_edit.hpp"

namespace zelto {

namespace {

void forget_head(ClientReplica& r) {
    PendingBatch head = std::move(r.pending.front());
    r.pending.pop_front();
    replica_forget_rejected(r, head, kReplicaLostReason);
}

// The layers a batch creates, moves or reorders.
std::vector<NodeId> restart_placed_layers(const std::vector<ChangeOp>& changes) {
    std::vector<NodeId> out;
    for (const ChangeOp& c : changes) {
        if (const auto* create = std::get_if<ChangeCreate>(&c)) {
            out.push_back(create->id);
        } else if (const auto* set = std::get_if<ChangeSet>(&c)) {
            if (set->prop == NodeProp::parent || set->prop == NodeProp::position) out.push_back(set->id);
        }
    }
    return out;
}

using RestartKeys = std::set<ConflictKey, ConflictKeyLess>;

// The keys a change sets a value under; a layer's place is not one (replica_place_as_meant puts it).
std::optional<ConflictKey> restart_value_key(const ChangeOp& change) {
    if (const auto* set = std::get_if<ChangeSet>(&change); set && (set->prop == NodeProp::parent || set->prop == NodeProp::position))
        return std::nullopt;
    return collab_change_key(change);
}

// Where the new document holds a value other than the one this client last knew: someone changed it
// there unseen.
std::expected<RestartKeys, CollabError> restart_changed_unseen(const CollabDoc& known, const Document& now) {
    auto diff = collab_diff_doc(known, now);
    if (!diff) return std::unexpected(diff.error());
    RestartKeys out;
    for (const ChangeOp& c : diff->changes)
        if (auto key = restart_value_key(c)) out.insert(*key);
    return out;
}

// The changes that bring `now` (the host's document) to what this replica last had from the host, as
// one batch: this client's own layers and every value set on a layer the host still has or gets back;
// layers of others it lacks are left to their authors, who send them again the same way. Under the
// first id the host hasn't seen from this client, when the waiting batches left one free.
std::expected<std::optional<PendingBatch>, CollabError> replica_held_past(const ClientReplica& r, const CollabDoc& now,
                                                                         const Processed& processed) {
    const std::uint64_t id = processed.last_batch + 1;
    const std::uint64_t next = r.pending.empty() ? r.next_batch : r.pending.front().batch_id;
    if (id == 0 || id >= next) return std::nullopt;
    auto diff = collab_diff_doc(now, r.server.doc);
    if (!diff) return std::unexpected(diff.error());
    std::set<NodeId> others;
    const auto of_others = [&](NodeId node) { return others.contains(node); };
    std::vector<ChangeOp> kept;
    for (ChangeOp& c : diff->changes) {
        if (const auto* create = std::get_if<ChangeCreate>(&c)) {
            if ((create->id >> 32) != r.client_id) {
                others.insert(create->id);
                continue;
            }
        } else if (const auto* set = std::get_if<ChangeSet>(&c)) {
            if (of_others(set->id)) continue;
        } else if (const auto* del = std::get_if<ChangeDelete>(&c)) {
            if (of_others(del->id)) continue;
        }
        kept.push_back(std::move(c));
    }
    if (kept.empty()) return std::nullopt;
    PendingBatch b;
    b.changes = std::move(kept);
    b.batch_id = id;
    b.origin = BatchOrigin::edit;
    return b;
}

}  // namespace

void replica_place_as_meant(Document& doc, const Document& meant, const std::vector<ChangeOp>& changes) {
    for (const NodeId id : restart_placed_layers(changes)) {
        const Node* want = doc_node(meant, id);
        const Node* here = doc_node(doc, id);
        if (!want || !here || !want->parent || here->parent != want->parent) continue;
        const Node* want_parent = doc_node(meant, *want->parent);
        const Node* here_parent = doc_node(doc, *here->parent);
        if (!want_parent || !here_parent) continue;
        std::vector<NodeId> others = here_parent->children;
        std::erase(others, id);
        std::uint64_t index = 0;
        const auto& siblings = want_parent->children;
        for (auto it = std::ranges::find(siblings, id); it != siblings.begin();) {
            --it;
            if (const auto after = std::ranges::find(others, *it); after != others.end()) {
                index = static_cast<std::uint64_t>(after - others.begin()) + 1;
                break;
            }
        }
        (void)doc_reorder_node(doc, id, index);
    }
}

std::expected<std::vector<ClientMessage>, CollabError> replica_rejoin(ClientReplica& r, Welcome w,
                                                                    const PostEditFn& post_edit) {
    const Processed& processed = w.processed;
    for (const PendingBatch& b : r.pending) {
        const bool undo_redo = b.origin == BatchOrigin::undo || b.origin == BatchOrigin::redo;
        if (!b.sent || b.batch_id <= processed.last_batch || !undo_redo || !b.step) continue;
        if (HistoryStep* step = replica_find_step(r, *b.step)) history_step_reset_inflight(*step);
    }
    r.peers.clear();
    for (Peer& p : w.peers) r.peers[p.client_id] = std::move(p);
    r.presences.clear();

    if (auto* delta = std::get_if<DeltaCatchUp>(&w.catch_up)) {
        for (const Accepted& a : delta->batches) {
            if (a.author == r.client_id)
                while (!r.pending.empty() && r.pending.front().batch_id < a.batch_id) forget_head(r);
            if (auto ok = replica_accept_batch(r, a, post_edit); !ok) return std::unexpected(ok.error());
        }
    } else {
        // A replica in step is never told it holds the document: that answers a first hello only.
        const auto* snapshot = std::get_if<SnapshotCatchUp>(&w.catch_up);
        if (!snapshot) return std::unexpected(CollabError{CollabProtocol{"expected a welcome with the document"}});
        auto server = collab_doc_from_snapshot(snapshot->list());
        if (!server) return std::unexpected(server.error());
        doc_set_id_space(server->doc, r.client_id);
        // A host behind what it confirmed here (taken up from an older copy) lost those changes: what
        // this replica held past that point goes back to it, ahead of the waiting batches.
        std::optional<PendingBatch> held;
        if (w.session == r.session && w.seq < r.seq) {
            auto lost = replica_held_past(r, *server, processed);
            if (!lost) return std::unexpected(lost.error());
            held = std::move(*lost);
        }
        r.server = std::move(*server);
        r.seq = w.seq;
        while (!r.pending.empty() && r.pending.front().batch_id <= processed.last_batch) {
            if (std::ranges::find(processed.refused, r.pending.front().batch_id) != processed.refused.end()) {
                forget_head(r);
                continue;
            }
            PendingBatch head = std::move(r.pending.front());
            r.pending.pop_front();
            if (!head.step || head.origin == BatchOrigin::follow_up) continue;
            if (HistoryStep* step = replica_find_step(r, *head.step)) {
                step->confirmed = true;
                step->inflight.reset();
                step->side = head.origin == BatchOrigin::undo ? 0 : 1;
            }
        }
        // Checked against this server copy, as steps made at the welcome would be; a step that can't be
        // made only loses the history before the session, not the session.
        (void)replica_make_earlier(r);
        for (HistoryStep& s : r.undo_steps)
            if (s.confirmed)
                if (auto ok = history_step_check_server(s, r.server); !ok) return std::unexpected(ok.error());
        for (HistoryStep& s : r.redo_steps)
            if (s.confirmed)
                if (auto ok = history_step_check_server(s, r.server); !ok) return std::unexpected(ok.error());
        for (PendingBatch& b : r.pending) b.recheck = true;
        if (held) {
            held->base_seq = w.seq;
            r.pending.push_front(std::move(*held));
        }
    }

    if (r.seq != w.seq)
        return std::unexpected(CollabProtocol{fmt::format("caught up to sequence {}, the server is at {}", r.seq, w.seq)});
    while (!r.pending.empty() && r.pending.front().batch_id <= processed.last_batch) forget_head(r);
    for (PendingBatch& b : r.pending) b.sent = false;
    r.joined = true;
    replica_rebuild_local(r);
    return replica_send_pending(r, post_edit);
}

std::expected<std::vector<ClientMessage>, CollabError> replica_restart(ClientReplica& r, Welcome w) {
    // Held answers a first hello only: a restarted session's document comes whole.
    if (!std::holds_alternative<SnapshotCatchUp>(w.catch_up))
        return std::unexpected(CollabProtocol{"expected a welcome with the document"});
    auto fresh = replica_from_welcome(ServerMessage{std::move(w)});
    if (!fresh) return std::unexpected(fresh.error());
    fresh->notices = std::move(r.notices);
    fresh->undo_limit = r.undo_limit;
    // What the old session never confirmed is made again on the new document, batch by batch under
    // the same ids (the new session's record of this client starts empty). What the document
    // already holds (a batch whose answer was lost) falls out of each batch's diff; a batch with
    // changes that no longer apply there (a layer someone deleted) gets its notice.
    CollabDoc rebuilt = fresh->server;
    CollabDoc meant = r.server;  // the old session's document, whose keys the batches were made with
    // A waiting change never goes over one made there unseen: the old session may have applied it, its
    // answer lost, before someone changed the same value again; it can't tell, and the newer one stays.
    auto unseen = restart_changed_unseen(r.server, fresh->server.doc);
    if (!unseen) return std::unexpected(unseen.error());
    std::uint64_t lost = 0;
    for (const PendingBatch& b : r.pending) {
        std::vector<ChangeOp> changes;
        for (const ChangeOp& c : b.changes) {
            const auto* create = std::get_if<ChangeCreate>(&c);
            if (!create || !rebuilt.doc.nodes.contains(create->id)) changes.push_back(c);
        }
        CollabDoc next = rebuilt;
        auto outcome = collab_apply_changes(next, changes, true);
        (void)collab_apply_changes(meant, b.changes, true);
        // A restarted session keys its document anew: the old keys would put layers anywhere there.
        replica_place_as_meant(next.doc, meant.doc, b.changes);
        auto diff = collab_diff_doc(rebuilt, next.doc);
        const bool user_change = b.origin != BatchOrigin::follow_up;
        if (!diff) {
            if (user_change) ++lost;
            continue;
        }
        std::vector<ChangeOp> kept;
        RestartKeys overtaken;
        for (ChangeOp& c : diff->changes) {
            if (const auto key = restart_value_key(c); key && unseen->contains(*key)) overtaken.insert(*key);
            else kept.push_back(std::move(c));
        }
        if (user_change && (!outcome || outcome->skipped > 0 || !overtaken.empty()))
            fresh->notices.emplace_back(NoticeRejected{std::string(kReplicaLostReason), b.batch_id, b.origin});
        if (overtaken.empty()) rebuilt = std::move(diff->store);
        else (void)collab_apply_changes(rebuilt, kept, true);
        // Past this batch the old document and the new one agree on what it set, but where it gave way.
        for (const ChangeOp& c : b.changes)
            if (const auto key = restart_value_key(c); key && !overtaken.contains(*key)) unseen->erase(*key);
        if (kept.empty()) continue;
        PendingBatch again;
        again.changes = std::move(kept);
        again.batch_id = b.batch_id;
        again.base_seq = fresh->seq;
        again.origin = user_change ? BatchOrigin::edit : BatchOrigin::follow_up;
        if (b.batch_id >= fresh->next_batch)
            fresh->next_batch = b.batch_id == std::numeric_limits<std::uint64_t>::max() ? b.batch_id : b.batch_id + 1;
        fresh->pending.push_back(std::move(again));
    }
    if (lost > 0) fresh->notices.emplace_back(NoticeRestarted{lost});
    fresh->local = std::move(rebuilt);
    replica_restore_id_space(*fresh);
    r = std::move(*fresh);
    return replica_send_pending(r, {});
}

}  // namespace zelto
