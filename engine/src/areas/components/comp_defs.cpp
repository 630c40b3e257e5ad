// Component property definitions and variant names.
#include "zelto/engine/components/comp_defs.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "areas/components/comp_groups.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/unicode_space.hpp"

namespace zelto {

namespace {

// The property name follows the slash directly, so a binding can't be renamed in place: its whole
// key has to be rebuilt, as comp_rename_prop_refs does.
constexpr std::string_view kPropertyBinding = "componentProperties/";

std::string compact(const Json& v) { return v.dump(); }

}  // namespace

// Cuts the name at commas and each piece at its first '='. "Size=Large, State, A=b=c" calls f with
// (Size, Large) and (A, b=c); "State" is skipped because it has no '='. An empty property or value
// is still passed on, as in "=x". The views given to f are not copies, so a callback that keeps
// them must copy them.
void comp_each_variant_pair(std::string_view name,
                            const std::function<void(std::string_view, std::string_view)>& f) {
    // With <= an empty name still makes one pass over an empty piece, which is skipped. The last
    // piece sets start to size + 1, and that ends the loop.
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t comma = name.find(',', start);
        if (comma == std::string_view::npos) comma = name.size();
        const std::string_view piece = name.substr(start, comma - start);
        start = comma + 1;
        const std::size_t eq = piece.find('=');
        if (eq == std::string_view::npos) continue;
        f(unicode_trim(piece.substr(0, eq)), unicode_trim(piece.substr(eq + 1)));
    }
}

// A property named twice keeps its last value: "A=1, A=2" gives A=2.
VariantProps comp_variant_pairs(std::string_view name) {
    VariantProps out;
    comp_each_variant_pair(name, [&](std::string_view property, std::string_view value) {
        out.insert_or_assign(std::string(property), std::string(value));
    });
    return out;
}

// Inverse of comp_variant_pairs, provided that no property or value holds a comma or outer spaces
// and no property holds '='. With the pairs Size=L and State=On and the order [State], the result
// is "State=On, Size=L".
std::string comp_variant_name_from_pairs(const VariantProps& pairs, const std::vector<std::string>& order) {
    std::string out;
    auto add = [&](const std::string& property, const std::string& value) {
        if (!out.empty()) out += ", ";
        out += property;
        out += '=';
        out += value;
    };
    // Names in the order that have no pair are passed over, so an order list may be longer than
    // the pairs.
    for (const std::string& property : order)
        if (auto it = pairs.find(property); it != pairs.end()) add(property, it->second);
    // The pairs that the order leaves out follow in the map's own order, so no property is lost
    // from the name.
    for (const auto& [property, value] : pairs)
        if (std::ranges::find(order, property) == order.end()) add(property, value);
    return out;
}

