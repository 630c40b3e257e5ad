#include "zelto/collab/replica.hpp"

#include <algorithm>
#include <set>
#include <type_traits>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/base/overload.hpp"
#include "zelto/collab/apply.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/collab/entry_key.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {

namespace {

CollabError protocol(std::string text) { return CollabProtocol{std::move(text)}; }

std::uint32_t high_client(NodeId floor) { return static_cast<std::uint32_t>((floor == 0 ? 0 : floor - 1) >> 32); }

// Whether a counter in `doc`'s id space may be raised to the floor.
bool floor_applies(const Document& doc, NodeId floor) { return doc.client == 0 || doc.client == high_client(floor); }

HistoryStep* find_in(std::vector<HistoryStep>& steps, std::uint64_t id) {
    for (HistoryStep& s : steps)
        if (s.id == id) return &s;
    return nullptr;
}

void take_peers(ClientReplica& r, const std::vector<Peer>& peers) {
    r.peers.clear();
    for (const Peer& p : peers) r.peers[p.client_id] = p;
}

// The derived changes the post-edit pass makes on `after`, whose last batch changed `changed`.
std::expected<std::vector<ChangeOp>, CollabError> derived_changes(const ClientReplica& r, const CollabDoc& after,
                                                                  const Document& before,
                                                                  const std::set<NodeId>& changed,
                                                                  const PostEditFn& post_edit) {
    if (!post_edit) return std::vector<ChangeOp>{};
    Document finished = replica_post_edit_copy(r, after);
    post_edit(finished, before, changed);
    auto diff = collab_diff_doc(after, finished);
    if (!diff) return std::unexpected(diff.error());
    return std::move(diff->changes);
}

// The post-edit pass on `server` after a confirmation that came after other clients' batches:
// what it derives, less what a pending batch sets itself, goes out as a follow-up.
std::expected<void, CollabError> follow_up_check(ClientReplica& r, const Document& before, const ApplyOutcome& outcome,
                                                 const PostEditFn& post_edit) {
    auto derived = derived_changes(r, r.server, before, outcome.changed, post_edit);
    if (!derived) return std::unexpected(derived.error());
    std::set<std::pair<NodeId, NodeProp>> shadowed;
    for (const PendingBatch& b : r.pending)
        for (const ChangeOp& c : b.changes)
            if (const auto* s = std::get_if<ChangeSet>(&c)) shadowed.emplace(s->id, s->prop);
    collab_drop_shadowed_sets(*derived, shadowed);
    if (derived->empty()) return {};
    (void)collab_apply_changes(r.local, *derived, true);
    replica_restore_id_space(r);
    replica_queue_batch(r, std::nullopt, std::move(*derived), BatchOrigin::follow_up);
    return {};
}

// An undo or redo batch at the head, computed again against `server`. False when it was dropped.
bool remake_at_head(ClientReplica& r, const PostEditFn& post_edit) {
    PendingBatch& b = r.pending.front();
    HistoryStep* step = b.step ? replica_find_step(r, *b.step) : nullptr;
    if (!step || step->batch_id != b.batch_id) return true;
    auto computed = history_step_side_changes(*step, b.origin == BatchOrigin::undo ? 0 : 1, r.server);
    if (!computed) return true;
    if (computed->empty()) {
        const std::uint64_t id = *b.step;
        r.pending.pop_front();
        replica_drop_step(r, id);
        replica_rebuild_local(r);
        return false;
    }
    step->confirmed = false;
    StepInflight inflight;
    for (const ChangeOp& c : *computed)
        if (auto k = collab_change_entry_key(c)) inflight.keys.insert(std::move(*k));
    step->inflight = std::move(inflight);

    std::vector<ChangeOp> follow;
    if (auto applied = collab_apply_to_copy(r.server, *computed, true)) {
        auto derived = derived_changes(r, applied->store, r.server.doc, applied->outcome.changed, post_edit);
        if (derived) follow = std::move(*derived);
    }
    b.changes = std::move(*computed);
    b.created.clear();
    b.base_seq = r.seq;
    const std::uint64_t step_id = *b.step;
    for (std::size_t i = 1; i < r.pending.size(); ++i) {
        PendingBatch& f = r.pending[i];
        if (f.origin == BatchOrigin::follow_up && f.step == step_id && !f.sent) {
            f.changes = std::move(follow);
            f.created.clear();
            f.base_seq = r.seq;
            break;
        }
    }
    replica_rebuild_local(r);
    return true;
}

// A refused undo or redo that others' batches overtook (another undo of the same deletion, say)
// goes back to the head, to be made again against `server`: it may have nothing left to do. Only
// when nothing behind it has gone out, so that the hub sees the batch ids still grow.
bool retry_overtaken(ClientReplica& r, PendingBatch& b) {
    if ((b.origin != BatchOrigin::undo && b.origin != BatchOrigin::redo) || !b.step || r.seq <= b.base_seq)
        return false;
    HistoryStep* step = replica_find_step(r, *b.step);
    if (!step || step->batch_id != b.batch_id) return false;
    if (std::ranges::any_of(r.pending, [](const PendingBatch& p) { return p.sent; })) return false;
    // Made again the same, it would be refused the same way (a view-only link, say): say so now.
    auto again = history_step_side_changes(*step, b.origin == BatchOrigin::undo ? 0 : 1, r.server);
    if (!again || std::ranges::equal(*again, b.changes, collab_change_eq)) return false;
    history_step_reset_inflight(*step);
    b.sent = false;
    r.pending.push_front(std::move(b));
    // Unsent batches can take new ids; a step follows the batch that last moved it.
    for (PendingBatch& p : r.pending) {
        const std::uint64_t id = r.next_batch;
        if (r.next_batch != std::numeric_limits<std::uint64_t>::max()) ++r.next_batch;
        if (p.step)
            if (HistoryStep* s = replica_find_step(r, *p.step); s && s->batch_id == p.batch_id) s->batch_id = id;
        p.batch_id = id;
    }
    return true;
}

// Whether `doc` holds the listed entry `e` names (images and developer snapshots are keyed, not listed).
bool replica_holds_listed(const Document& doc, const Entry& e) {
    const auto has = [](const auto& list, const auto& id) {
        return std::ranges::any_of(list, [&](const auto& x) { return x.id == id; });
    };
    return std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, EntryStyle>) return has(*doc.styles, x.id);
            else if constexpr (std::is_same_v<T, EntryComment>) return has(*doc.comments, x.id);
            else if constexpr (std::is_same_v<T, EntryCollection>) return has(doc.variables->collections, x.id);
            else if constexpr (std::is_same_v<T, EntryVariable>) return has(doc.variables->variables, x.id);
            else return true;
        },
        e);
}

