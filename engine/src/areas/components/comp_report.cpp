// The properties report of a layer, the variants that share their property values, exposed nested
// instances and the slots of instances.
#include <algorithm>
#include <numeric>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/components/comp_defs.hpp"
#include "zelto/engine/components/comp_ops.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/routines/module_routines.hpp"
#include "zelto/engine/unicode_space.hpp"

namespace zelto {

namespace {


Json strings_json(const std::vector<std::string>& texts) {
    Json out = Json::array();
    for (const std::string& t : texts) out.push_back(t);
    return out;
}

// The component a report is about: an instance's main (stored id even when deleted), a component
// itself, a set's default variant, else the component around the layer.
std::optional<NodeId> reported_component(const Document& doc, const Node& n) {
    if (const InstanceKind* k = n.as<InstanceKind>()) return k->component;
    if (n.is<ComponentKind>()) return n.id;
    // A set without any variant falls through to the component around it, if there is one.
    if (n.is<ComponentSetKind>())
        if (auto v = comp_set_default_variant(doc, n.id)) return v;
    return comp_enclosing_component(doc, n.id);
}

// The definition holds one alternative, so at most one of these tests applies. A slot gets
// `preferred` but no `default`, as its content is layers and not a value.
void add_definition(Json& entry, const PropDef& def) {
    entry["type"] = std::visit([](const auto& d) { return std::string(d.kName); }, def);
    if (const auto* b = std::get_if<PropBoolean>(&def)) entry["default"] = b->default_value;
    if (const auto* t = std::get_if<PropText>(&def)) entry["default"] = t->default_value;
    if (const auto* s = std::get_if<PropInstanceSwap>(&def)) {
        entry["default"] = comp_id_json(s->default_value);
        entry["preferred"] = node_ids_json(s->preferred);
    }
    if (const auto* v = std::get_if<PropVariant>(&def)) {
        entry["options"] = strings_json(v->options);
        entry["default"] = v->default_value;
    }
    if (const auto* s = std::get_if<PropSlot>(&def)) entry["preferred"] = node_ids_json(s->preferred);
}

}  // namespace

// The result has three shapes: null for a missing node, an object with just an empty `properties`
// list when no component is concerned, and otherwise the full object with `component`, `set` and
// `conflicts`.
Json comp_properties_json(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return Json();
    Json out = Json::object();
    out["properties"] = Json::array();
    const auto comp = reported_component(doc, *n);
    if (!comp) return out;
    const bool is_instance = n->is<InstanceKind>();
    // Null when the main was deleted. The report then lists no properties and no set, but still
    // names the stored component id.
    const Node* c = doc_node(doc, *comp);
    std::optional<NodeId> set;
    if (c && c->parent)
        if (const Node* p = doc_node(doc, *c->parent); p && p->is<ComponentSetKind>()) set = p->id;
    Json& list = out["properties"];
    if (set) {
        // Variant values are not stored as props; they are read from the name of the component,
        // which for an instance is its main.
        const VariantProps current = comp_variant_pairs(c->name);
        const auto dv = comp_set_default_variant(doc, *set);
        const VariantProps defaults = dv ? comp_variant_pairs(doc_node(doc, *dv)->name) : VariantProps{};
        for (const VariantAxis& axis : comp_variant_axes(doc, *set)) {
            Json e = Json::object();
            e["name"] = axis.property;
            e["type"] = "variant";
            e["options"] = strings_json(axis.values);
            // The default variant's name decides. Where it lacks the axis, the first value met in
            // the set stands in: with the values S and M and no such pair in that name, the
            // default is S.
            if (auto it = defaults.find(axis.property); it != defaults.end())
                e["default"] = it->second;
            else
                e["default"] = axis.values.empty() ? Json() : Json(axis.values.front());
            if (is_instance) {
                // Null tells that the main's name has no pair for this axis, although another
                // variant has.
                auto it = current.find(axis.property);
                e["value"] = it != current.end() ? Json(it->second) : Json();
            }
            list.push_back(std::move(e));
        }
    }
    if (const ComponentKind* k = c ? c->as<ComponentKind>() : nullptr) {
        // For an instance the frames are looked up in its own layers. For a component in a set the
        // whole set is searched, so `layers` names the frames of every variant bound to the
        // property, not just those of the reported one.
        const auto frames = comp_list_slot_frames(doc, is_instance ? id : set.value_or(*comp));
        const InstanceKind* inst = n->as<InstanceKind>();
        for (const auto& [name, def] : k->props) {
            Json e = Json::object();
            e["name"] = name;
            add_definition(e, def);
            if (std::holds_alternative<PropSlot>(def)) {
                std::vector<NodeId> bound;
                for (const auto& [frame, prop] : frames)
                    if (prop == name) bound.push_back(frame);
                if (!is_instance) {
                    e["layers"] = node_ids_json(bound);
                } else if (bound.empty()) {
                    e["value"] = Json();
                } else {
                    // An instance reports the first bound frame in tree order. Here `layers` is
                    // the number of the frame's children, whereas for a component the key of that
                    // name holds a list of frame ids. `edited` is true once the slot has been
                    // filled and so no longer follows the main.
                    const Node* f = doc_node(doc, bound.front());
                    Json v = Json::object();
                    v["layer"] = comp_id_json(bound.front());
                    v["edited"] = f->overrides().contains("slot");
                    v["layers"] = static_cast<std::uint64_t>(f->children.size());
                    e["value"] = std::move(v);
                }
            } else if (inst) {
                auto it = inst->props.find(name);
                // An instance stores just the values set on it; a property missing from its map
                // shows the default of the definition.
                e["value"] = it != inst->props.end() ? it->second.json() : comp_prop_default_json(def);
            }
            list.push_back(std::move(e));
        }
    }
    out["component"] = comp_id_json(*comp);
    out["set"] = set ? comp_id_json(*set) : Json();
    Json conflicts = Json::array();
    if (set)
        for (const auto& group : comp_variant_conflicts(doc, *set)) conflicts.push_back(node_ids_json(group));
    out["conflicts"] = std::move(conflicts);
    return out;
}

// Returns groups of two or more variants whose property pairs are equal; a variant with unique
// pairs appears in none. The sort is over indices, so `names` stays untouched. For pairs with the
// sizes S, M, S the order becomes 1, 0, 2: the run of M has length 1 and is dropped, and the run
// of S gives the group of variants 0 and 2, in child order.
std::vector<std::vector<NodeId>> comp_variant_conflicts(const Document& doc, NodeId set) {
    std::vector<std::vector<NodeId>> out;
    CompVariantNames names = comp_set_variant_names(doc, set);
    // One sort by the pairs (child order kept among equals), then runs of equal pairs.
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return names[a].second < names[b].second; });
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i + 1;
        while (j < order.size() && names[order[j]].second == names[order[i]].second) ++j;
        if (j - i >= 2) {
            std::vector<NodeId> group;
            for (std::size_t k = i; k < j; ++k) group.push_back(names[order[k]].first);
            out.push_back(std::move(group));
        }
        i = j;
    }
    return out;
}

