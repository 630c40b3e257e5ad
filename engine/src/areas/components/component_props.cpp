// Component properties by command: adding, editing and deleting definitions (variant properties
// live in the variant names of a set, the others in every carrier's `props`), binding layers to
// them and the properties report.
#include <algorithm>
#include <functional>

#include <fmt/format.h>

#include "component.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/components/comp_defs.hpp"
#include "zelto/engine/components/comp_ops.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/routines/module_routines.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Each command passes its own name to the shared argument checks and error helpers, which serve
// several commands and can't tell by themselves which one is running.
constexpr std::string_view kAdd = "component.addProperty";
constexpr std::string_view kEdit = "component.editProperty";
constexpr std::string_view kDelete = "component.deleteProperty";
constexpr std::string_view kBind = "component.bindProperty";
constexpr std::string_view kProperties = "component.properties";

// A property's name or type: only a text (a number was written as its JSON text).
std::expected<std::string, CmdError> text_arg(std::string_view cmd, const Json& args, std::string_view key) {
    // A missing key and a value of another type end in the same error, so callers needn't tell
    // them apart. A caller for which the argument is optional has to test its presence first, as
    // editing does with `newName`.
    if (const Json* v = cmd_arg_value_opt(args, key); v && v->is_string()) return v->get<std::string>();
    return std::unexpected(cmd_error_owned(cmd, fmt::format("`{}` must be a string", key)));
}

// Keeps the order of the axes. The result serves as the `order` of rename_variants, so rebuilt
// names list their pairs in the order the set already uses.
std::vector<std::string> axis_names(const std::vector<VariantAxis>& axes) {
    std::vector<std::string> out;
    out.reserve(axes.size());
    for (const VariantAxis& a : axes) out.push_back(a.property);
    return out;
}

// One carrier with the name is enough, since the callers use this to refuse a clash and the
// carriers of one owner needn't all hold the same properties. Ids without a node and nodes that
// aren't components are skipped.
bool carriers_hold(const Document& doc, const std::vector<NodeId>& carriers, const std::string& name) {
    return std::ranges::any_of(carriers, [&](NodeId c) {
        const Node* n = doc_node(doc, c);
        const ComponentKind* k = n ? n->as<ComponentKind>() : nullptr;
        return k && k->props.contains(name);
    });
}

enum class PropType : std::uint8_t { boolean, text, instance_swap, variant, slot };

// The `type` text with ASCII letters lower-cased.
std::optional<PropType> parse_type(std::string type) {
    // Only A to Z are changed, so "InstanceSwap" is compared as "instanceswap"; the spelling with
    // an underscore needs its own entry below.
    for (char& c : type)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (type == "bool" || type == "boolean") return PropType::boolean;
    if (type == "text") return PropType::text;
    if (type == "instance" || type == "instanceswap" || type == "instance_swap") return PropType::instance_swap;
    if (type == "variant") return PropType::variant;
    if (type == "slot") return PropType::slot;
    return std::nullopt;
}

// The order of the carriers decides which definition is returned when they differ. The pointer
// leads into that carrier's `props` and dies with the entry, so a caller that erases or replaces
// the property must copy the definition first.
const PropDef* first_definition(const Document& doc, const std::vector<NodeId>& carriers, const std::string& name) {
    for (NodeId c : carriers) {
        const Node* n = doc_node(doc, c);
        const ComponentKind* k = n ? n->as<ComponentKind>() : nullptr;
        if (!k) continue;
        if (auto it = k->props.find(name); it != k->props.end()) return &it->second;
    }
    return nullptr;
}

// Renames every component child of the set from its pairs in `order`; "Default" when none is left.
CmdStatus rename_variants(Document& doc, NodeId set, const std::vector<std::string>& order,
                          const std::function<void(VariantProps&)>& change, bool default_when_empty) {
    const Node* s = doc_node(doc, set);
    if (!s) return std::unexpected(CmdError::no_such_node(set));
    // The list is copied so that the loop doesn't lean on the set's node while its children are
    // opened for writing.
    const std::vector<NodeId> kids = s->children;
    for (NodeId c : kids) {
        const Node* n = doc_node(doc, c);
        if (!n) return std::unexpected(CmdError::no_such_node(c));
        if (!n->is<ComponentKind>()) continue;
        // The name is the only store of variant properties, so a change is a round trip: parse the
        // name into pairs, let `change` alter them, write them back by `order`. A new key must
        // therefore be in `order` as well as in the pairs.
        VariantProps pairs = comp_variant_pairs(n->name);
        change(pairs);
        std::string name = comp_variant_name_from_pairs(pairs, order);
        // Deleting the last variant property leaves no pairs and thus an empty name. With pairs
        // {State: On} and State erased, the component is named "Default".
        if (name.empty() && default_when_empty) name = "Default";
        doc_node_mut_opt(doc, c)->name = std::move(name);
    }
    return {};
}

