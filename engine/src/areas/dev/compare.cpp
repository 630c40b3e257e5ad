// The comparison of a ready-for-dev layer with its snapshot, by the shared layer walk over the
// layer's subtree in both states.
#include "zelto/engine/dev_compare.hpp"

#include "zelto/base/json.hpp"
#include "zelto/document/comment_pins.hpp"
#include "zelto/engine/tree_diff.hpp"

namespace zelto {

// Diffs a layer's subtree in its snapshot against the current document, after three early answers.
// A missing node gives an empty name, a layer that isn't ready for dev or hasn't changed gives
// `changed` false, and a change without a snapshot gives `changed` true with `snapshot` false.
// Otherwise the walk fills `summary` by reference, limited by the id sets of both subtrees, and
// the header fields are set afterwards.
CompareResult dev_compare_changes(const Document& doc, NodeId id, const EngineServices& services) {
    const Node* n = doc_node(doc, id);
    if (!n) return compare_result_of(id, "", false, false, {});
    const bool changed = n->dev_status == DevStatus::readyForDev && n->dev_changed;
    if (!changed) return compare_result_of(id, n->name, false, false, {});
    const std::optional<Document> snapshot = doc_with_dev_snapshot(doc, id);
    if (!snapshot) return compare_result_of(id, n->name, true, false, {});
    const std::vector<NodeId> current_ids = diff_subtree_id_set(doc, id);
    const std::vector<NodeId> snapshot_ids = diff_subtree_id_set(*snapshot, id);
    CompareResult summary;
    TreeDiff walk{*snapshot, doc, summary, services, &snapshot_ids, &current_ids};
    diff_walk_node(walk, id, 0);
    summary.id = id;
    summary.name = n->name;
    summary.changed = true;
    summary.snapshot = true;
    return summary;
}

Json json_ser_dev_compare(const CompareResult& r) { return json_ser_compare_result_e(r); }

}  // namespace zelto
