/*
 * Answers questions about the structure of components, sets and instances by reading the document;
 * nothing here writes to it. Ids whose node is gone give an empty result instead of an error, so
 * callers can pass stored ids of deleted components. The default variant of a set decides what a
 * set id resolves to, and the set's name serves both as the name of new instances and as the
 * preference when picking an instance at a point.
 */
#include "zelto/engine/components/comp_structure.hpp"

#include "zelto/engine/components/comp_defs.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <cmath>

#include "zelto/document/hit_test.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/routines/outline_fn.hpp"
#include "zelto/engine/unicode_space.hpp"

namespace zelto {
namespace {

bool is_instance(const Node* n) { return n != nullptr && n->is<InstanceKind>(); }

}  // namespace

// An instance on the chain locks the layer unless a slot frame encloses it, because the content of
// a slot belongs to the instance's user and not to the main.
bool comp_is_locked_instance_layer(const Document& doc, NodeId id) {
    const std::vector<NodeId> chain = comp_ancestor_chain_to_slot(doc, id);
    const bool in_instance = std::ranges::any_of(chain, [&](NodeId a) { return is_instance(doc_node(doc, a)); });
    return in_instance && !comp_enclosing_slot_frame(doc, id);
}

std::vector<std::pair<NodeId, std::string>> comp_list_slot_frames(const Document& doc, NodeId component) {
    std::vector<std::pair<NodeId, std::string>> out;
    const Node* c = doc_node(doc, component);
    if (!c) return out;
    std::vector<NodeId> stack(c->children.rbegin(), c->children.rend());
    std::size_t taken = 0;
    while (!stack.empty()) {
        // At kCompVisitLimit visits the walk ends and the frames found so far are returned, so in
        // a huge tree the list may be incomplete.
        if (taken + 1 > kCompVisitLimit) break;
        ++taken;
        const NodeId id = stack.back();
        stack.pop_back();
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        // The frame is tested before the walk decides whether to go deeper: a nested instance or a
        // filled slot can be listed itself, while slots inside it are left out, as they belong to
        // the inner instance or to the inserted content.
        if (auto slot = comp_slot_prop_of_frame(doc, id)) out.emplace_back(id, slot->first);
        if (n->is<InstanceKind>() || n->overrides().contains("slot")) continue;
        stack.insert(stack.end(), n->children.rbegin(), n->children.rend());
    }
    return out;
}

std::optional<NodeId> comp_set_default_variant(const Document& doc, NodeId set) {
    const Node* s = doc_node(doc, set);
    if (!s) return std::nullopt;
    const Node* best = nullptr;
    for (NodeId c : s->children) {
        const Node* n = doc_node(doc, c);
        if (!n || !n->is<ComponentKind>()) continue;
        if (!best) {
            best = n;
            continue;
        }
        const double x = n->transform.m[4], y = n->transform.m[5];
        const double bx = best->transform.m[4], by = best->transform.m[5];
        // The variant nearest the top left wins: smallest x + y, then smaller y. Of (0,100),
        // (40,0) and (20,20) the sums are 100, 40 and 40, and the tie goes to (40,0) for its
        // smaller y. Variants at the same place keep the first in child order.
        if (x + y < bx + by || (x + y == bx + by && (y < by || (y == by && x < bx)))) best = n;
    }
    if (!best) return std::nullopt;
    return best->id;
}

std::vector<VariantAxis> comp_variant_axes(const Document& doc, NodeId set) {
    std::vector<VariantAxis> out;
    const Node* s = doc_node(doc, set);
    if (!s) return out;
    // The values seen per axis, so a set of many variants is read in one pass, not by comparing
    // every value with every other.
    std::map<std::string, std::pair<std::size_t, std::set<std::string, std::less<>>>> seen;
    for (NodeId c : s->children) {
        const Node* n = doc_node(doc, c);
        if (!n) continue;
        comp_each_variant_pair(n->name, [&](std::string_view property, std::string_view value) {
            // Maps a property to its index in `out`, which stays valid while `out` grows, and to
            // the values seen. Axes and values keep the order of first appearance: the pairs
            // Size=S, State=On, Size=M, State=On give Size with S, M and State with On.
            auto [axis, fresh] = seen.try_emplace(std::string(property), out.size(), std::set<std::string, std::less<>>{});
            if (fresh) out.push_back({std::string(property), {}});
            if (axis->second.second.insert(std::string(value)).second)
                out[axis->second.first].values.emplace_back(value);
        });
    }
    return out;
}

std::optional<std::string> comp_set_name_of_variant(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n || !n->parent) return std::nullopt;
    const Node* p = doc_node(doc, *n->parent);
    if (!p || !p->is<ComponentSetKind>()) return std::nullopt;
    return p->name;
}

// An instance of a variant is named after the set. Relinking and override recording compare an
// instance's name with this result, so a changed rule here also changes which instances count as
// renamed.
std::string comp_default_instance_name(const Document& doc, NodeId component) {
    const Node* n = doc_node(doc, component);
    if (!n) return "Instance";
    if (auto set = comp_set_name_of_variant(doc, component)) return *set;
    return n->name;
}

std::optional<NodeId> comp_instance_at_point(const Document& doc, NodeId page, double x, double y,
                                             const std::optional<std::string>& set_name,
                                             std::optional<NodeId> excluded) {
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    const OutlineFn outline = tool_outline_fn(doc, {});
    const auto hit = doc_hit_test(doc, page, x, y, 0, &outline);
    if (!hit) return std::nullopt;
    std::vector<NodeId> walk{*hit};
    const std::vector<NodeId> up = doc_ancestor_ids(doc, *hit);
    walk.insert(walk.end(), up.begin(), up.end());
    std::vector<NodeId> candidates;
    for (NodeId a : walk) {
        if (!is_instance(doc_node(doc, a))) continue;
        if (excluded) {
            bool inside = false;
            // The walk starts at the candidate itself, so the excluded layer is dropped along with
            // the instances inside it.
            const Node* cur = doc_node(doc, a);
            for (std::size_t steps = 0; cur && steps <= kPageOfLimit; ++steps) {
                if (cur->id == *excluded) {
                    inside = true;
                    break;
                }
                if (!cur->parent) break;
                cur = doc_node(doc, *cur->parent);
            }
            if (inside) continue;
        }
        candidates.push_back(a);
    }
    if (candidates.empty()) return std::nullopt;
    // The set name is a preference, not a filter: if no candidate's main belongs to such a set,
    // the first candidate is still returned.
    if (set_name) {
        for (NodeId c : candidates) {
            const NodeId main = doc_node(doc, c)->as<InstanceKind>()->component;
            if (!doc_node(doc, main)) continue;
            if (auto set = comp_set_name_of_variant(doc, main); set && *set == *set_name) return c;
        }
    }
    return candidates.front();
}

// An instance does not resolve to its main; the caller gets nothing for it, as for any other
// layer.
std::optional<NodeId> comp_resolve_component(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::nullopt;
    if (n->is<ComponentKind>()) return id;
    if (n->is<ComponentSetKind>()) return comp_set_default_variant(doc, id);
    return std::nullopt;
}

}  // namespace zelto
