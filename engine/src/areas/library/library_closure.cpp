// Dependencies of components: nested mains, swap values and property defaults, by explicit stack.
#include "areas/library/library_closure.hpp"

#include <nlohmann/json.hpp>

#include "zelto/document/node_id.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/routines/component_queries.hpp"

namespace zelto {

namespace {

// Adds what one layer needs: an instance its main and the swap values it sets, a component the
// defaults and preferred values of its properties. Other layers add nothing.
void gather(const Document& doc, const Node& n, std::set<NodeId>& deps) {
    if (const InstanceKind* inst = n.as<InstanceKind>()) {
        deps.insert(inst->component);
        const Node* main = doc_node(doc, inst->component);
        const ComponentKind* comp = main ? main->as<ComponentKind>() : nullptr;
        if (!comp) return;
        for (const auto& [key, def] : comp->props) {
            // Only the main's definition tells that a value names a component; a plain number
            // under another kind of property must not be taken for a node id.
            if (!std::holds_alternative<PropInstanceSwap>(def)) continue;
            auto value = inst->props.find(key);
            // A value the instance doesn't set needs nothing here: the default is gathered from
            // the main's own layer.
            if (value == inst->props.end()) continue;
            if (auto id = lib_swap_value_id(value->second.json())) deps.insert(*id);
        }
        return;
    }
    if (const ComponentKind* comp = n.as<ComponentKind>()) {
        for (const auto& [key, def] : comp->props) {
            if (const auto* swap = std::get_if<PropInstanceSwap>(&def)) {
                deps.insert(swap->default_value);
                deps.insert(swap->preferred.begin(), swap->preferred.end());
            } else if (const auto* slot = std::get_if<PropSlot>(&def)) {
                deps.insert(slot->preferred.begin(), slot->preferred.end());
            }
        }
    }
}

// Ids that no longer resolve are skipped. Overlapping roots visit a layer twice, which does no
// harm as the callers collect into sets.
template <class Visit>
void each_layer(const Document& doc, const std::vector<NodeId>& roots, Visit visit) {
    for (NodeId root : roots)
        for (NodeId id : doc_subtree_ids(doc, root))
            if (const Node* n = doc_node(doc, id)) visit(*n);
}

}  // namespace

std::optional<NodeId> lib_swap_value_id(const nlohmann::json& v) {
    // Tested before the signed case, because is_number_integer is true for unsigned numbers too
    // and large ones wouldn't fit an int64.
    if (v.is_number_unsigned()) return v.get<NodeId>();
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        return i >= 0 ? std::optional<NodeId>(static_cast<NodeId>(i)) : std::nullopt;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The range is checked before the cast, which is undefined for a double that doesn't fit;
        // NaN fails the first test. 12.0 gives 12, while 12.5 casts to 12, compares unequal and
        // gives nothing.
        if (d >= 0 && d < 1.8e19 && d == static_cast<double>(static_cast<NodeId>(d))) return static_cast<NodeId>(d);
        return std::nullopt;
    }
    if (v.is_string())
        if (auto id = doc_parse_node_id(v.get_ref<const std::string&>())) return *id;
    return std::nullopt;
}

std::vector<NodeId> lib_component_closure(const Document& doc, const std::vector<NodeId>& roots) {
    // Reversed so that the first root given is popped first.
    std::vector<NodeId> stack(roots.rbegin(), roots.rend());
    std::set<NodeId> visited;
    std::vector<NodeId> out;
    while (!stack.empty()) {
        const NodeId root = stack.back();
        stack.pop_back();
        // A root may be on the stack more than once. If 1 needs 2 and 3, and 3 needs 2, the stack
        // goes 2, 3, then 2, 2: the result is 1, 3, 2 and the last 2 is skipped. This also ends
        // cycles. At the limit the rest is popped without being added, so the result is cut short
        // with no error.
        if (out.size() >= kLibClosureLimit || visited.contains(root)) continue;
        visited.insert(root);
        out.push_back(root);
        std::set<NodeId> deps;
        each_layer(doc, {root}, [&](const Node& n) { gather(doc, n, deps); });
        std::set<NodeId> pushed;
        for (NodeId dep : deps) {
            const std::optional<NodeId> r = lib_asset_root(doc, dep);
            // Several dependencies can share one asset root, which is then pushed once for this
            // step.
            if (!r || visited.contains(*r) || !pushed.insert(*r).second) continue;
            stack.push_back(*r);
        }
    }
    return out;
}

std::vector<NodeId> lib_component_closure(const Document& doc, const std::vector<NodeId>& roots, LibClosureMemo* memo) {
    if (!memo) return lib_component_closure(doc, roots);
    // The key is the exact list, so the same roots in another order are a separate entry.
    if (auto it = memo->find(roots); it != memo->end()) return it->second;
    std::vector<NodeId> out = lib_component_closure(doc, roots);
    if (memo->size() >= kLibClosureMemoEntries) memo->clear();
    memo->emplace(roots, out);
    return out;
}

std::set<std::string> lib_used_style_ids(const Document& doc, const std::vector<NodeId>& roots) {
    std::set<std::string> out;
    each_layer(doc, roots, [&](const Node& n) {
        const StyleRefs& s = n.styles();
        // Each of the five references is optional; unset ones are passed over.
        for (const auto* ref : {&s.fill, &s.stroke, &s.effect, &s.grid, &s.text})
            if (*ref) out.insert(**ref);
    });
    return out;
}

// Field names and chosen modes are left out: only the ids of the variables and collections are
// collected.
std::pair<std::set<std::string>, std::set<std::string>> lib_used_variable_refs(const Document& doc,
                                                                               const std::vector<NodeId>& roots) {
    std::pair<std::set<std::string>, std::set<std::string>> out;
    each_layer(doc, roots, [&](const Node& n) {
        for (const auto& [field, variable] : n.bound()) out.first.insert(variable);
        for (const auto& [collection, mode] : n.var_modes()) out.second.insert(collection);
    });
    return out;
}

}  // namespace zelto
