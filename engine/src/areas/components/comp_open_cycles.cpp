#include "areas/components/comp_open_cycles.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>

#include "areas/components/comp_groups.hpp"
#include "areas/components/comp_relink.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {

void comp_detach_instance(Document& doc, NodeId instance) {
    const std::vector<NodeId> nested = comp_detach_level(doc, instance, instance);
    Node* w = doc_node_mut_opt(doc, instance);
    if (!w) return;
    w->kind = FrameKind{};
    w->source.reset();
    if (!w->overrides().empty()) w->set_overrides({});
    if (w->prop_refs().contains("mainComponent")) w->prop_refs_mut().erase("mainComponent");
    if (std::ranges::any_of(w->bound(), [](const auto& kv) { return comp_is_property_binding(kv.first); }))
        std::erase_if(w->bound_mut(), [](const auto& kv) { return comp_is_property_binding(kv.first); });
    for (NodeId inner : nested) comp_relink_instance(doc, inner);
}

namespace {

// What a main component shows: the mains inside it (an edge without an instance) and the mains of
// the instances inside it, outside other instances.
struct Edge {
    NodeId to;
    NodeId instance;  // 0 for a main inside the main
};

struct MainGraph {
    std::vector<NodeId> mains;  // in tree order
    std::unordered_map<NodeId, std::vector<Edge>> edges;
};

MainGraph main_graph(const Document& doc) {
    MainGraph g;
    struct Item {
        NodeId id;
        NodeId inside;  // the nearest main above, or 0
    };
    std::vector<Item> todo;
    for (auto it = doc.pages.rbegin(); it != doc.pages.rend(); ++it) todo.push_back({*it, 0});
    while (!todo.empty()) {
        const Item item = todo.back();
        todo.pop_back();
        const Node* n = doc_node(doc, item.id);
        if (!n) continue;
        NodeId inside = item.inside;
        if (const InstanceKind* inst = n->as<InstanceKind>()) {
            if (inside) g.edges[inside].push_back({inst->component, item.id});
            continue;
        }
        if (n->is<ComponentKind>()) {
            if (inside) g.edges[inside].push_back({item.id, 0});
            g.mains.push_back(item.id);
            inside = item.id;
        }
        for (auto c = n->children.rbegin(); c != n->children.rend(); ++c) todo.push_back({*c, inside});
    }
    return g;
}

// One walk over the mains: the instances that close loops found by it. A loop closed by a main
// inside a main is cut at the last instance on the way round.
std::vector<NodeId> closing_instances(const MainGraph& g) {
    enum class Mark : unsigned char { walking, done };
    std::unordered_map<NodeId, Mark> mark;
    struct Frame {
        NodeId main;
        NodeId via;  // the instance that led here, 0 for none
        std::size_t next = 0;
    };
    static const std::vector<Edge> kNone;
    const auto edges_of = [&](NodeId m) -> const std::vector<Edge>& {
        auto it = g.edges.find(m);
        return it == g.edges.end() ? kNone : it->second;
    };
    std::vector<NodeId> out;
    std::vector<Frame> walk;
    for (NodeId start : g.mains) {
        if (mark.contains(start)) continue;
        mark[start] = Mark::walking;
        walk.push_back({start, 0});
        while (!walk.empty()) {
            Frame& f = walk.back();
            const std::vector<Edge>& list = edges_of(f.main);
            if (f.next == list.size()) {
                mark[f.main] = Mark::done;
                walk.pop_back();
                continue;
            }
            const Edge e = list[f.next++];
            auto m = mark.find(e.to);
            if (m == mark.end()) {
                mark[e.to] = Mark::walking;
                walk.push_back({e.to, e.instance});
            } else if (m->second == Mark::walking) {
                NodeId cut = e.instance;
                for (auto w = walk.rbegin(); !cut && w != walk.rend() && w->main != e.to; ++w) cut = w->via;
                if (cut && std::find(out.begin(), out.end(), cut) == out.end()) out.push_back(cut);
            }
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> comp_break_main_cycles(Document& doc) {
    std::vector<std::string> out;
    // Without a main or an instance there is no loop: the map keeps that count exact.
    if (doc_component_layers(doc.nodes) == 0) return out;
    // A pass cuts at least one instance of every loop it meets; what a cut left of another loop shows
    // on the next pass.
    for (;;) {
        const std::vector<NodeId> cut = closing_instances(main_graph(doc));
        if (cut.empty()) return out;
        for (NodeId id : cut) {
            const Node* n = doc_node(doc, id);
            if (!n || !n->is<InstanceKind>()) continue;
            const NodeId main = n->as<InstanceKind>()->component;
            const Node* m = doc_node(doc, main);
            out.push_back(fmt::format("instance {} ({}) showed its own main component {} ({}) and was detached", id,
                                      utf8_prefix(n->name, 80), main, utf8_prefix(m ? m->name : std::string(), 80)));
            comp_detach_instance(doc, id);
        }
    }
}

}  // namespace zelto
