#pragma once
// Applying a batch of changes to a store document, strictly (stop at the first failure, then check
// every touched layer) or leniently (skip what fails). Every value is read under its label.
#include <cstdint>
#include <expected>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/codec/change_codec.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/collab_error.hpp"

namespace zelto {

struct ApplyOutcome {
    std::vector<NodeId> removed;  // each deleted layer before its descendants
    std::set<NodeId> changed;
    std::uint64_t skipped = 0;
};

// The record each Create of one batch reads to (its parent set, nothing else of the document in it):
// a batch applied again and again (a pending one, on each new server document) reads its values once.
using CreateRecords = std::map<NodeId, NodeRef>;

// Applies in place. A strict batch that fails leaves the changes before the failing one applied.
// With `records`, a Create found there is inserted as that record, and one read here is added.
[[nodiscard]] std::expected<ApplyOutcome, CollabError> collab_apply_changes(CollabDoc& store,
                                                                           const std::vector<ChangeOp>& batch,
                                                                           bool lenient,
                                                                           CreateRecords* records = nullptr);

// The rules a strict batch checks on every layer it touched (what it holds, its size, transform and
// opacity), refused with the same text: a file read whole some other way is held to them too.
[[nodiscard]] std::expected<void, CollabError> collab_check_layer(const Node& n);

struct CollabApplied {
    CollabDoc store;
    ApplyOutcome outcome;
};
// All or nothing: the batch applied to a copy, which is returned only when the whole batch applied.
[[nodiscard]] std::expected<CollabApplied, CollabError> collab_apply_to_copy(const CollabDoc& store,
                                                                            const std::vector<ChangeOp>& batch,
                                                                            bool lenient);

// How many of `siblings` other than `id` sort before (`key`, `id`): keys as bytes, then ids. The
// siblings are in that order already (the store keeps them so), with their keys in `store`.
[[nodiscard]] std::size_t collab_sibling_index(const CollabDoc& store, const std::vector<NodeId>& siblings, NodeId id,
                                               std::string_view key);

// Adds the id of every layer without a parent.
void collab_collect_page_ids(const NodeMap& nodes, std::set<NodeId>& pages);
// Drops each Set whose (layer, property) is in `shadowed`, keeping the rest in order.
void collab_drop_shadowed_sets(std::vector<ChangeOp>& changes, const std::set<std::pair<NodeId, NodeProp>>& shadowed);

}  // namespace zelto
