// Making a set around components, binding layers to properties and swapping an instance's main.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "zelto/engine/components/comp_ops.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/unicode_space.hpp"

namespace zelto {

namespace {

// One NaN or infinite edge is enough to reject the rectangle.
bool finite(const Rect& r) {
    return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1);
}

// The first target's name up to its first "=" or "/", trimmed; "Component" when that is empty or
// holds a comma.
std::string set_name(const Document& doc, NodeId first) {
    const Node* n = doc_node(doc, first);
    std::string_view name = n ? std::string_view(n->name) : std::string_view();
    // A character that isn't found gives npos, so the smaller position is the first separator, or
    // the whole name when neither occurs. "Button/Primary" gives "Button", "Size=Large" gives
    // "Size", and "=Large" gives nothing and falls back to "Component", as does a missing layer.
    name = unicode_trim(name.substr(0, std::min(name.find('='), name.find('/'))));
    if (name.empty() || name.find(',') != std::string_view::npos) return "Component";
    return std::string(name);
}

// The layer field that a property of this kind drives. The empty result for the remaining kind is
// what the caller reads as "can't be bound".
std::string_view field_of(const PropDef& def) {
    if (std::holds_alternative<PropBoolean>(def)) return "visible";
    if (std::holds_alternative<PropText>(def)) return "characters";
    if (std::holds_alternative<PropInstanceSwap>(def)) return "mainComponent";
    if (std::holds_alternative<PropSlot>(def)) return "slot";
    return {};
}

}  // namespace

Json comp_id_json(NodeId id) { return Json(static_cast<std::uint64_t>(id)); }

// Accepts a number stored as signed or unsigned as long as it isn't negative: 7 passes, while -1,
// the float 7.0 and the text "7" give none.
std::optional<std::uint64_t> comp_json_whole(const Json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    if (v.is_number_integer() && v.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v.get<std::int64_t>());
    return std::nullopt;
}

// Instances in the order of the chain. The layer itself can be among them, so a caller that means
// only the instances around it must leave its own id out.
std::vector<NodeId> comp_chain_instances(const Document& doc, NodeId id) {
    std::vector<NodeId> out;
    for (NodeId a : comp_ancestor_chain_to_slot(doc, id))
        if (const Node* n = doc_node(doc, a); n && n->is<InstanceKind>()) out.push_back(a);
    return out;
}

std::expected<NodeId, CmdError> comp_combine_into_set(Document& doc, const std::vector<NodeId>& ids) {
    if (ids.empty()) return std::unexpected(cmd_error(kCompCombineVariants, "select components only"));
    // The last component decides where the set goes: its parent becomes the set's parent, and the
    // set lands right after it.
    const NodeId last = ids.back();
    const Node* l = doc_node(doc, last);
    if (!l || !l->parent) return std::unexpected(cmd_error(kCompCombineVariants, "select components only"));
    const NodeId parent = *l->parent;
    if (comp_is_inside_instance(doc, last) || !comp_chain_instances(doc, parent).empty())
        return std::unexpected(CmdError::unavailable(std::string(kCompCombineVariants),
                                                     "components inside an instance can't be combined"));

    std::optional<Rect> box;
    // Components without bounds, or with bounds that aren't finite, don't take part, so one bad
    // layer can't spoil the whole box.
    for (NodeId id : ids)
        if (auto b = doc_node_world_bounds(doc, id); b && finite(*b)) box = box ? doc_rect_union(*box, *b) : *b;
    // A margin of 20 on every side, in world space: a box from (100, 50) to (300, 150) grows to
    // (80, 30) to (320, 170), which is 240 x 140. With no usable box the set is 40 x 40 around the
    // world origin.
    Rect grown = box ? Rect{box->x0 - 20, box->y0 - 20, box->x1 + 20, box->y1 + 20} : Rect{-20, -20, 20, 20};
    // Into the parent's own space; a parent scaled to nothing has no place for the set.
    const auto inv = doc_affine_inverse(doc_node_world_transform(doc, parent));
    // A transform without an inverse yields a NaN rectangle, so it meets the same finite test as
    // an overflowing result.
    const Rect local = inv ? doc_rect_transform(grown, *inv) : Rect{NAN, NAN, NAN, NAN};
    if (!finite(local))
        return std::unexpected(
            CmdError::unavailable(std::string(kCompCombineVariants),
                                  fmt::format("{} is scaled to nothing, so no set can be placed in it", parent)));

    // The id is taken only after the refusals above, so these leave the document unwritten.
    auto id = doc_alloc_node_id(doc);
    if (!id) return std::unexpected(cmd_error_from_doc(id.error()));
    Node set;
    set.id = *id;
    set.name = set_name(doc, ids.front());
    set.kind = ComponentSetKind{};
    set.width = local.x1 - local.x0;
    set.height = local.y1 - local.y0;
    set.transform = Affine::translate(local.x0, local.y0);
    // Read before the components move, because moving them into the set takes them out of this
    // parent and shifts the positions.
    const auto at = doc_parent_index(doc, last);
    auto inserted = doc_insert_node(doc, std::move(set), parent, at ? ChildIndex(*at + 1) : std::nullopt);
    if (!inserted) return std::unexpected(cmd_error_from_doc(inserted.error()));
    for (NodeId c : ids)
        if (auto moved = doc_move_node(doc, c, *inserted); !moved) return std::unexpected(cmd_error_from_doc(moved.error()));
    return *inserted;
}

