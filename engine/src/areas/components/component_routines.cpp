/*
 * Small read-only rules for variant names, instance membership and override groups. The name
 * helpers treat '=' as the divider within a pair and ',' as the one between pairs. Membership
 * rests on the ancestor chain that stops at slots, so it agrees with the other queries on what
 * belongs to an instance.
 */
#include "zelto/engine/routines/component_routines.hpp"

#include <algorithm>

#include "zelto/base/json.hpp"
#include "areas/components/comp_groups.hpp"
#include "zelto/engine/routines/component_queries.hpp"
#include "zelto/engine/unicode_space.hpp"

namespace zelto {

std::optional<std::pair<std::string, std::string>> comp_variant_pair_parse(std::string_view piece) {
    // Only the first '=' divides: "Size = L=XL" gives "Size" and "L=XL".
    auto eq = piece.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return std::pair{std::string(unicode_trim(piece.substr(0, eq))), std::string(unicode_trim(piece.substr(eq + 1)))};
}

std::optional<std::string> comp_variant_pair_text(std::string_view name, const VariantProps& props) {
    auto it = props.find(std::string(name));
    if (it == props.end()) return std::nullopt;
    return it->first + "=" + it->second;
}

std::optional<std::size_t> comp_find_equals(std::string_view text) {
    auto i = text.find('=');
    if (i == std::string_view::npos) return std::nullopt;
    return i;
}

bool comp_has_separator(std::string_view text) { return text.find_first_of("=,") != std::string_view::npos; }

bool comp_in_instance(NodeId id, NodeId leave_out, const Document& doc, std::optional<NodeId> instance) {
    if (id == leave_out) return false;
    const std::vector<NodeId> chain = comp_ancestor_chain_to_slot(doc, id);
    // Starting at 1 skips the node itself, so an instance isn't inside itself. The nearest
    // instance alone decides; an outer one gives false. Without `instance`, the question is
    // whether the node lies in none.
    for (std::size_t i = 1; i < chain.size(); ++i) {
        const Node* n = doc_node(doc, chain[i]);
        if (n && n->is<InstanceKind>()) return instance && *instance == chain[i];
    }
    return !instance;
}

bool comp_push_override(std::string_view group, NodeId layer, NodeId instance) {
    if (group == "size" || group == "slot" || group == "props" || group == "position" || group == "component")
        return false;
    // A renamed inner layer counts, but the instance's own name doesn't.
    if (group == "name") return layer != instance;
    return true;
}

std::vector<std::string> comp_overridden_groups(const std::vector<std::string>& groups,
                                                const std::vector<std::string>& leave_out, const Node& layer) {
    std::vector<std::string> out;
    // The result keeps the order of `groups`.
    for (const std::string& g : groups) {
        if (g == "position" || g == "size") continue;
        if (std::ranges::find(leave_out, g) != leave_out.end()) continue;
        if (layer.overrides().contains(g)) out.push_back(g);
    }
    return out;
}

std::optional<std::string> comp_bound_in_group(const std::vector<std::string>& keys, std::string_view group) {
    for (const std::string& key : keys)
        if (auto g = comp_binding_group(key); g && *g == group) return key;
    return std::nullopt;
}

std::optional<Json> comp_exposed_entry(NodeId id, const Document& doc) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::nullopt;
    Json o = Json::object();
    o["id"] = Json(static_cast<std::uint64_t>(id));
    o["name"] = n->name;
    return o;
}

}  // namespace zelto
