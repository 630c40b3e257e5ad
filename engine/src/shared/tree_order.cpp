#include "zelto/engine/tree_order.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "zelto/document/child_run.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {

namespace {

// Whether a walk up from `start` meets a given layer before the page.
template <class Given>
bool below_given(const Document& doc, std::optional<NodeId> start, const Given& is_given) {
    std::optional<NodeId> up = start;
    for (std::size_t steps = 0; up && steps < kWalkUpLimit; ++steps) {
        if (is_given(*up)) return true;
        const Node* p = doc_node(doc, *up);
        if (!p || doc_is_page(*p)) break;
        up = p->parent;
    }
    return false;
}

}  // namespace

std::vector<NodeId> cmd_ids_topmost(const Document& doc, const std::vector<NodeId>& ids) {
    // Membership by binary search in the ids sorted: a select-all hands them over sorted already,
    // and a hash set of every layer of a page costs an allocation each.
    std::vector<NodeId> sorted;
    if (!std::is_sorted(ids.begin(), ids.end())) {
        sorted = ids;
        std::sort(sorted.begin(), sorted.end());
    }
    const std::vector<NodeId>& given = sorted.empty() ? ids : sorted;
    const auto is_given = [&](NodeId id) { return std::binary_search(given.begin(), given.end(), id); };
    // Siblings in their parent's order (a select-all) share one walk, with no look-up per layer.
    if (const Node* first = ids.empty() ? nullptr : doc_node(doc, ids.front()); first && first->parent)
        if (const Node* parent = doc_node(doc, *first->parent); parent && doc_ids_are_child_run(*parent, ids))
            return below_given(doc, first->parent, is_given) ? std::vector<NodeId>{} : ids;
    std::vector<NodeId> out;
    out.reserve(ids.size());
    NodeFinder finder;
    // The walk's answer depends only on where it starts: siblings (every layer of a page after a
    // select-all) share their parent's answer.
    std::optional<NodeId> last_start;
    bool last_inside = false;
    for (NodeId id : ids) {
        // The ancestor walk of doc_ancestor_ids, without building the list: this runs once per
        // target and a select-all can hand over every layer of a page.
        const Node* n = doc_nodes_get(doc.nodes, id, finder);
        const std::optional<NodeId> start = n ? n->parent : std::nullopt;
        bool inside = false;
        if (start && start == last_start) {
            inside = last_inside;
        } else {
            inside = below_given(doc, start, is_given);
            last_start = start;
            last_inside = inside;
        }
        if (!inside) out.push_back(id);
    }
    return out;
}

std::vector<NodeId> cmd_ids_in_tree_order(const Document& doc, const std::vector<NodeId>& ids) {
    if (ids.empty()) return {};
    std::optional<NodeId> page;
    NodeId cur = ids.front();
    for (std::size_t steps = 0; steps < kPageOfLimit; ++steps) {
        const Node* n = doc_node(doc, cur);
        if (!n) break;
        if (!n->parent) {
            if (doc_is_page(*n)) page = cur;
            break;
        }
        cur = *n->parent;
    }
    if (!page) return ids;

    // Only the wanted ids need a number: number the page tree once, keep the ones asked for.
    std::unordered_map<NodeId, std::size_t> rank;
    rank.reserve(ids.size());
    for (NodeId id : ids) rank.emplace(id, std::numeric_limits<std::size_t>::max());
    std::size_t found = 0;
    const std::vector<NodeId> tree = doc_subtree_ids(doc, *page);
    for (std::size_t i = 0; i < tree.size() && found < rank.size(); ++i)
        if (auto it = rank.find(tree[i]); it != rank.end() && it->second == std::numeric_limits<std::size_t>::max()) {
            it->second = i;
            ++found;
        }
    std::vector<std::pair<std::size_t, NodeId>> keyed;
    keyed.reserve(ids.size());
    for (NodeId id : ids) keyed.emplace_back(rank.at(id), id);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<NodeId> out;
    out.reserve(keyed.size());
    for (const auto& [r, id] : keyed) out.push_back(id);
    return out;
}

}  // namespace zelto