// A whole list or its order, which a Put or Remove in it doesn't commute with.
bool replica_sets_a_list(DocKey k) {
    switch (k) {
    case DocKey::styles:
    case DocKey::comments:
    case DocKey::collections:
    case DocKey::variables:
    case DocKey::styleOrder:
    case DocKey::commentOrder:
    case DocKey::collectionOrder:
    case DocKey::variableOrder: return true;
    default: return false;
    }
}

// Whether others' batch, before `server` takes it in, goes on top of `local` as it is: it sets
// values of layers, deletes layers (not pages), creates layers in ones the local document holds, and
// puts or removes entries; and no pending batch names a layer it sets, creates or one of a subtree it
// deletes (here or on the server), creates in such a subtree, creates in or moves to a layer it
// creates, creates again or changes the kind of a layer it creates in, names an entry it puts or
// removes, sets a whole list, or adds to or removes from a list it adds to; so taking it in before or
// after those batches comes to the same document and steps. Siblings sort by their ordering keys: the
// new layers fall among the pending ones the same way in both orders.
bool others_batch_goes_on_top(const ClientReplica& r, const std::vector<ChangeOp>& changes) {
    const Document& here = r.local.doc;
    std::set<NodeId> named;    // no pending change may name these
    std::set<NodeId> gone;     // of those, the deleted ones: nor create in these
    std::set<NodeId> parents;  // where the batch creates: nor create or change the kind of these
    std::set<NodeId> made;     // the layers the batch creates: nor name or create in these
    std::vector<EntryKey> entries;
    std::set<std::size_t> appended;  // the lists (by entry kind) the batch adds to
    for (const ChangeOp& c : changes) {
        if (const auto* p = std::get_if<ChangePut>(&c)) {
            if (!replica_holds_listed(here, p->entry)) appended.insert(p->entry.index());
            entries.push_back(collab_entry_key(p->entry));
            continue;
        }
        if (const auto* rm = std::get_if<ChangeRemove>(&c)) {
            entries.push_back(collab_entry_key(rm->entry));
            continue;
        }
        if (const auto* create = std::get_if<ChangeCreate>(&c)) {
            if (!create->parent || here.nodes.contains(create->id)) return false;
            made.insert(create->id);
            if (made.contains(*create->parent)) continue;
            // Under a layer a pending batch deleted, a rebuild's step of that deletion would hold the new one.
            if (!here.nodes.contains(*create->parent)) return false;
            parents.insert(*create->parent);
            continue;
        }
        if (const auto* del = std::get_if<ChangeDelete>(&c)) {
            if (made.contains(del->id)) continue;
            const Node* n = doc_node(here, del->id);
            if (!n || !n->parent) return false;
            // Here for the layers pending batches put in it, on the server for those they took out.
            for (const Document* d : {&here, &r.server.doc})
                if (doc_node(*d, del->id))
                    for (NodeId id : doc_subtree_ids(*d, del->id)) gone.insert(id);
            continue;
        }
        const auto* s = std::get_if<ChangeSet>(&c);
        if (!s || s->prop == NodeProp::parent || s->prop == NodeProp::position || s->prop == NodeProp::kind)
            return false;
        if (made.contains(s->id)) continue;
        if (!here.nodes.contains(s->id)) return false;
        named.insert(s->id);
    }
    named.insert(gone.begin(), gone.end());
    // A restarted session's batches may name a layer of the old session that another guest sends again.
    named.insert(made.begin(), made.end());
    const auto hits = [&](NodeId id) { return named.contains(id); };
    const auto remakes = [&](NodeId id) { return named.contains(id) || parents.contains(id); };
    const auto moves_into_made = [&](const ChangeSet& set) {
        if (set.prop != NodeProp::parent || made.empty()) return false;
        Json scratch;
        const Json& to = set.value.view(scratch);
        return to.is_number_unsigned() && made.contains(to.get<NodeId>());
    };
    // A pending batch that adds to the same list, or removes from it (and may add back), would
    // have its entries after the new ones in a rebuild, before them on top.
    const auto entry_named = [&](const Entry& e, bool put) {
        if (appended.contains(e.index()) && (!put || !replica_holds_listed(r.server.doc, e))) return true;
        if (entries.empty()) return false;
        const EntryKey k = collab_entry_key(e);
        return std::ranges::any_of(entries, [&](const EntryKey& x) { return collab_entry_key_eq(x, k); });
    };
    for (const PendingBatch& b : r.pending)
        for (const ChangeOp& c : b.changes) {
            const bool hit = std::visit(
                [&](const auto& x) {
                    using T = std::decay_t<decltype(x)>;
                    if constexpr (std::is_same_v<T, ChangeCreate>)
                        return remakes(x.id) || (x.parent && (gone.contains(*x.parent) || made.contains(*x.parent)));
                    else if constexpr (std::is_same_v<T, ChangeDelete>) return hits(x.id);
                    else if constexpr (std::is_same_v<T, ChangeSet>)
                        return (x.prop == NodeProp::kind ? remakes(x.id) : hits(x.id)) || moves_into_made(x);
                    else if constexpr (std::is_same_v<T, ChangePut>) return entry_named(x.entry, true);
                    else if constexpr (std::is_same_v<T, ChangeRemove>) return entry_named(x.entry, false);
                    else return !entries.empty() && replica_sets_a_list(x.prop);
                },
                c);
            if (hit) return false;
        }
    return true;
}

}  // namespace

