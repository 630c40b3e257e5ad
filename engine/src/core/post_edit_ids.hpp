#pragma once
// Id lists and record lookups the post-edit stages share.
#include <algorithm>
#include <iterator>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "zelto/document/tree_query.hpp"

namespace zelto::post_edit_ids {

// Ascending ids, each once.
using IdList = std::vector<NodeId>;

inline void merge_sorted(IdList& into, const std::vector<NodeId>& more) {
    if (more.empty()) return;
    if (into.empty()) {
        into = more;
        return;
    }
    IdList out;
    out.reserve(into.size() + more.size());
    std::set_union(into.begin(), into.end(), more.begin(), more.end(), std::back_inserter(out));
    into = std::move(out);
}

inline void sort_unique(std::vector<NodeId>& ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// The record under each of the ascending ids, null where absent: one walk down the map for all of
// them, entering each chunk on their paths once (ids that are many next to the map visit its
// leaves in order; few spread ones share the chunks near the root).
inline std::vector<const Node*> records_of(const NodeMap& nodes, const IdList& ids) {
    std::vector<const Node*> out(ids.size(), nullptr);
    nodes.find_sorted(ids, [&](std::size_t i, const NodeRef& record) { out[i] = record.get(); });
    return out;
}

inline IdList present_ids(const IdList& ids, const std::vector<const Node*>& records) {
    IdList out;
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (records[i]) out.push_back(ids[i]);
    return out;
}

// Same count as doc_ancestor_ids(doc, id).size(), without building the list.
inline std::size_t ancestor_count(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    std::size_t count = 0;
    while (n && n->parent && count < kWalkUpLimit) {
        ++count;
        n = doc_node(doc, *n->parent);
    }
    return count;
}

// Walks the ancestors of `n` as doc_ancestor_ids lists them, calling f(id, record or null) until
// f answers false. What it sees depends only on n's parent, so callers skip parents already walked.
template <class F>
void walk_up(const Document& doc, const Node* n, F&& f) {
    std::size_t count = 0;
    while (n && n->parent && count < kWalkUpLimit) {
        const NodeId a = *n->parent;
        ++count;
        const Node* an = doc_node(doc, a);
        if (!f(a, an)) return;
        n = an;
    }
}

// Parents already walked: siblings come in runs, so the last one is checked before the set.
class WalkedParents {
    std::optional<NodeId> last_;
    std::unordered_set<NodeId> seen_;

public:
    // Whether the parent is new (and now recorded).
    bool first_time(NodeId parent) {
        if (last_ == parent) return false;
        last_ = parent;
        return seen_.insert(parent).second;
    }
    // Whether the parent was recorded, without recording it.
    bool seen(NodeId parent) const { return last_ == parent || seen_.contains(parent); }
};

// Each id once, those deepest in the tree first (ties in ascending id order).
inline std::vector<NodeId> deepest_first(const Document& doc, std::vector<NodeId> ids) {
    sort_unique(ids);
    std::vector<std::pair<std::size_t, NodeId>> keyed;
    keyed.reserve(ids.size());
    for (NodeId id : ids) keyed.emplace_back(ancestor_count(doc, id), id);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<NodeId> out;
    out.reserve(keyed.size());
    for (const auto& [depth, id] : keyed) out.push_back(id);
    return out;
}

}  // namespace zelto::post_edit_ids
