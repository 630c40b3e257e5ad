/*
 * Small steps for variable, component, plugin, code, layout, branch and inspect commands, each
 * taking its data as arguments and keeping no state. Most only read and return an answer;
 * comp_rename_variant_value and comp_add_override_keys change the collection passed in. Walks up
 * parent links are bounded by kWalkUpLimit, so a cycle in the parents cannot loop forever.
 */
#include "zelto/engine/routines/command_steps.hpp"

#include <algorithm>
#include <fmt/format.h>

#include "zelto/document/walk_limits.hpp"

namespace zelto {

namespace {

// Parent chains are walked at most this far: a broken map must not keep a step going.

}  // namespace

std::vector<std::string> var_scope_filter(VariableType type, std::span<const std::string> ids) {
    auto table = var_scope_table(type);
    std::vector<std::string> out;
    for (const auto& id : ids) {
        // ALL_SCOPES is accepted for each type and ALL_FILLS for colours, whatever the table
        // holds. Unknown ids are dropped silently; order and duplicates stay as given.
        bool keep = id == "ALL_SCOPES" || (type == VariableType::color && id == "ALL_FILLS") ||
                    std::any_of(table.begin(), table.end(), [&](const ScopeEntry& e) { return e.id == id; });
        if (keep) out.push_back(id);
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> var_collection_mode_ids(std::string_view collection_id,
                                                                         std::span<const std::string> names) {
    std::vector<std::pair<std::string, std::string>> out;
    // A collection always gets at least one mode. Ids count from 1: collection `c` with names
    // Light and Dark gives `c/mode1` and `c/mode2`.
    if (names.empty()) {
        out.emplace_back(fmt::format("{}/mode1", collection_id), "Mode 1");
        return out;
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        out.emplace_back(fmt::format("{}/mode{}", collection_id, i + 1), names[i]);
    return out;
}

bool var_name_taken(const Variables& vars, std::string_view variable_id, std::string_view collection_id,
                    std::string_view name) {
    for (const auto& v : vars.variables) {
        // The variable being named is skipped, so giving it the name it already has is no clash.
        // The same name in another collection is none either.
        if (v.id == variable_id) continue;
        if (v.collection == collection_id && v.name == name) return true;
    }
    return false;
}

std::string var_name_taken_message(std::string_view name) {
    return fmt::format("a variable named `{}` already exists in this collection", name);
}

// Replaces each exact match, not just the first, and leaves the order of the values alone.
void comp_rename_variant_value(std::vector<std::string>& values, std::string_view value, std::string_view new_value) {
    for (auto& v : values)
        if (v == value) v = std::string(new_value);
}

std::expected<const PropDef*, std::string> comp_property_lookup(const std::map<std::string, PropDef>& props,
                                                                std::string_view name) {
    auto it = props.find(std::string(name));
    if (it == props.end()) return std::unexpected(fmt::format("no property named `{}`", name));
    // The pointer leads into `props` and is valid only while that entry stays in the map.
    return &it->second;
}

bool comp_slot_taken(const Document& doc, std::span<const NodeId> component_layers, NodeId bound_layer,
                     std::string_view property) {
    for (NodeId id : component_layers) {
        // The layer about to be bound does not count, so binding it again to the same slot is
        // allowed.
        if (id == bound_layer) continue;
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        auto it = n->prop_refs().find("slot");
        if (it != n->prop_refs().end() && it->second == property) return true;
    }
    return false;
}

std::string comp_slot_taken_message(std::string_view property) {
    return fmt::format("another frame of the component is already the slot `{}`", property);
}

bool comp_is_nested_instance(const Document& doc, std::span<const NodeId> chain) {
    // The scan skips the first entry of `chain`, so an instance there does not count as nested by
    // itself; one further along does.
    for (std::size_t i = 1; i < chain.size(); ++i) {
        const Node* n = doc_node(doc, chain[i]);
        if (n && n->is<InstanceKind>()) return true;
    }
    return false;
}

// Without `excluded` the first candidate that is an instance wins. Otherwise the excluded layer
// and instances below it are passed over.
std::optional<NodeId> comp_first_instance_outside(const Document& doc, std::span<const NodeId> candidates,
                                                  std::optional<NodeId> excluded) {
    for (NodeId id : candidates) {
        const Node* n = doc_node(doc, id);
        if (!n || !n->is<InstanceKind>()) continue;
        if (!excluded) return id;
        if (id == *excluded) continue;
        bool inside = false;
        std::optional<NodeId> up = n->parent;
        // Climbs from the candidate towards the root looking for `excluded`. If the chain breaks
        // or the limit is reached first, the candidate counts as outside.
        for (std::size_t steps = 0; up && steps < kWalkUpLimit; ++steps) {
            if (*up == *excluded) {
                inside = true;
                break;
            }
            const Node* p = doc_node(doc, *up);
            if (!p) break;
            up = p->parent;
        }
        if (!inside) return id;
    }
    return std::nullopt;
}

// A binding key is turned into a property name before comparing: the list it belongs to if
// `list_of` knows one, else the key itself. An empty `list_of` means that keys are compared as
// they are.
bool comp_binding_targets_property(const Node& layer, std::string_view property, const BindingListOf& list_of) {
    for (const auto& [key, variable] : layer.bound()) {
        (void)variable;
        if (key.starts_with("componentProperties/")) continue;
        std::string name;
        if (auto list = list_of ? list_of(key) : std::nullopt) {
            // Layout grid bindings never match, even when `property` is `layoutGrids`.
            if (*list == "layoutGrids") continue;
            name = *list;
        } else {
            // `other` is skipped only as a bare key; a list of that name found through `list_of`
            // is still compared.
            if (key == "other") continue;
            name = key;
        }
        if (name == property) return true;
    }
    return false;
}

// Only adds: a key in `leave_out` that is already in the set stays there.
void comp_add_override_keys(std::set<std::string>& set, std::span<const std::string> keys,
                            std::span<const std::string> leave_out) {
    for (const auto& k : keys)
        if (std::find(leave_out.begin(), leave_out.end(), k) == leave_out.end()) set.insert(k);
}

std::optional<NodeId> plugin_widget_root(const Document& doc, NodeId layer) {
    std::optional<NodeId> id = layer;
    // The walk starts at the layer itself, so a widget frame is its own root. The nearest frame
    // carrying the widget data wins over those further up.
    for (std::size_t steps = 0; id && steps <= kWalkUpLimit; ++steps) {
        const Node* n = doc_node(doc, *id);
        if (!n) return std::nullopt;  // nothing above a missing layer can be found
        if (n->is<FrameKind>() && n->plugin_data().contains("zelto.widget")) return *id;
        id = n->parent;
    }
    return std::nullopt;
}

// Joins words with a capital at the start of each: `icon`, an empty word and `button` give
// `IconButton`. Only ASCII letters are raised, and the rest of each word is kept as written.
std::string code_type_name(std::span<const std::string> words) {
    std::string out;
    for (const auto& w : words) {
        if (w.empty()) continue;
        char first = w[0];
        if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
        out += first;
        out.append(w, 1);
    }
    return out;
}

std::string code_identifier(std::string_view identifier) {
    // Only the exact text `Self` is replaced; `self` passes through unchanged.
    return identifier == "Self" ? std::string("SelfValue") : std::string(identifier);
}

bool tool_any_parent_auto_layout(const Document& doc, std::span<const NodeId> ids) {
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n || !n->parent) continue;
        const Node* p = doc_node(doc, *n->parent);
        // Only the direct parent counts, and one match among the layers is enough. Missing layers
        // and those without a parent are skipped.
        if (p && p->layout()) return true;
    }
    return false;
}

std::optional<Json> branch_entry_value(std::span<const std::size_t> first_indexes,
                                       std::span<const std::size_t> second_indexes,
                                       const std::vector<ChangeOp>& first_changes,
                                       const std::vector<ChangeOp>& second_changes) {
    auto scan = [](std::span<const std::size_t> indexes, const std::vector<ChangeOp>& changes) -> std::optional<Json> {
        for (std::size_t i : indexes) {
            // Indexes past the end of the list and changes that are not a put are skipped, not
            // treated as errors.
            if (i >= changes.size()) continue;
            if (const auto* put = std::get_if<ChangePut>(&changes[i])) return put->value.json();
        }
        return std::nullopt;
    };
    // The second side is read only if no index of the first leads to a put, so the first side wins
    // when both have a value.
    if (auto v = scan(first_indexes, first_changes)) return v;
    return scan(second_indexes, second_changes);
}

std::pair<std::vector<InspectRow>, std::vector<InspectRow>> dev_split_weight_rows(std::span<const InspectRow> rows) {
    std::pair<std::vector<InspectRow>, std::vector<InspectRow>> out;
    // The ternary picks the target list: rows labelled exactly `Weight` go first in the pair, the
    // others second, each keeping its order.
    for (const auto& r : rows) (r.label == "Weight" ? out.first : out.second).push_back(r);
    return out;
}

}  // namespace zelto