std::string replica_notice_text(const ReplicaNotice& notice) {
    if (const auto* r = std::get_if<NoticeRejected>(&notice)) {
        switch (r->origin) {
        case BatchOrigin::undo: return fmt::format("Couldn't undo: {}", r->reason);
        case BatchOrigin::redo: return fmt::format("Couldn't redo: {}", r->reason);
        default: return fmt::format("Your change couldn't be applied: {}", r->reason);
        }
    }
    const auto count = std::get<NoticeRestarted>(notice).count;
    return fmt::format("The live session restarted: {} unsent change{} couldn't be kept", count, count == 1 ? "" : "s");
}

Hello guest_hello(std::string file, std::string token, std::string name, std::string color) {
    Hello h;
    h.file = std::move(file);
    h.token = std::move(token);
    h.name = std::move(name);
    h.color = std::move(color);
    h.version = fmt::format("0.5.1 {} {} {}", "signals", "hosting", "secrets");
    h.protocol = kHubProtocol;
    return h;
}

void replica_queue_batch(ClientReplica& r, std::optional<std::uint64_t> step, std::vector<ChangeOp> changes,
                         BatchOrigin origin) {
    PendingBatch b;
    b.step = step;
    b.changes = std::move(changes);
    b.batch_id = r.next_batch;
    if (r.next_batch != std::numeric_limits<std::uint64_t>::max()) ++r.next_batch;
    b.base_seq = r.seq;
    b.origin = origin;
    r.pending.push_back(std::move(b));
}

