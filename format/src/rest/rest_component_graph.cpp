// Strongly connected components of the component graph, found once without recursion, so the
// nesting test costs linear time however many instances are tested.
#include <unordered_map>

#include "zelto/base/graph_components.hpp"
#include "rest/rest_components.hpp"

namespace zelto {

std::vector<bool> rest_nesting_fails(const RestComponentGraph& graph, const std::vector<std::pair<NodeId, NodeId>>& pairs) {
    std::unordered_map<NodeId, std::size_t> index_of;
    std::vector<NodeId> ids;
    auto index = [&](NodeId id) {
        auto [it, added] = index_of.try_emplace(id, ids.size());
        if (added) ids.push_back(id);
        return it->second;
    };
    for (const auto& [from, tos] : graph) {
        index(from);
        for (NodeId to : tos) index(to);
    }
    std::vector<std::vector<std::size_t>> edges(ids.size());
    for (const auto& [from, tos] : graph)
        for (NodeId to : tos) edges[index_of[from]].push_back(index_of[to]);

    const auto scc = graph_components(edges, [](std::size_t to) { return to; });
    std::vector<bool> out;
    out.reserve(pairs.size());
    for (const auto& [main, enclosing] : pairs) {
        auto a = index_of.find(main), b = index_of.find(enclosing);
        out.push_back(main == enclosing || (a != index_of.end() && b != index_of.end() && scc[a->second] == scc[b->second]));
    }
    return out;
}

}  // namespace zelto
