/*
 * Turns a finished local edit, or an undo or redo, into change batches for the host. Both paths
 * work out the changes first, check that the pending queue has room, then update r.local, queue a
 * batch and end in replica_send_pending. A labelled edit becomes a step in r.undo_steps; undo and
 * redo move steps between that list and r.redo_steps.
 */
#include "zelto/collab/apply.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/collab/replica.hpp"

namespace zelto {

// Takes the whole edited document and finds the changes by diffing it against r.local; an equal
// document queues nothing. Without a label the batch has no step, and the redo list stays as it
// is.
std::expected<std::vector<ClientMessage>, CollabError> replica_record_edit(ClientReplica& r, const Document& doc,
                                                                         std::optional<std::string> label) {
    auto diff = collab_diff_doc(r.local, doc);
    if (!diff) return std::unexpected(diff.error());
    if (diff->changes.empty()) return std::vector<ClientMessage>{};
    if (auto room = replica_check_pending_room(r, diff->changes.size()); !room) return std::unexpected(room.error());
    std::optional<HistoryStep> step;
    if (label) {
        const std::uint64_t id = r.next_step++;
        // Made while r.local still holds the document before the edit, and with r.next_batch read
        // before the batch is queued.
        auto made = history_step_new(id, std::move(*label), r.next_batch, r.local, diff->store, diff->changes);
        if (!made) return std::unexpected(made.error());
        step = std::move(*made);
    }
    r.local = std::move(diff->store);
    replica_restore_id_space(r);
    std::optional<std::uint64_t> step_id;
    if (step) {
        step_id = step->id;
        r.undo_steps.push_back(std::move(*step));
        r.redo_steps.clear();
        replica_trim_undo(r);
    }
    replica_queue_batch(r, step_id, std::move(diff->changes), BatchOrigin::edit);
    return replica_send_pending(r, {});
}

std::expected<std::vector<ClientMessage>, CollabError> replica_undo_redo(ClientReplica& r, bool redo,
                                                                       const PostEditFn& post_edit) {
    std::vector<HistoryStep>& from = redo ? r.redo_steps : r.undo_steps;
    std::vector<HistoryStep>& to = redo ? r.undo_steps : r.redo_steps;
    std::optional<HistoryStep> step;
    std::vector<ChangeOp> changes;
    for (;;) {
        // Past the session's own steps, undo goes on into those from before it.
        if (from.empty() && !redo && r.earlier)
            if (auto made = replica_make_earlier(r); !made) return std::unexpected(made.error());
        if (from.empty()) break;
        HistoryStep s = std::move(from.back());
        from.pop_back();
        auto computed = history_step_side_changes(s, redo ? 1 : 0, r.local);
        if (!computed) {
            from.push_back(std::move(s));
            return std::unexpected(computed.error());
        }
        if (computed->empty()) continue;  // nothing left to change: the next older step is tried
        step = std::move(s);
        changes = std::move(*computed);
        break;
    }
    if (!step) return std::vector<ClientMessage>{};
    if (auto room = replica_check_pending_room(r, changes.size()); !room) {
        // Back on top of its list, so the same step can be tried again once there is room.
        from.push_back(std::move(*step));
        return std::unexpected(room.error());
    }

    // The changes are applied to r.local in place, so the old document is kept here for post_edit.
    CollabDoc before = r.local;
    auto outcome = collab_apply_changes(r.local, changes, true);
    if (!outcome) return std::unexpected(outcome.error());
    replica_restore_id_space(r);
    const BatchOrigin origin = redo ? BatchOrigin::redo : BatchOrigin::undo;
    step->batch_id = r.next_batch;
    replica_queue_batch(r, step->id, std::move(changes), origin);

    // What post_edit changes on top goes out as a second batch under the same step id:
    // replica_rejoin confirms a step by its undo or redo batch and passes over follow-ups.
    std::vector<ChangeOp> follow;
    if (post_edit) {
        Document finished = replica_post_edit_copy(r, r.local);
        post_edit(finished, before.doc, outcome->changed);
        auto diff = collab_diff_doc(r.local, finished);
        if (!diff) return std::unexpected(diff.error());
        if (!diff->changes.empty()) {
            r.local = std::move(diff->store);
            replica_restore_id_space(r);
            follow = std::move(diff->changes);
        }
    }
    replica_queue_batch(r, step->id, std::move(follow), BatchOrigin::follow_up);
    to.push_back(std::move(*step));
    return replica_send_pending(r, post_edit);
}

}  // namespace zelto