void replica_restore_id_space(ClientReplica& r) {
    Document& d = r.local.doc;
    if (d.client != r.client_id) doc_set_id_space(d, r.client_id);
    if (d.next_id < r.id_floor && floor_applies(d, r.id_floor)) d.next_id = r.id_floor;
    r.id_floor = std::max(r.id_floor, d.next_id);
}

Document replica_post_edit_copy(const ClientReplica& r, const CollabDoc& store) {
    Document d = store.doc;
    if (floor_applies(d, r.id_floor)) d.next_id = std::max<std::uint64_t>(d.next_id, std::max<NodeId>(r.id_floor, 1));
    return d;
}

HistoryStep* replica_find_step(ClientReplica& r, std::uint64_t id) {
    if (HistoryStep* s = find_in(r.undo_steps, id)) return s;
    return find_in(r.redo_steps, id);
}

std::expected<void, CollabError> replica_check_pending_room(const ClientReplica& r, std::uint64_t more) {
    std::uint64_t waiting = 0;
    for (const PendingBatch& b : r.pending) waiting += b.changes.size();
    if (waiting + more <= r.max_pending_changes) return {};
    return std::unexpected(CollabMessage{fmt::format(
        "{} change{} waiting for the server, and a live session keeps at most {}: {} more can't wait with them",
        waiting, waiting == 1 ? " is" : "s are", r.max_pending_changes, more)});
}

void replica_drop_step(ClientReplica& r, std::uint64_t id) {
    std::erase_if(r.undo_steps, [&](const HistoryStep& s) { return s.id == id; });
    std::erase_if(r.redo_steps, [&](const HistoryStep& s) { return s.id == id; });
    std::erase_if(r.pending, [&](const PendingBatch& b) { return !b.sent && b.step == id; });
}

std::expected<ClientReplica, CollabError> replica_from_welcome(const ServerMessage& message) {
    const auto* w = std::get_if<Welcome>(&message);
    const auto* snapshot = w ? std::get_if<SnapshotCatchUp>(&w->catch_up) : nullptr;
    // Held: the document this client said it holds, which its connection put in.
    const auto* held = w ? std::get_if<HeldCatchUp>(&w->catch_up) : nullptr;
    if (held && !held->doc) held = nullptr;
    if (!snapshot && !held) return std::unexpected(protocol("expected a welcome with the document"));
    ClientReplica r;
    if (held) {
        r.server = *held->doc;
    } else {
        auto server = collab_doc_from_snapshot(snapshot->list());
        if (!server) return std::unexpected(server.error());
        r.server = std::move(*server);
    }
    doc_set_id_space(r.server.doc, w->client_id);
    r.id_floor = r.server.doc.next_id;
    r.local = r.server;
    take_peers(r, w->peers);
    r.session = w->session;
    r.seq = w->seq;
    r.client_id = w->client_id;
    r.secret = w->secret;
    r.access = w->access;
    const std::uint64_t last = w->processed.last_batch;
    r.next_batch = last == std::numeric_limits<std::uint64_t>::max() ? last : last + 1;
    r.joined = true;
    return r;
}

