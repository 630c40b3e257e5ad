#pragma once
// What changed in a ready-for-dev frame or section since it was marked: the layer's subtree against
// the developer snapshot stored with the mark, as a bounded list of added, removed and changed layers.
#include <cstdint>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/codec/compare_codec.hpp"
#include "zelto/doc/document.hpp"

namespace zelto {

inline constexpr std::size_t kCompareSubtreeIds = 40'000;
inline constexpr std::uint64_t kCompareMaxDepth = 256;

// The first 40,000 ids of the subtree in depth-first pre-order (the node first, children in stored
// order), sorted.
std::vector<NodeId> doc_subtree_id_set(const Document& doc, NodeId id);
// The property changes of one layer between the snapshot and the current document: its Layer facts
// (name, type, parent, order, visibility, clip content) and every inspector row that reads differently.
std::vector<PropertyChange> doc_node_property_changes(const Document& before, const Document& after, NodeId id);

struct TreeDiffContext {
    const Document& snapshot;
    const Document& current;
    const std::vector<NodeId>& current_ids;   // sorted
    const std::vector<NodeId>& snapshot_ids;  // sorted
    // Takes a change; answers false once it is full, which ends the walk.
    bool (*record)(void* sink, LayerChange change);
    void* sink;
};
// Walks both trees from `id` at `depth` with an explicit stack, at most 256 levels deep: for each
// layer its own change, then its current children from last to first (new ones as added), then the
// snapshot's children that are gone, as removed.
void doc_tree_diff(const TreeDiffContext& ctx, NodeId id, std::uint64_t depth);

// The comparison of the layer with its snapshot; nothing is compared unless the layer is ready for
// dev and flagged as changed and a snapshot rooted at it exists. At most 2000 changes.
CompareResult dev_compare_changes(const Document& doc, NodeId id);
Json json_ser_dev_compare(const CompareResult& r);

}  // namespace zelto
