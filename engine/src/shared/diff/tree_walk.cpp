// The layer walk of a comparison: shared records are only descended, changed ones compared, new
// and gone layers reported once with the size of their subtree. Bounded by 2000 changes, 256
// levels and 40,000 layers per counted subtree.
#include <algorithm>

#include "zelto/engine/routines/layer_entries.hpp"
#include "zelto/engine/tree_diff.hpp"

namespace zelto {

namespace {

bool present(const std::vector<NodeId>* ids, const Document& doc, NodeId id) {
    if (ids) return std::binary_search(ids->begin(), ids->end(), id);
    return doc_node(doc, id) != nullptr;
}

std::uint64_t subtree_size(const Document& doc, NodeId id) {
    std::uint64_t count = 0;
    std::vector<NodeId> stack{id};
    while (!stack.empty() && count < kDiffSubtreeIds) {
        const Node* n = doc_node(doc, stack.back());
        stack.pop_back();
        if (!n) continue;
        ++count;
        stack.insert(stack.end(), n->children.begin(), n->children.end());
    }
    return count;
}

}  // namespace

void diff_push_change(CompareResult& summary, LayerChange change) {
    if (summary.changes.size() >= kCompareMaxChanges) {
        summary.truncated = true;
        return;
    }
    switch (change.change) {
        case ChangeKind::added: ++summary.added; break;
        case ChangeKind::removed: ++summary.removed; break;
        case ChangeKind::changed: ++summary.modified; break;
    }
    summary.changes.push_back(std::move(change));
}

void diff_report_subtree(CompareResult& summary, const Document& doc, NodeId layer, std::uint64_t depth,
                         ChangeKind kind) {
    const Node* n = doc_node(doc, layer);
    if (!n) return;
    diff_push_change(summary, {layer, n->name, std::string(layer_type_name(n->kind)), kind, depth,
                               subtree_size(doc, layer), {}});
}

std::vector<NodeId> diff_subtree_id_set(const Document& doc, NodeId layer) {
    std::vector<NodeId> out;
    std::vector<NodeId> stack{layer};
    while (!stack.empty() && out.size() < kDiffSubtreeIds) {
        const NodeId at = stack.back();
        stack.pop_back();
        const Node* n = doc_node(doc, at);
        if (!n) continue;
        out.push_back(at);
        stack.insert(stack.end(), n->children.rbegin(), n->children.rend());
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

namespace {

// `now` and `was` are the layer's records in the two documents; `parent_same` tells whether its
// parent's record is shared by both (true for a layer without parent).
void walk_node(TreeDiff& walk, NodeId layer, std::uint64_t depth, const Node* now, const Node* was, bool parent_same) {
    if (depth > kDiffMaxDepth || walk.summary.truncated || !now) return;
    // A shared record under a shared parent has neither changed nor moved among its siblings.
    if (now != was || !parent_same) {
        auto props = diff_node_properties(walk.before, walk.after, layer, walk.services, walk.siblings);
        if (!props.empty())
            diff_push_change(walk.summary, {layer, now->name, std::string(layer_type_name(now->kind)),
                                            ChangeKind::changed, depth, 1, std::move(props)});
    }
    const bool same = now == was;
    for (auto it = now->children.rbegin(); it != now->children.rend(); ++it) {
        if (walk.summary.truncated) return;
        const Node* child_was = doc_node(walk.before, *it);
        if (child_was && (!walk.before_ids || present(walk.before_ids, walk.before, *it)))
            walk_node(walk, *it, depth + 1, doc_node(walk.after, *it), child_was, same);
        else
            diff_report_subtree(walk.summary, walk.after, *it, depth + 1, ChangeKind::added);
    }
    // The same record holds the same children, all of them present in a whole document.
    if (!was || (same && !walk.after_ids)) return;
    for (NodeId c : was->children) {
        if (walk.summary.truncated) return;
        if (!present(walk.after_ids, walk.after, c))
            diff_report_subtree(walk.summary, walk.before, c, depth + 1, ChangeKind::removed);
    }
}

}  // namespace

void diff_walk_node(TreeDiff& walk, NodeId layer, std::uint64_t depth) {
    const Node* now = doc_node(walk.after, layer);
    if (!now) return;
    const bool parent_same = !now->parent || doc_node(walk.after, *now->parent) == doc_node(walk.before, *now->parent);
    walk_node(walk, layer, depth, now, doc_node(walk.before, layer), parent_same);
}

CompareResult diff_documents(const Document& before, const Document& after, const EngineServices& services) {
    CompareResult summary;
    summary.id = 0;
    summary.name = after.name;
    summary.snapshot = true;
    TreeDiff walk{before, after, summary, services};
    for (NodeId page : after.pages) {
        if (summary.truncated) break;
        if (doc_node(before, page))
            diff_walk_node(walk, page, 0);
        else
            diff_report_subtree(summary, after, page, 0, ChangeKind::added);
    }
    for (NodeId page : before.pages) {
        if (summary.truncated) break;
        if (!doc_node(after, page)) diff_report_subtree(summary, before, page, 0, ChangeKind::removed);
    }
    summary.changed = !summary.changes.empty();
    return summary;
}

}  // namespace zelto