// Works on names alone and leaves every `props` untouched. All component children get the same
// value, so variants that differed before still differ afterwards. A lone component has to be put
// into a set first, because variant properties belong to a set; the returned and selected id is
// then that new set, not the component the command was given.
CmdResult add_variant_property(DocTab& tab, Document& doc, const Json& args, const PropertyOwner& owner,
                               const std::string& name) {
    std::string value = "Default";
    if (auto d = cmd_arg_str_opt(args, "default")) {
        // A comma or an equals sign would split the name wrongly when it is parsed again, so such
        // a default is dropped without an error, as is a blank one. " Large " gives "Large", while
        // "a=b" gives "Default".
        const std::string_view t = unicode_trim(*d);
        if (!t.empty() && t.find_first_of(",=") == std::string_view::npos) value = std::string(t);
    }
    NodeId set = owner.id;
    if (owner.kind == PropertyOwnerKind::component) {
        auto made = comp_combine_into_set(doc, {owner.id});
        if (!made) return std::unexpected(made.error());
        set = *made;
    }
    const Node* s = doc_node(doc, set);
    for (NodeId c : std::vector<NodeId>(s->children)) {
        const Node* n = doc_node(doc, c);
        if (!n) return std::unexpected(CmdError::no_such_node(c));
        if (!n->is<ComponentKind>()) continue;
        // An equals sign marks a name that already consists of pairs, and the new pair goes at its
        // end: "Size=S" becomes "Size=S, State=Default". A plain name such as "Button" is replaced
        // as a whole by "State=Default".
        std::string renamed = n->name.find('=') != std::string::npos ? fmt::format("{}, {}={}", n->name, name, value)
                                                                    : fmt::format("{}={}", name, value);
        doc_node_mut_opt(doc, c)->name = std::move(renamed);
    }
    engine_set_selection(tab, {set});
    Json out = Json::object();
    out["id"] = comp_id_json(set);
    return out;
}

}  // namespace