void replica_mark_disconnected(ClientReplica& replica) { replica.joined = false; }

std::expected<PendingBatch, CollabError> replica_take_acknowledged(ClientReplica& r, std::uint64_t batch_id,
                                                                  std::string_view word) {
    if (r.pending.empty()) return std::unexpected(protocol(fmt::format("{} of an unknown batch", word)));
    PendingBatch& head = r.pending.front();
    if (!head.sent || head.batch_id != batch_id)
        return std::unexpected(protocol(fmt::format("{} of batch {}, expected {}", word, batch_id, head.batch_id)));
    PendingBatch out = std::move(head);
    r.pending.pop_front();
    return out;
}

void replica_forget_rejected(ClientReplica& r, const PendingBatch& b, std::string_view reason) {
    if (b.origin == BatchOrigin::follow_up) {
        // Its step's own refusal already said so; otherwise what the edit implied is lost, and the user hears it.
        if (!b.step || replica_find_step(r, *b.step))
            r.notices.emplace_back(NoticeRejected{std::string(reason), b.batch_id, b.origin});
        return;
    }
    if (b.step) {
        const std::uint64_t g = *b.step;
        std::erase_if(r.undo_steps, [&](const HistoryStep& s) { return s.id == g; });
        std::erase_if(r.redo_steps, [&](const HistoryStep& s) { return s.id == g; });
        std::erase_if(r.pending,
                      [&](const PendingBatch& p) { return p.step == g && p.batch_id >= b.batch_id && !p.sent; });
    }
    r.notices.emplace_back(NoticeRejected{std::string(reason), b.batch_id, b.origin});
}

void replica_rebuild_local(ClientReplica& r) {
    CollabDoc local = r.server;
    for (PendingBatch& b : r.pending) {
        HistoryStep* step = nullptr;
        const bool moves_step = b.origin == BatchOrigin::edit ||
                                ((b.origin == BatchOrigin::undo || b.origin == BatchOrigin::redo) && b.sent);
        if (b.step && moves_step) step = replica_find_step(r, *b.step);
        std::optional<CollabDoc> before;
        if (step) before = local;
        (void)collab_apply_changes(local, b.changes, true, &b.created);
        if (step) (void)history_step_rebase(*step, *before, local, b.changes, b.origin);
    }
    r.local = std::move(local);
    replica_restore_id_space(r);
}

std::expected<void, CollabError> replica_accept_batch(ClientReplica& r, const Accepted& a, const PostEditFn& post_edit) {
    if (a.seq != r.seq + 1 || r.seq == std::numeric_limits<std::uint64_t>::max())
        return std::unexpected(protocol(fmt::format("sequence {} after {}", a.seq, r.seq)));
    if (a.author == r.client_id) {
        auto head = replica_take_acknowledged(r, a.batch_id, "confirmation");
        if (!head) return std::unexpected(head.error());
        CollabDoc before = r.server;
        auto outcome = collab_apply_changes(r.server, a.changes, false);
        if (!outcome) return std::unexpected(outcome.error());
        r.seq = a.seq;
        if (head->step && head->origin != BatchOrigin::follow_up) {
            if (HistoryStep* step = replica_find_step(r, *head->step)) {
                step->confirmed = true;
                step->inflight.reset();
                step->side = head->origin == BatchOrigin::undo ? 0 : 1;
                if (auto ok = history_step_rebase(*step, before, r.server, a.changes, head->origin); !ok)
                    return std::unexpected(ok.error());
                // Confirmed, the step is rebased no more: its records need not stay alive.
                step->encoded_from.clear();
            }
        }
        if (head->recheck) return follow_up_check(r, before.doc, *outcome, post_edit);
        return {};
    }
    // Decided on the server's document before the batch: the layers it deletes are still there.
    const bool on_top = others_batch_goes_on_top(r, a.changes);
    auto outcome = collab_apply_changes(r.server, a.changes, false);
    if (!outcome) return std::unexpected(outcome.error());
    r.seq = a.seq;
    const TouchSummary touched = collab_touch_summary(a.changes);
    for (HistoryStep& s : r.undo_steps) history_step_note_touches(s, touched);
    for (HistoryStep& s : r.redo_steps) history_step_note_touches(s, touched);
    if (r.earlier) collab_touch_merge(r.earlier->touched, touched);
    for (PendingBatch& b : r.pending) b.recheck = true;
    if (on_top) {
        (void)collab_apply_changes(r.local, a.changes, true);
        replica_restore_id_space(r);
    } else {
        replica_rebuild_local(r);
    }
    return {};
}