// Only quotes and backslashes are escaped; other characters go through as they are. An empty list
// gives "[]".
std::string comp_quoted_list(const std::vector<std::string>& values) {
    std::string out = "[";
    for (const std::string& v : values) {
        // The opening bracket already counts as one character, so a separator is due once the size
        // exceeds 1.
        if (out.size() > 1) out += ", ";
        out += '"';
        for (char c : v) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    out += ']';
    return out;
}

// Commas and '=' are refused because comp_each_variant_pair splits on them, and such a name would
// not survive the trip through a variant name. The limit counts characters, not bytes. The trimmed
// copy is returned, so callers should store the result and not their input.
std::expected<std::string, CmdError> comp_check_property_name(std::string_view cmd, std::string_view name) {
    const std::string_view t = unicode_trim(name);
    if (t.empty() || t.find_first_of(",=") != std::string_view::npos || utf8_count(t) > kCompPropNameMax)
        return std::unexpected(cmd_error(cmd, "property names must be non-empty, without ',' or '='"));
    return std::string(t);
}

// A missing argument gives an empty list and no error. The first bad entry fails the whole call,
// so a result holds valid components and sets without duplicates, in the order given.
std::expected<std::vector<NodeId>, CmdError> comp_parse_preferred(std::string_view cmd, const Document& doc,
                                                                  const Json& args) {
    std::vector<NodeId> out;
    const Json* list = cmd_arg_value_opt(args, "preferred");
    if (!list) return out;
    if (!list->is_array()) return std::unexpected(cmd_error(cmd, "`preferred`: an array of component ids"));
    // The limit applies to the entries read, before duplicates are dropped. Entries beyond it are
    // neither checked nor kept.
    const std::size_t n = std::min(list->size(), kCompPreferredMax);
    for (std::size_t i = 0; i < n; ++i) {
        const Json& entry = (*list)[i];
        const auto id = cmd_json_node_id(entry);
        const Node* node = id ? doc_node(doc, *id) : nullptr;
        // One test covers three cases: an entry that is no id, an id without a node, and a node of
        // another kind.
        if (!node || !(node->is<ComponentKind>() || node->is<ComponentSetKind>()))
            return std::unexpected(cmd_error_owned(
                cmd, fmt::format("`preferred`: {} is not a component or component set", compact(entry))));
        if (std::ranges::find(out, *id) == out.end()) out.push_back(*id);
    }
    return out;
}

// Brings a command's value into the form stored for the property's kind, or names the property in
// the error. The kinds are tried one by one, and whatever is left at the end is a slot, which
// takes no value here.
std::expected<Json, CmdError> comp_parse_prop_value(std::string_view cmd, const Document& doc, std::string_view name,
                                                    const PropDef& def, const Json& value) {
    if (std::holds_alternative<PropBoolean>(def)) {
        if (value.is_boolean()) return value;
        if (value.is_string() && (value == "true" || value == "false")) return Json(value == "true");
        return std::unexpected(cmd_error_owned(cmd, fmt::format("`{}` is a boolean property", name)));
    }
    if (std::holds_alternative<PropText>(def)) {
        if (value.is_string()) return value;
        // A number becomes its JSON text, so 12 is stored as the string "12".
        if (value.is_number()) return Json(compact(value));
        return std::unexpected(cmd_error_owned(cmd, fmt::format("`{}` is a text property", name)));
    }
    if (std::holds_alternative<PropInstanceSwap>(def)) {
        const auto id = cmd_json_node_id(value);
        const auto main = id ? comp_resolve_component(doc, *id) : std::nullopt;
        if (!main) return std::unexpected(cmd_error_owned(cmd, fmt::format("`{}` takes a component id", name)));
        // The id stored is the one comp_resolve_component answered, which need not be the id the
        // caller passed.
        return Json(static_cast<std::uint64_t>(*main));
    }
    if (const auto* v = std::get_if<PropVariant>(&def)) {
        // A value that is not a string is compared by its JSON text, so true matches an option
        // spelled "true". The match is exact, with no trimming or case folding.
        const std::string text = value.is_string() ? value.get<std::string>() : compact(value);
        if (std::ranges::find(v->options, text) == v->options.end())
            return std::unexpected(
                cmd_error_owned(cmd, fmt::format("`{}` must be one of {}", name, comp_quoted_list(v->options))));
        return Json(text);
    }
    return std::unexpected(cmd_error_owned(
        cmd, fmt::format("`{}` is a slot: fill it with instance.slotInsert or by adding layers to it", name)));
}

// Uses the same JSON forms as comp_parse_prop_value, with component ids as unsigned integers. A
// slot has no default and gives null.
Json comp_prop_default_json(const PropDef& def) {
    if (const auto* b = std::get_if<PropBoolean>(&def)) return Json(b->default_value);
    if (const auto* t = std::get_if<PropText>(&def)) return Json(t->default_value);
    if (const auto* s = std::get_if<PropInstanceSwap>(&def)) return Json(static_cast<std::uint64_t>(s->default_value));
    if (const auto* v = std::get_if<PropVariant>(&def)) return Json(v->default_value);
    return Json();
}

// Scans the whole document for the instances. A caller that already has them, for example from
// comp_instances_by_main, can use the other overload and spare that scan.
CmdStatus comp_rename_prop_refs(Document& doc, NodeId component, std::string_view old_name,
                                std::optional<std::string_view> new_name) {
    return comp_rename_prop_refs(doc, component, old_name, new_name, comp_instances_of(doc, component));
}

// Without a new name the property is removed: references, instance values and bindings under the
// old name are erased. Instances absent from the list keep their old keys, so it has to be
// complete.
CmdStatus comp_rename_prop_refs(Document& doc, NodeId component, std::string_view old_name,
                                std::optional<std::string_view> new_name, const std::vector<NodeId>& instances) {
    for (NodeId id : doc_subtree_ids(doc, component)) {
        const Node* n = doc_node(doc, id);
        // Looks through the read-only view first, so that only layers holding a reference are
        // opened for writing.
        if (!n || std::ranges::none_of(n->prop_refs(), [&](const auto& kv) { return kv.second == old_name; }))
            continue;
        Node* w = doc_node_mut_opt(doc, id);
        TextMap& refs = w->prop_refs_mut();
        if (new_name) {
            for (auto& [field, prop] : refs)
                if (prop == old_name) prop = std::string(*new_name);
        } else {
            std::erase_if(refs, [&](const auto& kv) { return kv.second == old_name; });
        }
    }
    const std::string old_key = std::string(kPropertyBinding) + std::string(old_name);
    for (NodeId id : instances) {
        auto w = doc_node_mut(doc, id);
        if (!w) return std::unexpected(CmdError::no_such_node(id));
        Node& inst = **w;
        if (auto* k = inst.as_mut<InstanceKind>()) {
            if (auto it = k->props.find(std::string(old_name)); it != k->props.end()) {
                // The value is taken out before the erase, which destroys the entry it refers to.
                DocValue v = it->second;
                k->props.erase(it);
                if (new_name) k->props.insert_or_assign(std::string(*new_name), std::move(v));
            }
        }
        // A variable bound to the property moves along with it: "componentProperties/Label"
        // becomes "componentProperties/Title", still pointing at the same variable.
        if (inst.bound().contains(old_key)) {
            TextMap& bound = inst.bound_mut();
            std::string variable = bound.at(old_key);
            bound.erase(old_key);
            if (new_name) bound.insert_or_assign(std::string(kPropertyBinding) + std::string(*new_name), variable);
        }
    }
    return {};
}

// Only direct instances of this exact component count; one of a sibling variant is not included.
std::vector<NodeId> comp_instances_of(const Document& doc, NodeId component) {
    std::vector<NodeId> out;
    for (const auto& [id, n] : doc.nodes)
        if (const InstanceKind* k = n->as<InstanceKind>(); k && k->component == component) out.push_back(id);
    return out;
}

// One pass over the nodes serves all the components, where comp_instances_of would need a pass for
// each.
std::map<NodeId, std::vector<NodeId>> comp_instances_by_main(const Document& doc, const std::vector<NodeId>& components) {
    std::map<NodeId, std::vector<NodeId>> out;
    // Entries are made up front so that a component without instances still has an empty list, and
    // so that the lookup below can ignore instances of other components.
    for (NodeId c : components) out.try_emplace(c);
    for (const auto& [id, n] : doc.nodes)
        if (const InstanceKind* k = n->as<InstanceKind>())
            if (auto it = out.find(k->component); it != out.end()) it->second.push_back(id);
    return out;
}

// Only ever enlarges the set, and only to the right and downwards. A child whose right edge is at
// 180 asks for a width of 200: a set 150 wide grows to 200, one 300 wide stays as it is.
void comp_grow_set_to_fit(Document& doc, NodeId set) {
    const Node* s = doc_node(doc, set);
    if (!s) return;
    double right = 0, bottom = 0;
    for (NodeId c : s->children) {
        const Node* n = doc_node(doc, c);
        if (!n) continue;
        // The box is measured after the child's transform, so a rotated child counts with its full
        // extent.
        const Rect box = doc_rect_transform(Rect{0, 0, n->width, n->height}, n->transform);
        if (box.x1 + 20 > right) right = box.x1 + 20;
        if (box.y1 + 20 > bottom) bottom = box.y1 + 20;
    }
    // Leaves before asking for write access when nothing has to grow.
    if (!(right > s->width) && !(bottom > s->height)) return;
    Node* w = doc_node_mut_opt(doc, set);
    if (right > w->width) w->width = right;
    if (bottom > w->height) w->height = bottom;
}

// No value means the node is missing, while 0 means that nothing matched. Properties the node has
// beyond the wanted ones don't lower the count.
std::optional<std::size_t> comp_variant_match_count(const Document& doc, const VariantProps& wanted, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::nullopt;
    const VariantProps own = comp_variant_pairs(n->name);
    return static_cast<std::size_t>(std::ranges::count_if(wanted, [&](const auto& kv) {
        auto it = own.find(kv.first);
        return it != own.end() && it->second == kv.second;
    }));
}

// Parses each variant's name once, so that several lookups can share the result. The order of the
// set's children is kept, which matters for ties in comp_find_variant_in.
CompVariantNames comp_set_variant_names(const Document& doc, NodeId set) {
    CompVariantNames out;
    const Node* s = doc_node(doc, set);
    if (!s) return out;
    for (NodeId c : s->children)
        if (const Node* n = doc_node(doc, c); n && n->is<ComponentKind>()) out.emplace_back(c, comp_variant_pairs(n->name));
    return out;
}

// The first variant that has every wanted pair wins at once, otherwise the one with the most
// matches. Empty names give no value, and an empty wish gives the first variant.
std::optional<NodeId> comp_find_variant_in(const CompVariantNames& names, const VariantProps& wanted) {
    std::optional<NodeId> best;
    std::size_t best_count = 0;
    for (const auto& [id, own] : names) {
        std::size_t count = 0;
        for (const auto& [property, value] : wanted)
            if (auto it = own.find(property); it != own.end() && it->second == value) ++count;
        if (count == wanted.size()) return id;
        // With >= a tie goes to the later variant. If Size=L, State=On is wanted, "Size=L,
        // State=Off" and "Size=S, State=On" score 1 each and the second is returned. If nothing
        // matches at all, the last variant is the answer.
        if (!best || count >= best_count) {
            best = id;
            best_count = count;
        }
    }
    return best;
}

// Parses all the names again on each call; for repeated lookups keep the result of
// comp_set_variant_names.
std::optional<NodeId> comp_set_find_variant(const Document& doc, NodeId set, const VariantProps& wanted) {
    return comp_find_variant_in(comp_set_variant_names(doc, set), wanted);
}

}  // namespace zelto
