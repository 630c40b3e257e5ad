#include "areas/components/comp_reach.hpp"

#include <algorithm>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/components/comp_build.hpp"

namespace zelto {

const std::vector<NodeId>& CompReachMemo::shown_by(NodeId component) {
    auto [it, fresh] = shown_.try_emplace(component);
    if (fresh) {
        std::vector<NodeId>& out = it->second;
        for (NodeId id : doc_subtree_ids(doc_, component)) {
            const Node* n = doc_node(doc_, id);
            if (const InstanceKind* inst = n ? n->as<InstanceKind>() : nullptr) out.push_back(inst->component);
        }
        std::ranges::sort(out);
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
    return it->second;
}

bool CompReachMemo::reaches(NodeId component, NodeId target) {
    if (auto it = answers_.find({component, target}); it != answers_.end()) return it->second;
    bool found = false;
    // A walk marks what it has seen with its own number: no set to build for each question.
    ++walk_;
    seen_[component] = walk_;
    std::vector<NodeId> todo{component};
    while (!todo.empty()) {
        const NodeId c = todo.back();
        todo.pop_back();
        if (c == target) {
            found = true;
            break;
        }
        for (NodeId next : shown_by(c))
            if (std::uint64_t& mark = seen_[next]; mark != walk_) {
                mark = walk_;
                todo.push_back(next);
            }
    }
    answers_.emplace(std::pair{component, target}, found);
    return found;
}

std::optional<NodeId> CompReachMemo::cycle_with_ancestors(NodeId component, NodeId node) {
    std::optional<NodeId> c = chains_.enclosing_component(node);
    for (std::size_t steps = 0; c && steps < kWalkUpLimit; ++steps) {
        if (reaches(component, *c)) return c;
        const Node* n = doc_node(doc_, *c);
        if (!n || !n->parent) break;
        c = chains_.enclosing_component(*n->parent);
    }
    return std::nullopt;
}

bool comp_component_reaches(const Document& doc, NodeId component, NodeId target) {
    return CompReachMemo(doc).reaches(component, target);
}

std::optional<NodeId> comp_cycle_with_ancestors(const Document& doc, NodeId component, NodeId node) {
    return CompReachMemo(doc).cycle_with_ancestors(component, node);
}

}  // namespace zelto
