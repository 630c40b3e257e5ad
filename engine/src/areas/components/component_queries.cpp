/*
 * Answers where a node stands among instances, components and slots, and which interactions an
 * instance effectively has; nothing here changes the document. The upward walks differ in where
 * they end: the ancestor chain stops below a slot, so slot content doesn't count as part of the
 * instance around it, while the walks for components pass through slots. Those follow parent links
 * themselves and rely on a step limit to end.
 */
#include "zelto/engine/routines/component_queries.hpp"

#include <algorithm>

#include "zelto/document/tree_query.hpp"
#include "shared/command_checks.hpp"

namespace zelto {
namespace {

template <class K>
bool is_kind(const Node* n) {
    return n != nullptr && n->is<K>();
}

}  // namespace

std::vector<NodeId> comp_ancestor_chain_to_slot(const Document& doc, NodeId id) {
    // The node starts the chain even when the document lacks it; it is never tested itself.
    std::vector<NodeId> chain{id};
    for (NodeId a : doc_ancestor_ids(doc, id)) {
        const Node* p = doc_node(doc, a);
        // The slot is left out with all above it: for 5 in 4 in slot 3, the chain is 5, 4.
        if (p && p->overrides().contains("slot")) break;
        chain.push_back(a);
    }
    return chain;
}

std::optional<NodeId> comp_enclosing_instance(const Document& doc, NodeId id) {
    // The chain starts with the node, so an instance is its own answer.
    for (NodeId a : comp_ancestor_chain_to_slot(doc, id))
        if (is_kind<InstanceKind>(doc_node(doc, a))) return a;
    return std::nullopt;
}

std::optional<NodeId> comp_enclosing_component(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    for (std::size_t steps = 0; n && steps < kWalkUpLimit; ++steps) {
        // The node itself counts, and the nearest component wins.
        if (is_kind<ComponentKind>(n)) return n->id;
        if (!n->parent) break;
        n = doc_node(doc, *n->parent);
    }
    return std::nullopt;
}

std::optional<NodeId> lib_asset_root(const Document& doc, NodeId id) {
    std::optional<NodeId> outermost;
    const Node* n = doc_node(doc, id);
    for (std::size_t steps = 0; n && steps < kWalkUpLimit; ++steps) {
        // Each hit overwrites the last, so a variant gives its set.
        if (is_kind<ComponentKind>(n) || is_kind<ComponentSetKind>(n)) outermost = n->id;
        if (!n->parent) break;
        n = doc_node(doc, *n->parent);
    }
    return outermost;
}

std::optional<std::pair<NodeId, std::vector<Interaction>>> instance_effective_interactions(const Document& doc,
                                                                                           const Node& node) {
    const InstanceKind* inst = node.as<InstanceKind>();
    if (!inst) return std::nullopt;
    const Node* main = doc_node(doc, inst->component);
    if (!main) return std::nullopt;
    std::vector<const Node*> family;
    const Node* parent = main->parent ? doc_node(doc, *main->parent) : nullptr;
    // Interactions equal to one on any sibling variant also count as inherited, not as the
    // instance's own.
    if (is_kind<ComponentSetKind>(parent)) {
        for (NodeId c : parent->children)
            if (const Node* v = doc_node(doc, c)) family.push_back(v);
    } else {
        family.push_back(main);
    }
    auto inherited = [&](const Interaction& i) {
        return std::ranges::any_of(family, [&](const Node* f) {
            return std::ranges::find(f->interactions(), i) != f->interactions().end();
        });
    };
    std::vector<Interaction> out;
    for (const Interaction& i : node.interactions())
        if (!inherited(i)) out.push_back(i);
    // Fixed before the main's interactions are appended; otherwise two of them with one trigger
    // would shut each other out.
    const std::size_t own = out.size();
    const auto replaced = [&](const Trigger& t) {
        return std::any_of(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(own),
                           [&](const Interaction& a) { return a.trigger == t; });
    };
    for (const Interaction& i : main->interactions()) {
        if (replaced(i.trigger)) continue;
        Interaction copy = i;
        copy.actions = engine_actions_clone(i.actions);
        out.push_back(std::move(copy));
    }
    // An empty result also means that the list is already right.
    if (out == node.interactions()) return std::nullopt;
    return std::pair{node.id, std::move(out)};
}

}  // namespace zelto