// Only the first target counts. Its owner, a component or a set, gives the carriers, and one
// definition is built and copied into each of them. Existing instances then receive a value, and a
// layer, if there is one, is bound last. A variant property leaves this path early because it
// lives in names.
CmdResult cmd_component_add_property(const CmdCtx& ctx, const Json& args) {
    const std::vector<NodeId> targets = cmd_arg_target_ids(ctx.tab, args);
    if (targets.empty()) return std::unexpected(cmd_error(kAdd, "select a component"));
    const NodeId target = targets.front();
    auto raw_name = text_arg(kAdd, args, "name");
    if (!raw_name) return std::unexpected(raw_name.error());
    auto checked = comp_check_property_name(kAdd, *raw_name);
    if (!checked) return std::unexpected(checked.error());
    const std::string name = *checked;
    auto type = text_arg(kAdd, args, "type");
    if (!type) return std::unexpected(type.error());
    // The tab is dereferenced on the next line, so a null one must end here.
    if (!ctx.tab) return std::unexpected(CmdError::no_document());
    Document& doc = doc_mut(*ctx.tab);
    if (comp_is_inside_instance(doc, target))
        return std::unexpected(cmd_error(kAdd, "select a component, not a layer of an instance"));
    const PropertyOwner owner = comp_property_owner(doc, target);
    if (owner.kind == PropertyOwnerKind::none)
        return std::unexpected(cmd_error(kAdd, "select a component, a component set or a layer inside a component"));
    std::optional<NodeId> layer = cmd_arg_node_id_opt(args, "layer");
    // The fallback depends on the argument being absent, not on it failing to give an id. With a
    // text layer inside a component selected and no `layer`, the new property is bound to that
    // text. The owner itself and components, such as a variant of a set, are no layers to bind.
    if (!cmd_arg_value_opt(args, "layer")) {
        const Node* t = doc_node(doc, target);
        if (t && target != owner.id && !t->is<ComponentKind>()) layer = target;
    }
    const std::vector<NodeId> carriers = comp_property_targets(owner.kind, owner.id, doc);
    const std::vector<VariantAxis> axes =
        owner.kind == PropertyOwnerKind::set ? comp_variant_axes(doc, owner.id) : std::vector<VariantAxis>{};
    // Variant properties and those in `props` share one set of names, so both stores are searched.
    // The check has to come before the variant branch, which does none of its own.
    if (std::ranges::find(axes, name, &VariantAxis::property) != axes.end() || carriers_hold(doc, carriers, name))
        return std::unexpected(cmd_error_owned(kAdd, fmt::format("a property named `{}` already exists", name)));
    const auto which = parse_type(*type);
    if (!which) return std::unexpected(cmd_error(kAdd, "type: boolean|text|instanceSwap|variant|slot"));
    if (*which == PropType::variant) return add_variant_property(*ctx.tab, doc, args, owner, name);

    // Null both without a layer and when the layer's id has no node, so each use below tests it.
    const Node* bind = layer ? doc_node(doc, *layer) : nullptr;
    PropDef def;
    if (*which == PropType::boolean) {
        def = PropBoolean{cmd_arg_bool_opt(args, "default").value_or(true)};
    } else if (*which == PropType::text) {
        // The text comes from `default`, else from the bound text layer, else from the property's
        // name. For a property "Label" on a layer reading "Buy" the default is "Buy"; without a
        // layer it is "Label".
        std::string text = name;
        if (auto d = cmd_arg_str_opt(args, "default")) text = *d;
        else if (bind && bind->is<TextData>()) text = bind->as<TextData>()->characters;
        def = PropText{std::move(text)};
    } else if (*which == PropType::slot) {
        if (!bind || !bind->is<FrameKind>())
            return std::unexpected(cmd_error(kAdd, "a slot is a frame inside the component: select one (or pass `layer`)"));
        auto preferred = comp_parse_preferred(kAdd, doc, args);
        if (!preferred) return std::unexpected(preferred.error());
        def = PropSlot{std::move(*preferred)};
    } else {
        std::optional<NodeId> dflt = cmd_arg_node_id_opt(args, "default");
        // Without `default`, a bound instance offers the component it shows now, so binding keeps
        // its present look as the default. Whichever id is used must still resolve to a component,
        // or the command ends before any carrier is written.
        if (!dflt && bind)
            if (const InstanceKind* k = bind->as<InstanceKind>()) dflt = k->component;
        const auto main = dflt ? comp_resolve_component(doc, *dflt) : std::nullopt;
        if (!main) return std::unexpected(cmd_error(kAdd, "default: a component id"));
        auto preferred = comp_parse_preferred(kAdd, doc, args);
        if (!preferred) return std::unexpected(preferred.error());
        def = PropInstanceSwap{*main, std::move(*preferred)};
    }
    // The definition is complete at this point, so a refused default or preferred list has left
    // the carriers' `props` as they were.
    for (NodeId c : carriers) {
        auto w = doc_node_mut(doc, c);
        if (!w) return std::unexpected(CmdError::no_such_node(c));
        if (ComponentKind* k = (*w)->as_mut<ComponentKind>()) k->props.insert_or_assign(name, def);
    }
    // Instances that already exist get the default as a value of their own; slot definitions carry
    // no default here and are left out.
    if (*which != PropType::slot) {
        const Json dflt = comp_prop_default_json(def);
        for (const auto& [main, instances] : comp_instances_by_main(doc, carriers))
            for (NodeId inst : instances) {
                const InstanceKind* k = doc_node(doc, inst)->as<InstanceKind>();
                // A value already stored under this name wins. The test reads the instance first,
                // so one that needs no change isn't opened for writing.
                if (k->props.contains(name)) continue;
                doc_node_mut_opt(doc, inst)->as_mut<InstanceKind>()->props.emplace(name, dflt);
            }
    }
    // Binding comes after the carriers are written because it refers to the property by name. No
    // field is given, which leaves that choice to the shared check.
    if (layer)
        if (auto bound = check_property_binding(kAdd, doc, *layer, name, std::nullopt); !bound)
            return std::unexpected(bound.error());
    Json out = Json::object();
    out["id"] = comp_id_json(owner.id);
    out["name"] = name;
    return out;
}