// Walks below the given layer in tree order, children being pushed in reverse so that the first is
// popped first. The layer itself is not reported. After kCompExposedVisits visits the walk ends
// and what was found so far is returned.
std::vector<NodeId> comp_exposed_instances(const Document& doc, NodeId id) {
    std::vector<NodeId> out;
    const Node* root = doc_node(doc, id);
    if (!root) return out;
    std::vector<NodeId> stack(root->children.rbegin(), root->children.rend());
    for (std::size_t taken = 0; !stack.empty() && taken < kCompExposedVisits; ++taken) {
        const NodeId cur = stack.back();
        stack.pop_back();
        const Node* n = doc_node(doc, cur);
        if (!n) continue;
        if (n->is<InstanceKind>()) {
            // The exposed flag is read from the layer the instance copies, not from the instance,
            // so one without a living `source` is not exposed. An instance that fails the test
            // hides its whole subtree; one that passes is searched for further exposed instances.
            const Node* s = n->source ? doc_node(doc, *n->source) : nullptr;
            if (!(n->visible && s && s->exposed)) continue;
            out.push_back(cur);
        }
        stack.insert(stack.end(), n->children.rbegin(), n->children.rend());
    }
    return out;
}

// With a slot name, `id` is the layer whose slots are searched and the first frame bound to that
// name in tree order is taken; without one, `id` must be the frame itself.
std::expected<NodeId, CmdError> comp_resolve_slot(std::string_view cmd, const Document& doc, NodeId id,
                                                  const std::optional<std::string>& slot) {
    NodeId frame = id;
    if (slot) {
        const auto frames = comp_list_slot_frames(doc, id);
        auto it = std::ranges::find(frames, *slot, &std::pair<NodeId, std::string>::second);
        if (it == frames.end()) return std::unexpected(cmd_error_owned(cmd, fmt::format("no slot named `{}`", *slot)));
        frame = it->first;
    }
    // The check covers both ways in, so a named slot found in a main component is refused just as
    // a frame passed directly.
    if (!comp_slot_prop_of_frame(doc, frame) || comp_chain_instances(doc, frame).empty())
        return std::unexpected(
            cmd_error(cmd, "not a slot of an instance (a main component's slot takes layers like any frame)"));
    return frame;
}

// Derives a property name from the frame's name and makes it unique within the owner. Trimming
// comes after the cut to 100, so a cut just behind a space leaves no trailing blank. A missing
// frame, or a name with nothing left, gives "Slot".
std::string comp_default_slot_name(const Document& doc, NodeId frame, NodeId owner, bool owner_is_set) {
    const Node* f = doc_node(doc, frame);
    std::string kept;
    if (f)
        for (char ch : f->name)
            if (ch != ',' && ch != '=') kept += ch;
    std::string base(unicode_trim(utf8_prefix(kept, 100)));
    if (base.empty()) base = "Slot";
    const std::vector<NodeId> carriers =
        comp_property_targets(owner_is_set ? PropertyOwnerKind::set : PropertyOwnerKind::component, owner, doc);
    const std::vector<VariantAxis> axes = owner_is_set ? comp_variant_axes(doc, owner) : std::vector<VariantAxis>{};
    // A name counts as taken if one component of the owner has a property so named, or if the set
    // has a variant axis of that name, since both are listed together as properties.
    auto taken = [&](const std::string& name) {
        for (NodeId c : carriers)
            if (const Node* n = doc_node(doc, c); n && n->as<ComponentKind>() && n->as<ComponentKind>()->props.contains(name))
                return true;
        return std::ranges::find(axes, name, &VariantAxis::property) != axes.end();
    };
    if (!taken(base)) return base;
    // Numbering starts at 2: with "Slot" and "Slot 2" taken the result is "Slot 3". The number is
    // added after the cut to 100, so it isn't lost on long names. Past 9999 the plain base is
    // returned although it is taken.
    for (int k = 2; k <= 9999; ++k)
        if (std::string candidate = fmt::format("{} {}", base, k); !taken(candidate)) return candidate;
    return base;
}

}  // namespace zelto
