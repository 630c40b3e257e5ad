// Property values of instances applied to their copies, and the overrides a build carries over.
#include <algorithm>

#include "zelto/base/json.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "areas/components/comp_groups.hpp"
#include "zelto/engine/components/comp_structure.hpp"

namespace zelto {
namespace {

// Maps a property field to the override group that guards it: "mainComponent" is guarded by
// "component", the other two by their own names. For a field outside these three it gives nullopt,
// and the caller skips it.
std::optional<std::string_view> field_group(std::string_view field) {
    if (field == "visible") return "visible";
    if (field == "characters") return "characters";
    if (field == "mainComponent") return "component";
    return std::nullopt;
}

// Accepts an id as an unsigned number or as a string that parses; a signed or fractional number
// gives nullopt.
std::optional<NodeId> node_id_value(const Json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    if (v.is_string())
        if (auto id = doc_parse_node_id(v.get<std::string>())) return *id;
    return std::nullopt;
}

}  // namespace

// Writes into `copy` the values that the enclosing instances set for properties its main layers
// refer to. Does nothing when no level of the scope holds values.
void comp_apply_prop_values(const Document& doc, Node& copy, const Node& main_layer, const CompScope& scope) {
    const CompScopeLevel* innermost_valued = scope ? scope->valued : nullptr;
    if (!innermost_valued) return;
    // The i-th main layer of the chain is the one the i-th level's values reach, from the outermost.
    const std::size_t levels = innermost_valued->depth;
    std::vector<const Node*> chain{&main_layer};
    // Stops early at a layer without a source or with a missing one; levels past the end of the
    // chain are then skipped below.
    while (chain.size() < levels && chain.back()->source) {
        const Node* next = doc_node(doc, *chain.back()->source);
        if (!next) break;
        chain.push_back(next);
    }
    // Runs from the innermost level outwards, so when two levels set the same field the outer one
    // is written last and wins. With two levels, depth 2 reads the refs of chain[1] first, then
    // depth 1 reads those of `main_layer`.
    for (const CompScopeLevel* level = innermost_valued; level; level = level->outer.get()) {
        const std::size_t i = level->depth - 1;
        if (!level->values || i >= chain.size()) continue;
        const CompPropValues& values = *level->values;
        for (const auto& [field, prop] : chain[i]->prop_refs()) {
            const auto group = field_group(field);
            if (!group) continue;
            // An override on the copy itself beats a property value from any level.
            if (copy.overrides().contains(std::string(*group))) continue;
            // A deeper level's value must not undo what `main_layer` overrides itself; at i == 0
            // the ref sits on `main_layer`, so its value still applies.
            if (i > 0 && main_layer.overrides().contains(std::string(*group))) continue;
            auto it = values.find(prop);
            if (it == values.end()) continue;
            const Json& v = it->second;
            if (field == "visible" && v.is_boolean()) {
                copy.visible = v.get<bool>();
            } else if (field == "characters" && v.is_string()) {
                const TextData* t = copy.as<TextData>();
                const std::string s = v.get<std::string>();
                // Equal text is left alone, so the layer is not opened for writing without a
                // change.
                if (t && s != t->characters) {
                    TextData* w = copy.as_mut<TextData>();
                    doc_text_replace_range(*w, 0, doc_text_char_count(*w), s);
                }
            } else if (field == "mainComponent") {
                auto id = node_id_value(v);
                const Node* target = id ? doc_node(doc, *id) : nullptr;
                if (!copy.is<InstanceKind>() || !target || !target->is<ComponentKind>()) continue;
                // A swap that would make a main show itself again is no value to follow.
                bool cycle = false;
                // Checks every enclosing level, not just those with values, since a loop can close
                // through any main being shown.
                for (const CompScopeLevel* s = scope.get(); s && !cycle; s = s->outer.get())
                    cycle = comp_component_reaches(doc, *id, s->main);
                if (cycle) continue;
                copy.as_mut<InstanceKind>()->component = *id;
            }
        }
    }
}

// Copies the values of the groups `old_layer` overrides, filtered by `mode`, then the override
// marks.
void comp_carry_overrides(const Node& old_layer, Node& copy, CompCarry mode) {
    for (const std::string& g : old_layer.overrides()) {
        const bool sp = g == "size" || g == "position";
        if (mode == CompCarry::all_but_size_position && sp) continue;
        if (mode == CompCarry::all_but_position && g == "position") continue;
        if (mode == CompCarry::size_position_only && !sp) continue;
        comp_copy_group(old_layer, copy, g);
    }
    // The whole set replaces the copy's, including groups the mode skipped: from {size, visible}
    // under all_but_size_position only visible is copied, yet both are marked.
    if (mode != CompCarry::size_position_only) copy.set_overrides(old_layer.overrides());
}

// When a layer moves between variants of one set, returns a copy of it without the overrides in
// groups where the two main layers differ. nullopt means nothing to prune, so `old_layer` stands
// as it is.
std::optional<Node> comp_prune_variant_overrides(const Document& doc, NodeId main_layer, const Node& old_layer) {
    if (!old_layer.source || *old_layer.source == main_layer || old_layer.is<TextData>() ||
        old_layer.overrides().empty())
        return std::nullopt;
    const NodeId s = *old_layer.source;
    const auto a = comp_enclosing_component(doc, s);
    const auto b = comp_enclosing_component(doc, main_layer);
    if (!a || !b || *a == *b) return std::nullopt;
    const Node* an = doc_node(doc, *a);
    const Node* bn = doc_node(doc, *b);
    // The first test matters: two components with no parent would otherwise compare equal.
    if (!an->parent || an->parent != bn->parent) return std::nullopt;
    const Node* set = doc_node(doc, *an->parent);
    if (!set || !set->is<ComponentSetKind>()) return std::nullopt;
    const Node* l = doc_node(doc, main_layer);
    const Node* sn = doc_node(doc, s);
    if (!l || !sn) return std::nullopt;
    const std::vector<std::string> d = comp_override_diff(*sn, *l);
    std::set<std::string> kept = old_layer.overrides();
    // Overrides {visible, characters} with a difference of {visible, size} leave {characters}.
    for (const std::string& g : d) kept.erase(g);
    if (kept.size() == old_layer.overrides().size()) return std::nullopt;
    Node out = old_layer;
    out.set_overrides(std::move(kept));
    return out;
}

// Returns `record` itself if it is another component in the same set as `component`, else null.
// Parents are read from `doc` by id, not from the record.
const Node* comp_sibling_variant_record(const Node* record, const Document& doc, NodeId component) {
    if (!record || record->id == component) return nullptr;
    const Node* r = doc_node(doc, record->id);
    const Node* c = doc_node(doc, component);
    if (!r || !c || !r->parent || r->parent != c->parent) return nullptr;
    const Node* set = doc_node(doc, *r->parent);
    if (!set || !set->is<ComponentSetKind>()) return nullptr;
    return record;
}

// Moves the property bindings out of `bound` and returns them in map order; other bindings stay.
std::vector<std::pair<std::string, std::string>> comp_take_property_keys(TextMap& bound) {
    std::vector<std::pair<std::string, std::string>> taken;
    for (auto it = bound.begin(); it != bound.end();) {
        if (comp_is_property_binding(it->first)) {
            taken.emplace_back(it->first, it->second);
            it = bound.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

// Makes the property bindings of `to` match those of `from`, dropping ones `from` lacks and
// keeping its other bindings.
void comp_copy_property_bindings(const Node& from, Node& to) {
    auto has = [](const TextMap& m) { return std::ranges::any_of(m, [](const auto& kv) { return comp_is_property_binding(kv.first); }); };
    if (!has(from.bound()) && !has(to.bound())) return;
    TextMap& dst = to.bound_mut();
    comp_take_property_keys(dst);
    for (const auto& [k, v] : from.bound())
        if (comp_is_property_binding(k)) dst[k] = v;
}

// Drops override marks on the instance and its descendants, leaving the values themselves
// unwritten. Text layers keep their marks.
void comp_reset_overrides_after_swap(Document& doc, NodeId instance) {
    std::vector<NodeId> ids = comp_instance_descendants(doc, instance);
    ids.push_back(instance);
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n || n->is<TextData>()) continue;
        // "slot" survives on every layer, "size" on the swapped instance alone.
        auto keep = [&](const std::string& g) { return g == "slot" || (id == instance && g == "size"); };
        // Also true for an empty set, so layers with nothing to drop are never opened for writing.
        if (std::ranges::all_of(n->overrides(), keep)) continue;
        Node* w = doc_node_mut_opt(doc, id);
        std::erase_if(w->overrides_mut(), [&](const std::string& g) { return !keep(g); });
    }
}

// A name that happens to equal the default counts as not renamed; a missing node or one that is no
// instance gives false.
bool comp_instance_renamed(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return false;
    const InstanceKind* inst = n->as<InstanceKind>();
    return inst && n->name != comp_default_instance_name(doc, inst->component);
}

}  // namespace zelto