// A property is looked for among the variant axes first and then in the carriers' `props`. The
// first case rewrites variant names and may move variants; the second replaces definitions and, on
// a rename, the references to them. Clashes of a new name are refused before either begins.
CmdResult cmd_component_edit_property(const CmdCtx& ctx, const Json& args) {
    const std::vector<NodeId> targets = cmd_arg_target_ids(ctx.tab, args);
    if (targets.empty()) return std::unexpected(cmd_error(kEdit, "select a component"));
    auto name_arg = text_arg(kEdit, args, "name");
    if (!name_arg) return std::unexpected(name_arg.error());
    const std::string name = *name_arg;
    std::optional<std::string> new_name;
    // A name is a text: 1e308 would have become a property named "1e+308".
    if (cmd_arg_value_opt(args, "newName")) {
        auto nn = text_arg(kEdit, args, "newName");
        if (!nn) return std::unexpected(nn.error());
        auto checked = comp_check_property_name(kEdit, *nn);
        if (!checked) return std::unexpected(checked.error());
        // A new name equal to the present one counts as no rename; otherwise the clash check below
        // would find the property itself and refuse the edit.
        if (*checked != name) new_name = *checked;
    }
    Document& doc = ctx.doc();
    const NodeId target = targets.front();
    const PropertyOwner owner = doc_node(doc, target) ? comp_property_owner(doc, target) : PropertyOwner{};
    if (owner.kind == PropertyOwnerKind::none)
        return std::unexpected(cmd_error(kEdit, "select a component or component set"));
    const std::vector<NodeId> carriers = comp_property_targets(owner.kind, owner.id, doc);
    const std::vector<VariantAxis> axes =
        owner.kind == PropertyOwnerKind::set ? comp_variant_axes(doc, owner.id) : std::vector<VariantAxis>{};
    if (new_name && (carriers_hold(doc, carriers, *new_name) ||
                     std::ranges::find(axes, *new_name, &VariantAxis::property) != axes.end()))
        return std::unexpected(cmd_error_owned(kEdit, fmt::format("a property named `{}` already exists", *new_name)));

    if (auto axis = std::ranges::find(axes, name, &VariantAxis::property); axis != axes.end()) {
        const auto value = cmd_arg_str_opt(args, "value");
        const auto raw_new_value = cmd_arg_str_opt(args, "newValue");
        std::optional<std::string> new_value;
        // A value is renamed only when both `value` and `newValue` are given; one alone is
        // ignored. The old value must exist on the axis, and the new one may not hold the
        // separators of variant names.
        if (value && raw_new_value) {
            if (std::ranges::find(axis->values, *value) == axis->values.end())
                return std::unexpected(cmd_error_owned(kEdit, fmt::format("`{}` has no value `{}`", name, *value)));
            const std::string_view t = unicode_trim(*raw_new_value);
            if (t.empty() || t.find_first_of(",=") != std::string_view::npos)
                return std::unexpected(cmd_error(kEdit, "`newValue` must be non-empty, without ',' or '='"));
            new_value = std::string(t);
        }
        std::vector<std::string> order = axis_names(axes);
        const std::string key = new_name.value_or(name);
        // The new name takes the old one's place, so a rename alone doesn't reorder the pairs.
        std::ranges::replace(order, name, key);
        if (const Json* index = cmd_arg_value_opt(args, "index")) {
            const auto at = comp_json_whole(*index);
            if (!at) return std::unexpected(cmd_error(kEdit, "`index`: a property place (0 = first)"));
            // The place is counted in the list without the moved property, and too large an index
            // means the end. With Size, State, Icon, moving Size to 1 gives State, Size, Icon; an
            // index of 9 is cut to 2 and gives State, Icon, Size.
            std::erase(order, key);
            order.insert(order.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(*at, order.size())), key);
        }
        auto renamed = rename_variants(
            doc, owner.id, order,
            [&](VariantProps& pairs) {
                auto it = pairs.find(name);
                if (it == pairs.end()) return;
                // The value is changed while the entry still stands under its old name; the step
                // below erases that entry and ends the iterator's life. That is also why the value
                // is copied out before the erase.
                if (new_value && it->second == *value) it->second = *new_value;
                if (new_name) {
                    std::string v = it->second;
                    pairs.erase(it);
                    pairs.insert_or_assign(*new_name, std::move(v));
                }
            },
            false);
        if (!renamed) return std::unexpected(renamed.error());
        // This runs after the renaming, so both `key` and the requested value are compared with
        // the new names. If On has just become Active, the default must be given as "Active".
        if (auto dflt = cmd_arg_str_opt(args, "default")) {
            const auto current = comp_set_default_variant(doc, owner.id);
            VariantProps want = current ? comp_variant_pairs(doc_node(doc, *current)->name) : VariantProps{};
            // The best match differs from the present default in this property alone. From Size=S,
            // State=Off with a default of On, Size=S, State=On is sought first; failing that, the
            // first variant with State=On is taken, whatever its size.
            want.insert_or_assign(key, *dflt);
            std::optional<NodeId> chosen;
            const CompVariantNames names = comp_set_variant_names(doc, owner.id);
            for (const auto& [id, pairs] : names)
                if (pairs == want) {
                    chosen = id;
                    break;
                }
            if (!chosen)
                for (const auto& [id, pairs] : names)
                    if (auto it = pairs.find(key); it != pairs.end() && it->second == *dflt) {
                        chosen = id;
                        break;
                    }
            if (!current || !chosen)
                return std::unexpected(cmd_error_owned(kEdit, fmt::format("no variant has {}={}", key, *dflt)));
            if (*chosen != *current) {
                Node* a = doc_node_mut_opt(doc, *chosen);
                Node* b = doc_node_mut_opt(doc, *current);
                // No default is stored for a variant property; the chosen variant becomes the
                // default by trading places with the present one. Only these two entries are
                // swapped, so each keeps the rest of its transform. The variants can differ in
                // size, hence the fitting of the set afterwards.
                std::swap(a->transform.m[4], b->transform.m[4]);
                std::swap(a->transform.m[5], b->transform.m[5]);
                comp_grow_set_to_fit(doc, owner.id);
            }
        }
        return cmd_ok();
    }

    const PropDef* found = first_definition(doc, carriers, name);
    if (!found) return std::unexpected(cmd_error_owned(kEdit, fmt::format("no property named `{}`", name)));
    // A copy is needed because the loop below erases the entry that `found` points to. It also
    // means that every carrier holding the property ends up with the first carrier's definition
    // plus the edits.
    PropDef def = *found;
    std::optional<std::vector<NodeId>> preferred;
    if (cmd_arg_value_opt(args, "preferred")) {
        if (!std::holds_alternative<PropInstanceSwap>(def) && !std::holds_alternative<PropSlot>(def))
            return std::unexpected(cmd_error(kEdit, "`preferred` is for instance swap and slot properties"));
        auto list = comp_parse_preferred(kEdit, doc, args);
        if (!list) return std::unexpected(list.error());
        preferred = std::move(*list);
    }
    if (const Json* dflt = cmd_arg_value_opt(args, "default")) {
        // The value is parsed against the definition's own type, so the matching branch below can
        // read it without another check. At most one branch applies, as a variant holds one
        // alternative.
        auto v = comp_parse_prop_value(kEdit, doc, name, def, *dflt);
        if (!v) return std::unexpected(v.error());
        if (auto* b = std::get_if<PropBoolean>(&def)) b->default_value = v->get<bool>();
        if (auto* t = std::get_if<PropText>(&def)) t->default_value = v->get<std::string>();
        if (auto* s = std::get_if<PropInstanceSwap>(&def)) s->default_value = v->get<std::uint64_t>();
        if (auto* s = std::get_if<PropVariant>(&def)) s->default_value = v->get<std::string>();
    }
    if (preferred) {
        if (auto* s = std::get_if<PropInstanceSwap>(&def)) s->preferred = *preferred;
        if (auto* s = std::get_if<PropSlot>(&def)) s->preferred = *preferred;
    }
    // Instances are gathered only for a rename, since nothing else here touches them. The lookup
    // with `at` throws on a missing key, so the map must have an entry for each carrier that is
    // renamed, even one without instances.
    const auto instances = new_name ? comp_instances_by_main(doc, carriers) : std::map<NodeId, std::vector<NodeId>>{};
    for (NodeId c : carriers) {
        const Node* n = doc_node(doc, c);
        if (!n) return std::unexpected(CmdError::no_such_node(c));
        const ComponentKind* k = n->as<ComponentKind>();
        if (!k || !k->props.contains(name)) continue;
        ComponentKind* w = doc_node_mut_opt(doc, c)->as_mut<ComponentKind>();
        // Without the erase, a rename would leave the definition under both names. Carriers that
        // lack the property were skipped above, so an edit never spreads it to them.
        w->props.erase(name);
        w->props.insert_or_assign(new_name.value_or(name), def);
        if (new_name)
            if (auto r = comp_rename_prop_refs(doc, c, name, *new_name, instances.at(c)); !r)
                return std::unexpected(r.error());
    }
    return cmd_ok();
}

