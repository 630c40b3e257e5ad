#pragma once
// Strongly connected components of a graph held as adjacency lists, found without recursion so a
// chain of any length fits the stack. `target(edge)` gives the index an edge leads to.
#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace zelto {

// Each vertex's component number; two vertices share one exactly when each reaches the other.
template <class Graph, class Target>
std::vector<std::size_t> graph_components(const Graph& g, Target target) {
    constexpr std::size_t kUnseen = std::numeric_limits<std::size_t>::max();
    const std::size_t n = g.size();
    std::vector<std::size_t> order(n, kUnseen), low(n, 0), comp(n, kUnseen), held;
    std::vector<bool> on_stack(n, false);
    struct Frame {
        std::size_t v, next;
    };
    std::vector<Frame> walk;
    std::size_t counter = 0, comps = 0;
    for (std::size_t s = 0; s < n; ++s) {
        if (order[s] != kUnseen) continue;
        walk.push_back({s, 0});
        order[s] = low[s] = counter++;
        held.push_back(s);
        on_stack[s] = true;
        while (!walk.empty()) {
            Frame& f = walk.back();
            if (f.next < g[f.v].size()) {
                const std::size_t w = target(g[f.v][f.next++]);
                if (order[w] == kUnseen) {
                    order[w] = low[w] = counter++;
                    held.push_back(w);
                    on_stack[w] = true;
                    walk.push_back({w, 0});
                } else if (on_stack[w]) {
                    low[f.v] = std::min(low[f.v], order[w]);
                }
                continue;
            }
            const std::size_t v = f.v;
            walk.pop_back();
            if (!walk.empty()) low[walk.back().v] = std::min(low[walk.back().v], low[v]);
            if (low[v] != order[v]) continue;
            std::size_t w;
            do {
                w = held.back();
                held.pop_back();
                on_stack[w] = false;
                comp[w] = comps;
            } while (w != v);
            ++comps;
        }
    }
    return comp;
}

}  // namespace zelto
