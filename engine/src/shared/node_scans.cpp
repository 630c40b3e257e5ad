/*
 * Walks the document's node map in id order and stops at the first node that passes a test. The
 * shared loop is scan; the public functions supply a test that returns either a result or none,
 * and none means that the walk goes on. The searches keep no state between calls, so a caller
 * resumes by passing a higher `from`. The two library swap searches share their first conditions
 * and differ in how they look up the instance's component.
 */
#include "shared/node_scans.hpp"

#include <algorithm>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/routines/component_queries.hpp"
#include "shared/component_roots.hpp"

namespace zelto {
namespace {

// First record at or after `from` for which `f` gives a value.
template <class F>
auto scan(const Document& doc, NodeId from, F&& f) -> decltype(f(std::declval<const Node&>())) {
    // lower_bound means that `from` need not exist: with ids 3, 7 and 9, starting at 4 lands on 7.
    for (auto it = doc.nodes.lower_bound(from); it != doc.nodes.end(); ++it) {
        const auto& [id, rec] = *it;
        // A map entry can hold an empty record, which must be skipped because f takes a reference
        // to the node.
        if (!rec) continue;
        // This tests whether the optional holds something, not the value in it, so an id of 0
        // would still count as a match.
        if (auto r = f(*rec)) return r;
    }
    return std::nullopt;
}

// False when no page is given, so callers that skip nodes on the page then skip nothing.
bool on_page(const Document& doc, NodeId id, std::optional<NodeId> page) {
    return page && doc_page_of(doc, id) == page;
}

const InstanceKind* instance_of(const Node& n) { return n.as<InstanceKind>(); }

}  // namespace

std::optional<NodeId> doc_next_node_off_page(const Document& doc, NodeId from, std::optional<NodeId> page) {
    return scan(doc, from, [&](const Node& n) -> std::optional<NodeId> {
        if (on_page(doc, n.id, page)) return std::nullopt;
        return n.id;
    });
}

std::optional<NodeId> doc_next_node_with_annotation_category(const Document& doc, NodeId from,
                                                             std::string_view category) {
    return scan(doc, from, [&](const Node& n) -> std::optional<NodeId> {
        // The first matching annotation ends the search, so a node with several of them is
        // reported once per walk.
        for (const Annotation& a : n.annotations())
            if (a.category && *a.category == category) return n.id;
        return std::nullopt;
    });
}

std::optional<NodeId> var_next_node_using_mode(const Document& doc, NodeId from, std::string_view collection,
                                               std::string_view mode) {
    return scan(doc, from, [&](const Node& n) -> std::optional<NodeId> {
        auto it = n.var_modes().find(std::string(collection));
        if (it != n.var_modes().end() && it->second == mode) return n.id;
        return std::nullopt;
    });
}

std::optional<NodeId> var_next_node_with_mode_for(const Document& doc, NodeId from, std::string_view collection) {
    return scan(doc, from, [&](const Node& n) -> std::optional<NodeId> {
        if (n.var_modes().contains(std::string(collection))) return n.id;
        return std::nullopt;
    });
}

std::optional<NodeId> lib_next_listed_component(const Document& doc, NodeId from) {
    return scan(doc, from, [&](const Node& n) -> std::optional<NodeId> {
        if (!comp_is_own_root(doc, n.id)) return std::nullopt;
        if (doc_is_in_library_store(doc, n.id)) return std::nullopt;
        if (comp_is_inside_instance(doc, n.id)) return std::nullopt;
        return n.id;
    });
}

// The instance is found in doc, but its component id is looked up in library. An instance whose
// component has no root there is passed over, and the walk continues with the next node.
std::optional<UsedAsset> lib_swap_next_used_asset(const Document& doc, NodeId from, std::optional<NodeId> page,
                                                  const Document& library) {
    return scan(doc, from, [&](const Node& n) -> std::optional<UsedAsset> {
        const InstanceKind* inst = instance_of(n);
        if (!inst || on_page(doc, n.id, page) || comp_is_inside_instance(doc, n.id)) return std::nullopt;
        auto root = lib_asset_root(library, inst->component);
        if (!root) return std::nullopt;
        return UsedAsset{n.id, *root};
    });
}

// The replacement is returned as the map gives it, without checking that it exists in doc.
std::optional<std::pair<NodeId, NodeId>> lib_swap_next_instance(const Document& doc, NodeId from,
                                                                std::optional<NodeId> page,
                                                                const std::map<NodeId, NodeId>& replacements) {
    return scan(doc, from, [&](const Node& n) -> std::optional<std::pair<NodeId, NodeId>> {
        const InstanceKind* inst = instance_of(n);
        if (!inst || on_page(doc, n.id, page) || comp_is_inside_instance(doc, n.id)) return std::nullopt;
        auto it = replacements.find(inst->component);
        if (it == replacements.end()) return std::nullopt;
        return std::pair{n.id, it->second};
    });
}

std::optional<std::pair<NodeId, std::vector<Interaction>>> proto_next_instance_play_interactions(const Document& doc,
                                                                                                 NodeId from) {
    // The optional from instance_effective_interactions serves directly as the test, so that
    // function alone decides which nodes stop the walk.
    return scan(doc, from, [&](const Node& n) { return instance_effective_interactions(doc, n); });
}

}  // namespace zelto
