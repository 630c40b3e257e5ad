/*
 * Replays one side's changes from a three-way diff onto the other side's document. A full merge
 * first requires an answer for every conflict, then builds one batch from restored layers and the
 * changes that weren't outvoted, and applies it to a copy of the target. A second path applies
 * just a chosen set of changes and returns the document without reporting failures. Change indices
 * refer to the chosen side's list in the diff, so that list must not be reordered in between.
 */
#include "zelto/collab/merge.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "zelto/collab/apply.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {

namespace {

const std::vector<ChangeOp>& changes_of(const ThreeWayDiff& diff, MergeSide side) {
    return side == MergeSide::branch ? diff.branch_changes : diff.main_changes;
}
const std::vector<std::size_t>& indices_of(const MergeConflict& c, MergeSide side) {
    return side == MergeSide::branch ? c.branch_indices : c.main_indices;
}
// The keys of the state that receives `side`'s changes.
const PositionMap& receiving_positions(const ThreeWayDiff& diff, MergeSide side) {
    return side == MergeSide::main ? diff.branch_positions : diff.main_positions;
}

bool is_image_remove(const ChangeOp& c) {
    const auto* r = std::get_if<ChangeRemove>(&c);
    return r && std::holds_alternative<EntryImage>(r->entry);
}

}  // namespace

std::vector<MergeConflict> collab_unresolved_conflicts(const std::vector<MergeConflict>& conflicts,
                                                       const ResolutionOf& resolution_of) {
    std::vector<MergeConflict> out;
    for (const MergeConflict& c : conflicts)
        if (!resolution_of(c)) out.push_back(c);
    return out;
}

// Keeps the order of the given positions and repeats a change listed twice. Positions past the end
// are dropped without an error.
std::vector<ChangeOp> collab_pick_changes(const ThreeWayDiff& diff, MergeSide side,
                                          const std::vector<std::size_t>& positions) {
    const std::vector<ChangeOp>& all = changes_of(diff, side);
    std::vector<ChangeOp> out;
    for (std::size_t p : positions)
        if (p < all.size()) out.push_back(all[p]);
    return out;
}

// The target should be the state of the side not being applied, because its position keys are
// taken from that side of the diff. The target itself is left alone; the result comes from a copy.
std::expected<MergeResult, CollabError> collab_apply_merge(const ThreeWayDiff& diff, const Document& target,
                                                          MergeSide applied, const ResolutionOf& resolution_of) {
    if (auto open = collab_unresolved_conflicts(diff.conflicts, resolution_of); !open.empty()) {
        std::vector<std::string> keys;
        for (const MergeConflict& c : open) keys.push_back(collab_conflict_key_text(c.key));
        return std::unexpected(CollabMessage{fmt::format("unresolved conflicts: {}", fmt::join(keys, ", "))});
    }
    std::set<std::size_t> skip;
    std::vector<ChangeOp> batch;
    for (const MergeConflict& c : diff.conflicts) {
        // The dereference relies on the check above having found an answer for each conflict, so
        // resolution_of must answer the same way when asked again.
        const MergeSide chosen = *resolution_of(c);
        if (chosen != applied) {
            // One lost conflict is enough to leave a change out, even if another conflict that
            // lists it was won.
            skip.insert(indices_of(c, applied).begin(), indices_of(c, applied).end());
            continue;
        }
        const auto* layer = std::get_if<LayerConflictKey>(&c.key);
        // If the applied side did the deleting, its own change list already carries the deletion
        // and nothing needs restoring.
        if (!layer || !c.deleted_by || *c.deleted_by == applied) continue;
        // The replayed side wins over the target's deletion: the layer comes back as the base had it.
        for (NodeId id : doc_subtree_ids(diff.base.doc, layer->id)) {
            const Node* node = doc_node(diff.base.doc, id);
            // Layers the target still has are left as they are; creating them again would
            // duplicate their ids.
            if (!node || doc_node(target, id)) continue;
            const std::string* key = diff.base.positions.find(id);
            batch.push_back(collab_create_op(*node, key ? *key : std::string()));
        }
    }
    // These follow the restored layers in the batch, so a change to such a layer finds it there.
    // Image removals are left out even when no conflict names them.
    const std::vector<ChangeOp>& changes = changes_of(diff, applied);
    for (std::size_t i = 0; i < changes.size(); ++i)
        if (!skip.contains(i) && !is_image_remove(changes[i])) batch.push_back(changes[i]);

    CollabDoc store{target, receiving_positions(diff, applied)};
    auto outcome = collab_apply_changes(store, batch, false);
    if (!outcome) return std::unexpected(outcome.error());
    return MergeResult{std::move(store.doc), std::move(outcome->changed)};
}

Document collab_apply_side_changes(const ThreeWayDiff& diff, const Document& other, MergeSide side,
                                   const std::vector<std::size_t>& positions) {
    CollabDoc store{other, receiving_positions(diff, side)};
    (void)collab_apply_changes(store, collab_pick_changes(diff, side, positions), true);
    return std::move(store.doc);
}

}  // namespace zelto