std::vector<ClientMessage> replica_send_pending(ClientReplica& r, const PostEditFn& post_edit) {
    std::vector<ClientMessage> out;
    if (!r.joined) return out;
    std::size_t i = 0;
    while (i < r.pending.size()) {
        PendingBatch& b = r.pending[i];
        if (b.sent) {
            ++i;
            continue;
        }
        if (b.origin == BatchOrigin::undo || b.origin == BatchOrigin::redo) {
            if (i > 0) break;
            if (!remake_at_head(r, post_edit)) {
                i = 0;
                continue;
            }
        }
        PendingBatch& now = r.pending[i];
        if (now.changes.empty()) {
            r.pending.erase(r.pending.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        now.sent = true;
        out.emplace_back(ClientChanges{now.changes, now.base_seq, now.batch_id});
        ++i;
    }
    return out;
}

std::expected<std::vector<ClientMessage>, CollabError> replica_handle_message(ClientReplica& r, ServerMessage message,
                                                                            const PostEditFn& post_edit) {
    using Result = std::expected<std::vector<ClientMessage>, CollabError>;
    struct V {
        ClientReplica& r;
        const PostEditFn& post_edit;
        Result operator()(Welcome& w) const {
            if (r.joined) return std::unexpected(protocol("already joined"));
            r.access = w.access;
            r.secret = w.secret;
            if (w.session == r.session && w.client_id == r.client_id) return replica_rejoin(r, std::move(w), post_edit);
            return replica_restart(r, std::move(w));
        }
        Result operator()(ServerChanges& m) const {
            if (auto ok = replica_accept_batch(r, m.accepted, post_edit); !ok) return std::unexpected(ok.error());
            return replica_send_pending(r, post_edit);
        }
        Result operator()(Reject& m) const {
            auto head = replica_take_acknowledged(r, m.batch_id, "rejection");
            if (!head) return std::unexpected(head.error());
            (void)collab_apply_changes(r.server, m.fixes, true);
            if (!retry_overtaken(r, *head)) replica_forget_rejected(r, *head, m.reason);
            replica_rebuild_local(r);
            return replica_send_pending(r, post_edit);
        }
        Result operator()(ServerPresence& m) const {
            r.presences[m.client_id] = std::move(m.presence);
            return {};
        }
        Result operator()(PeerJoined& m) const {
            r.peers[m.peer.client_id] = std::move(m.peer);
            return {};
        }
        Result operator()(PeerLeft& m) const {
            r.peers.erase(m.client_id);
            r.presences.erase(m.client_id);
            return {};
        }
        Result operator()(Refused& m) const { return std::unexpected(protocol(std::move(m.reason))); }
        Result operator()(Pong&) const { return {}; }
        Result operator()(ServerSignal&) const { return {}; }
        // Reports, hosting terms and management answers are the network layer's, not the replica's.
        Result operator()(AdminAnswer&) const { return {}; }
        Result operator()(LibraryReply&) const { return {}; }
        Result operator()(PluginsReply&) const { return {}; }
        Result operator()(Hosting&) const { return {}; }
        Result operator()(Reported&) const { return {}; }
        Result operator()(Resolved&) const { return {}; }
    };
    return visit_every(message, V{r, post_edit});
}

}  // namespace zelto
