// The document's steps from before the session, kept as documents until undo reaches them.
#include <algorithm>
#include <iterator>

#include "zelto/collab/diff.hpp"
#include "zelto/collab/replica.hpp"

namespace zelto {

void replica_keep_earlier(ClientReplica& r, std::vector<EarlierState> states) {
    if (states.empty()) return;
    EarlierSteps kept;
    kept.base = r.local;
    kept.first_id = r.next_step;
    // Their ids are taken now: steps made later in the session come after them.
    r.next_step += states.size();
    kept.states = std::move(states);
    r.earlier = std::move(kept);
    replica_trim_undo(r);
}

std::expected<void, CollabError> replica_make_earlier(ClientReplica& r) {
    if (!r.earlier) return {};
    EarlierSteps kept = std::move(*r.earlier);
    r.earlier.reset();
    // Each earlier state as the file is known now: its name is the one published under, which undo
    // never takes back.
    const Document& now = kept.base.doc;
    const auto as_published = [&](const Document& d) {
        Document copy = d;
        copy.name = now.name;
        copy.client = now.client;
        copy.next_id = now.next_id;
        return copy;
    };
    // The stores from the newest state back: each is the one before it with that step undone.
    const std::size_t n = kept.states.size();
    std::vector<CollabDoc> stores;
    stores.reserve(n + 1);
    stores.push_back(kept.base);
    for (auto it = kept.states.rbegin(); it != kept.states.rend(); ++it) {
        if (!it->before) return std::unexpected(CollabMessage{"a step from before the session has no document"});
        auto back = collab_diff_doc(stores.back(), as_published(*it->before));
        if (!back) return std::unexpected(back.error());
        stores.push_back(std::move(back->store));
    }
    // Oldest first, each the change from its store to the next one's.
    std::vector<HistoryStep> steps;
    for (std::size_t i = 0; i < n; ++i) {
        const CollabDoc& before = stores[n - i];
        const CollabDoc& after = stores[n - i - 1];
        auto forward = collab_diff_doc(before, after.doc);
        if (!forward) return std::unexpected(forward.error());
        if (forward->changes.empty()) continue;
        auto step = history_step_new(kept.first_id + i, kept.states[i].label, 0, before, forward->store, forward->changes);
        if (!step) return std::unexpected(step.error());
        step->confirmed = true;  // the server has the file with every one of them in it
        history_step_mark_conflicts(*step, kept.touched, {});
        steps.push_back(std::move(*step));
    }
    r.undo_steps.insert(r.undo_steps.begin(), std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end()));
    replica_trim_undo(r);
    return {};
}

void replica_trim_undo(ClientReplica& r) {
    std::size_t over = r.undo_steps.size() + (r.earlier ? r.earlier->states.size() : 0);
    if (over <= r.undo_limit) return;
    over -= r.undo_limit;
    if (r.earlier) {
        auto& states = r.earlier->states;
        const std::size_t gone = std::min(over, states.size());
        states.erase(states.begin(), states.begin() + static_cast<std::ptrdiff_t>(gone));
        r.earlier->first_id += gone;
        over -= gone;
        if (states.empty()) r.earlier.reset();
    }
    r.undo_steps.erase(r.undo_steps.begin(), r.undo_steps.begin() + static_cast<std::ptrdiff_t>(over));
}

}  // namespace zelto