// A variant property goes by erasing its pair from every variant name; others are erased from each
// carrier that holds them, together with the references to them.
CmdResult cmd_component_delete_property(const CmdCtx& ctx, const Json& args) {
    const std::vector<NodeId> targets = cmd_arg_target_ids(ctx.tab, args);
    if (targets.empty()) return std::unexpected(cmd_error(kDelete, "select a component"));
    auto name_arg = text_arg(kDelete, args, "name");
    if (!name_arg) return std::unexpected(name_arg.error());
    const std::string name = *name_arg;
    if (!ctx.tab) return std::unexpected(CmdError::no_document());
    Document& doc = doc_mut(*ctx.tab);
    const NodeId target = targets.front();
    const PropertyOwner owner = doc_node(doc, target) ? comp_property_owner(doc, target) : PropertyOwner{};
    if (owner.kind == PropertyOwnerKind::none)
        return std::unexpected(cmd_error(kDelete, "select a component or component set"));
    if (owner.kind == PropertyOwnerKind::set) {
        const std::vector<VariantAxis> axes = comp_variant_axes(doc, owner.id);
        if (std::ranges::find(axes, name, &VariantAxis::property) != axes.end()) {
            auto renamed = rename_variants(
                doc, owner.id, axis_names(axes), [&](VariantProps& pairs) { pairs.erase(name); }, true);
            if (!renamed) return std::unexpected(renamed.error());
            return cmd_ok();
        }
    }
    bool held = false;
    const std::vector<NodeId> carriers = comp_property_targets(owner.kind, owner.id, doc);
    const auto instances = comp_instances_by_main(doc, carriers);
    for (NodeId c : carriers) {
        const Node* n = doc_node(doc, c);
        const ComponentKind* k = n ? n->as<ComponentKind>() : nullptr;
        if (!k || !k->props.contains(name)) continue;
        held = true;
        doc_node_mut_opt(doc, c)->as_mut<ComponentKind>()->props.erase(name);
        // No new name means that the references to the property are dropped instead of renamed.
        if (auto r = comp_rename_prop_refs(doc, c, name, std::nullopt, instances.at(c)); !r)
            return std::unexpected(r.error());
    }
    // It is enough that one carrier held the property; the error is for a name found in none.
    if (!held) return std::unexpected(cmd_error_owned(kDelete, fmt::format("no property named `{}`", name)));
    return cmd_ok();
}