// Does more than check: after the tests it writes the binding, or removes it when no property is
// given. A refusal comes back before the layer is written.
CmdStatus check_property_binding(std::string_view cmd, Document& doc, NodeId layer,
                                 const std::optional<std::string>& property, const std::optional<std::string>& field) {
    const Node* n = doc_node(doc, layer);
    if (!n) return std::unexpected(CmdError::no_such_node(layer));
    const std::vector<NodeId> around = comp_chain_instances(doc, layer);
    // The layer's own id is allowed, so a nested instance can be bound itself, but nothing below
    // an instance can.
    if (std::ranges::any_of(around, [&](NodeId a) { return a != layer; }))
        return std::unexpected(cmd_error(
            cmd, "layers inside an instance can't be bound (bind the nested instance itself, or edit its main)"));
    const auto component = comp_enclosing_component(doc, layer);
    if (!component) return std::unexpected(cmd_error(cmd, "the layer isn't inside a component"));
    // No property means unbind: with a field only that binding goes, without one all of the
    // layer's bindings go. Both cases look first, so a layer with nothing to remove isn't opened
    // for writing.
    if (!property || property->empty()) {
        Node* w = doc_node_mut_opt(doc, layer);
        if (field) {
            if (w->prop_refs().contains(*field)) w->prop_refs_mut().erase(*field);
        } else if (!w->prop_refs().empty()) {
            w->set_prop_refs({});
        }
        return {};
    }
    const ComponentKind* k = doc_node(doc, *component)->as<ComponentKind>();
    auto def = k->props.find(*property);
    if (def == k->props.end())
        return std::unexpected(cmd_error_owned(cmd, fmt::format("the component has no property `{}`", *property)));
    const std::string_view want = field_of(def->second);
    if (want.empty())
        return std::unexpected(cmd_error(cmd, "variant properties pick a variant; they can't be bound to a layer"));
    // The field is optional because the property's kind already settles it; a given field only has
    // to agree.
    if (field && *field != want)
        return std::unexpected(cmd_error_owned(cmd, fmt::format("`{}` can only control `{}`", *property, want)));
    if (want == "visible" && layer == *component)
        return std::unexpected(cmd_error(cmd, "the component itself can't be hidden by its own property"));
    if (want == "characters" && !n->is<TextData>())
        return std::unexpected(cmd_error(cmd, "text properties bind to text layers"));
    if (want == "mainComponent" && !n->is<InstanceKind>())
        return std::unexpected(cmd_error(cmd, "instance swap properties bind to instances"));
    if (want == "slot") {
        if (!n->is<FrameKind>()) return std::unexpected(cmd_error(cmd, "slot properties bind to frames inside the component"));
        // A slot property belongs to one frame, so the whole component is searched for another
        // holder. The layer itself is passed over, which lets the same binding be set twice.
        for (NodeId other : doc_subtree_ids(doc, *component)) {
            if (other == layer) continue;
            const Node* o = doc_node(doc, other);
            auto it = o ? o->prop_refs().find("slot") : TextMap::const_iterator{};
            if (o && it != o->prop_refs().end() && it->second == *property)
                return std::unexpected(cmd_error_owned(
                    cmd, fmt::format("another frame of the component is already the slot `{}`", *property)));
        }
    }
    auto w = doc_node_mut(doc, layer);
    if (!w) return std::unexpected(cmd_error_from_doc(w.error()));
    (*w)->prop_refs_mut().insert_or_assign(std::string(want), *property);
    return {};
}

std::expected<void, std::string> comp_swap_main(Document& doc, NodeId instance, NodeId main) {
    // The new main around the instance, or holding (through nested instances) a main around it:
    // the instance would contain itself.
    if (comp_cycle_with_ancestors(doc, main, instance)) return std::unexpected(std::string(kCompCycleMessage));
    // The defaults are gathered before the instance is written. A main that isn't found has none,
    // which leaves the instance without property values.
    const Node* m = doc_node(doc, main);
    const CompPropValues defaults = m ? comp_default_prop_values(*m) : CompPropValues{};
    const Node* n = doc_node(doc, instance);
    if (!n || !n->is<InstanceKind>()) return std::unexpected(fmt::format("{} is not an instance", instance));
    Node* w = doc_node_mut_opt(doc, instance);
    InstanceKind* k = w->as_mut<InstanceKind>();
    CompPropValues props;
    // The new main decides which names exist, and the instance's old value wins where the name was
    // there before. Old values Label "Buy" and Icon, with new defaults Label "Button" and Size
    // "M", give Label "Buy" and Size "M".
    for (const auto& [name, value] : defaults) {
        auto old = k->props.find(name);
        props.emplace(name, old != k->props.end() ? old->second : value);
    }
    // Only the link and the values change here; the layers below the instance stay as they are.
    k->component = main;
    k->props = std::move(props);
    return {};
}

}  // namespace zelto
