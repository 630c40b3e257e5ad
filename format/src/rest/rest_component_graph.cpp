// Strongly connected components of the component graph, found once without recursion, so the
// nesting test costs linear time however many instances are tested.
#include <algorithm>
#include <unordered_map>

#include "zelto/format/rest/rest_components.hpp"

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

    constexpr std::size_t kUnseen = SIZE_MAX;
    std::vector<std::size_t> order(ids.size(), kUnseen), low(ids.size(), 0), scc(ids.size(), kUnseen);
    std::vector<bool> on_stack(ids.size(), false);
    std::vector<std::size_t> stack;
    struct Frame {
        std::size_t v;
        std::size_t next;
    };
    std::vector<Frame> calls;
    std::size_t counter = 0, sccs = 0;
    for (std::size_t root = 0; root < ids.size(); ++root) {
        if (order[root] != kUnseen) continue;
        calls.push_back({root, 0});
        order[root] = low[root] = counter++;
        stack.push_back(root);
        on_stack[root] = true;
        while (!calls.empty()) {
            Frame& f = calls.back();
            if (f.next < edges[f.v].size()) {
                const std::size_t w = edges[f.v][f.next++];
                if (order[w] == kUnseen) {
                    order[w] = low[w] = counter++;
                    stack.push_back(w);
                    on_stack[w] = true;
                    calls.push_back({w, 0});
                } else if (on_stack[w]) {
                    low[f.v] = std::min(low[f.v], order[w]);
                }
                continue;
            }
            const std::size_t v = f.v;
            calls.pop_back();
            if (!calls.empty()) low[calls.back().v] = std::min(low[calls.back().v], low[v]);
            if (low[v] != order[v]) continue;
            for (;;) {
                const std::size_t w = stack.back();
                stack.pop_back();
                on_stack[w] = false;
                scc[w] = sccs;
                if (w == v) break;
            }
            ++sccs;
        }
    }
    std::vector<bool> out;
    out.reserve(pairs.size());
    for (const auto& [main, enclosing] : pairs) {
        auto a = index_of.find(main), b = index_of.find(enclosing);
        out.push_back(main == enclosing || (a != index_of.end() && b != index_of.end() && scc[a->second] == scc[b->second]));
    }
    return out;
}

}  // namespace zelto