CmdResult cmd_component_bind_property(const CmdCtx& ctx, const Json& args) {
    std::optional<NodeId> layer = cmd_arg_node_id_opt(args, "layer");
    if (!layer) {
        const std::vector<NodeId> targets = cmd_arg_target_ids(ctx.tab, args);
        if (!targets.empty()) layer = targets.front();
    }
    if (!layer) return std::unexpected(cmd_error(kBind, "`layer` required"));
    const std::optional<std::string> property = cmd_arg_str_opt(args, "property");
    const std::optional<std::string> field = cmd_arg_str_opt(args, "field");
    // Only the field's spelling is checked here. Whether it suits the layer and the property, and
    // what a missing one means, is left to the shared check that adding a property also uses.
    if (field && *field != "visible" && *field != "characters" && *field != "mainComponent" && *field != "slot")
        return std::unexpected(cmd_error(kBind, "field: visible|characters|mainComponent|slot"));
    auto bound = check_property_binding(kBind, ctx.doc(), *layer, property, field);
    if (!bound) return std::unexpected(bound.error());
    return cmd_ok();
}

CmdResult cmd_component_properties(const CmdCtx& ctx, const Json& args) {
    const std::vector<NodeId> targets = cmd_arg_target_ids(ctx.tab, args);
    if (targets.empty()) return std::unexpected(cmd_error(kProperties, "select a component or instance"));
    return comp_properties_json(*ctx.tab->document, targets.front());
}

}  // namespace zelto
