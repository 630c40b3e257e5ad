/*
 * Works out the changes that take a document to one side of a history step without overriding what
 * conflicts. Missing layers are made again and values set first, then layers absent on that side
 * are deleted, each stage tried on a working copy so the next sees its result. The combined list
 * is finally tested against the caller's document, which is never altered, and changes that fail
 * there are dropped one by one.
 */
#include <algorithm>

#include "zelto/base/json.hpp"
#include "zelto/collab/apply.hpp"
#include "zelto/collab/history.hpp"
#include "zelto/collab/values.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {

namespace {

// The layers to make again, parents first: depth by the parent links inside the set.
std::vector<ChangeOp> creates_by_depth(const std::map<NodeId, const ChangeCreate*>& remake) {
    std::vector<std::pair<std::size_t, NodeId>> order;
    order.reserve(remake.size());
    for (const auto& [id, create] : remake) {
        std::size_t depth = 0;
        const ChangeCreate* at = create;
        // The bound on `depth` ends the walk if the parent links form a loop.
        while (at->parent && depth <= remake.size()) {
            const auto it = remake.find(*at->parent);
            if (it == remake.end()) break;
            ++depth;
            at = it->second;
        }
        order.emplace_back(depth, id);
    }
    // Equal depths fall back to the id, so the same set gives the same order each time.
    std::sort(order.begin(), order.end());
    std::vector<ChangeOp> out;
    out.reserve(order.size());
    for (const auto& [depth, id] : order) out.emplace_back(*remake.at(id));
    return out;
}

bool passed_over(const HistoryStep& step, const EntryKey& key) {
    if (step.conflict_keys.contains(key)) return true;
    // A layer someone else moved: its old place under the old parent means nothing.
    const auto* n = std::get_if<NodeEntryKey>(&key);
    return n && n->prop == NodeProp::position && step.conflict_keys.contains(NodeEntryKey{n->id, NodeProp::parent});
}

}  // namespace

// Changes `store` and returns what was applied, in the order that worked. If A needs B and the
// list is A, B, the first pass applies B, the second A, and the result is B, A.
std::vector<ChangeOp> collab_apply_in_passes(CollabDoc& store, const std::vector<ChangeOp>& changes) {
    std::vector<ChangeOp> applied;
    std::vector<ChangeOp> todo = changes;
    while (!todo.empty()) {
        std::vector<ChangeOp> retry;
        for (ChangeOp& c : todo) {
            std::vector<ChangeOp> one;
            one.push_back(std::move(c));
            auto r = collab_apply_changes(store, one, true);
            // A call that succeeds but skipped its change counts as not applied.
            if (r && r->skipped == 0)
                applied.push_back(std::move(one.front()));
            else
                retry.push_back(std::move(one.front()));
        }
        // A pass without progress would repeat forever; the changes left are dropped.
        if (retry.size() == todo.size()) break;
        todo = std::move(retry);
    }
    return applied;
}

// `store` is replaced after success alone, so a failed change leaves it as it was.
bool collab_try_apply(CollabDoc& store, const ChangeOp& change) {
    auto r = collab_apply_to_copy(store, {change}, false);
    if (!r) return false;
    store = std::move(r->store);
    return true;
}

std::expected<std::vector<ChangeOp>, CollabError> history_step_side_changes(const HistoryStep& step, std::uint8_t side,
                                                                           const CollabDoc& store) {
    // Any `side` other than 0 is taken as 1, which keeps the slot index in range.
    const std::uint8_t t = side == 0 ? 0 : 1;
    const auto other = static_cast<std::uint8_t>(1 - t);
    CollabDoc work = store;

    std::map<NodeId, const ChangeCreate*> remake;
    for (const auto& [id, slots] : step.nodes)
        if (!slots[other] && slots[t] && !step.conflict_nodes.contains(id) && !work.doc.nodes.contains(id))
            remake.emplace(id, &*slots[t]);
    std::vector<ChangeOp> list = creates_by_depth(remake);

    for (const auto& [key, slots] : step.values) {
        if (passed_over(step, key)) continue;
        const std::optional<Json> cur = collab_value_at(work, key);
        // `work` has no Creates applied yet, so a layer about to be remade has no value here; its
        // Create already carries its state.
        if (!cur && std::holds_alternative<NodeEntryKey>(key)) continue;
        const std::optional<Json>& target = slots[t];
        if (collab_same_value(cur, target)) continue;
        if (auto c = collab_change_for_value(key, target)) list.push_back(std::move(*c));
    }
    // Values go in before the deletes are planned: a layer moved back out of a group is then no
    // longer in the subtree that goes.
    std::vector<ChangeOp> out = collab_apply_in_passes(work, list);

    std::set<NodeId> gone;
    for (const auto& [id, slots] : step.nodes)
        if (!slots[t] && slots[other] && !step.conflict_nodes.contains(id)) gone.insert(id);
    std::vector<NodeId> stack;
    // Starting from the topmost layers avoids deleting a child separately from its parent. With 5
    // and its child 6 both to go, one Delete of 5 is made; if another's layer 7 also sits in 5,
    // then 5 stays and 6 is deleted alone.
    for (NodeId id : gone) {
        const Node* n = doc_node(work.doc, id);
        if (n && (!n->parent || !gone.contains(*n->parent))) stack.push_back(id);
    }
    std::vector<ChangeOp> deletes;
    while (!stack.empty()) {
        const NodeId x = stack.back();
        stack.pop_back();
        const auto subtree = doc_subtree_ids(work.doc, x);
        if (std::ranges::all_of(subtree, [&](NodeId id) { return gone.contains(id); })) {
            deletes.emplace_back(ChangeDelete{x});
            continue;
        }
        // Someone else's layers live inside: take apart only what is wholly ours to delete.
        if (const Node* n = doc_node(work.doc, x))
            for (NodeId child : n->children)
                if (gone.contains(child)) stack.push_back(child);
    }
    for (ChangeOp& c : collab_apply_in_passes(work, deletes)) out.push_back(std::move(c));

    if (collab_apply_to_copy(store, out, false)) return out;
    // The list failed as a whole, so each change is tried in order on a fresh copy and those that
    // fit are kept.
    CollabDoc check = store;
    std::vector<ChangeOp> kept;
    for (ChangeOp& c : out)
        if (collab_try_apply(check, c)) kept.push_back(std::move(c));
    return kept;
}

}  // namespace zelto
