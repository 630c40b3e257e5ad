#include "zelto/document/variable_cycles.hpp"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "zelto/base/graph_components.hpp"

namespace zelto {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

struct Edge {
    std::size_t to;
    const std::string* mode;
};

// Each variable's aliases as store indexes; an id held twice means its first variable.
std::vector<std::vector<Edge>> alias_graph(const Variables& store) {
    std::unordered_map<std::string_view, std::size_t> at;
    at.reserve(store.variables.size());
    for (std::size_t i = 0; i < store.variables.size(); ++i) at.emplace(store.variables[i].id, i);
    std::vector<std::vector<Edge>> out(store.variables.size());
    for (std::size_t i = 0; i < store.variables.size(); ++i)
        for (const auto& [mode, value] : store.variables[i].values)
            if (const auto* a = std::get_if<VariableAlias>(&value))
                if (auto it = at.find(a->id); it != at.end()) out[i].push_back({it->second, &mode});
    return out;
}

enum class Mark : unsigned char { fresh, walking, done };

// Depth first from every vertex in turn, each edge in order, without recursing (chains may be long):
// `on_edge(from, edge, mark)` sees each edge with its target's mark before the target is entered,
// `on_done(v, parent)` each vertex once its edges are walked (the parent is none for a start).
template <class Graph, class Target, class OnEdge, class OnDone>
void walk_depth_first(const Graph& g, Target target, OnEdge on_edge, OnDone on_done) {
    std::vector<Mark> mark(g.size(), Mark::fresh);
    struct Frame {
        std::size_t v, next;
    };
    std::vector<Frame> walk;
    for (std::size_t s = 0; s < g.size(); ++s) {
        if (mark[s] != Mark::fresh) continue;
        mark[s] = Mark::walking;
        walk.push_back({s, 0});
        while (!walk.empty()) {
            Frame& f = walk.back();
            if (f.next == g[f.v].size()) {
                mark[f.v] = Mark::done;
                const std::size_t v = f.v;
                walk.pop_back();
                on_done(v, walk.empty() ? kNone : walk.back().v);
                continue;
            }
            const auto& e = g[f.v][f.next++];
            const std::size_t to = target(e);
            on_edge(f.v, e, mark[to]);
            if (mark[to] == Mark::fresh) {
                mark[to] = Mark::walking;
                walk.push_back({to, 0});
            }
        }
    }
}

// For each variable, the most variables on a path that starts at it, itself counted; an edge back
// into the path being walked (a loop) is passed over.
std::vector<std::size_t> longest_paths(const std::vector<std::vector<std::size_t>>& g) {
    std::vector<std::size_t> longest(g.size(), 1);
    walk_depth_first(
        g, [](std::size_t to) { return to; },
        [&](std::size_t from, std::size_t to, Mark m) {
            if (m == Mark::done) longest[from] = std::max(longest[from], longest[to] + 1);
        },
        [&](std::size_t v, std::size_t parent) {
            if (parent != kNone) longest[parent] = std::max(longest[parent], longest[v] + 1);
        });
    return longest;
}

}  // namespace

AliasChainLengths::AliasChainLengths(const Variables& store) {
    const auto g = alias_graph(store);
    std::vector<std::vector<std::size_t>> forward(g.size()), backward(g.size());
    for (std::size_t v = 0; v < g.size(); ++v)
        for (const Edge& e : g[v]) {
            forward[v].push_back(e.to);
            backward[e.to].push_back(v);
        }
    starting_ = longest_paths(forward);
    ending_ = longest_paths(backward);
}

std::vector<std::size_t> doc_alias_loop_through(const Variables& store,
                                                std::span<const std::pair<std::size_t, std::size_t>> links) {
    const auto g = alias_graph(store);
    const auto comp = graph_components(g, [](const Edge& e) { return e.to; });
    // The latest link on a loop is the one that closed it.
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        const auto [holder, target] = *it;
        if (holder >= g.size() || target >= g.size() || comp[holder] != comp[target]) continue;
        if (holder == target) return {holder};
        // The way back from the target to the holder, inside their component.
        std::unordered_map<std::size_t, std::size_t> came_from{{target, kNone}};
        std::vector<std::size_t> queue{target};
        for (std::size_t q = 0; q < queue.size() && !came_from.contains(holder); ++q)
            for (const Edge& e : g[queue[q]])
                if (comp[e.to] == comp[holder] && came_from.emplace(e.to, queue[q]).second) queue.push_back(e.to);
        std::vector<std::size_t> back;
        for (std::size_t v = came_from.at(holder); v != kNone; v = came_from.at(v)) back.push_back(v);
        std::vector<std::size_t> loop{holder};
        loop.insert(loop.end(), back.rbegin(), back.rend());
        return loop;
    }
    return {};
}

std::vector<AliasLink> doc_alias_loop_links(const Variables& store) {
    const auto g = alias_graph(store);
    std::vector<AliasLink> out;
    walk_depth_first(
        g, [](const Edge& e) { return e.to; },
        [&](std::size_t from, const Edge& e, Mark m) {
            if (m == Mark::walking) out.push_back({from, e.to, *e.mode});
        },
        [](std::size_t, std::size_t) {});
    return out;
}

VariableValue doc_variable_default_value(VariableType type) {
    switch (type) {
        case VariableType::color: return Color{0, 0, 0, 1};
        case VariableType::number: return 0.0;
        case VariableType::string: return std::string();
        case VariableType::boolean: return true;
    }
    return 0.0;
}

}  // namespace zelto
