// Instance properties, swaps and exposed nested instances by command: values set on instances
// (variant values switch variants), another main for instances, the instance under a page point
// swapped, and the exposed copies below an instance.
#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "instance.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "zelto/engine/components/comp_defs.hpp"
#include "zelto/engine/components/comp_ops.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/routines/component_routines.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Changes what existing instances show, or lists the exposed copies nested in one. Setting
// properties goes target by target with a shared cache of set data: it first settles which variant
// the instance should use, then checks the remaining values against that variant's definitions,
// and writes last. Swapping resolves the new main once and applies it to each target. Swapping at
// a point finds the instance, resets its overrides and hands over to the plain swap through an
// arguments object it builds itself.
constexpr std::string_view kSetProperties = "instance.setProperties";
constexpr std::string_view kSwap = "instance.swap";
constexpr std::string_view kSwapAt = "instance.swapAt";

// A set's axes and its variants' pairs, read once per command however many instances use them.
struct SetNames {
    std::vector<VariantAxis> axes;
    CompVariantNames variants;
    // Points into `variants` of the same object, so that list must not change once this is filled,
    // and a copy of the struct would still point into the original.
    std::map<NodeId, const VariantProps*> by_id;
};

// The returned reference and the pointers inside stay valid as further sets are added, because a
// std::map doesn't move its entries. They last as long as `cache` does.
const SetNames& set_names(const Document& doc, NodeId set, std::map<NodeId, SetNames>& cache) {
    auto [it, fresh] = cache.try_emplace(set);
    if (fresh) {
        it->second.axes = comp_variant_axes(doc, set);
        it->second.variants = comp_set_variant_names(doc, set);
        // Filled when `variants` is complete and in its final place; pairs added later could move
        // the ones already pointed at.
        for (const auto& [id, pairs] : it->second.variants) it->second.by_id.emplace(id, &pairs);
    }
    return it->second;
}

// Lets a JSON value that isn't a string match an axis value by its text: true becomes "true" and 2
// becomes "2".
std::string value_text(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// Works in three steps: variant values pick the next main, the other values are parsed against
// that main's definitions, and the instance is written at the end. An error in the first two steps
// leaves this instance as it was.
CmdStatus set_properties(Document& doc, NodeId id, const Json& properties, std::map<NodeId, SetNames>& cache) {
    const Node* inst = doc_node(doc, id);
    const InstanceKind* k = inst ? inst->as<InstanceKind>() : nullptr;
    if (!k) return std::unexpected(cmd_error_owned(kSetProperties, fmt::format("{} is not an instance", id)));
    const NodeId main = k->component;
    const Node* m = doc_node(doc, main);
    const Node* parent = m && m->parent ? doc_node(doc, *m->parent) : nullptr;
    // Null when the main is missing or stands outside a set. There are no axes then, and every
    // name given is treated as a component property.
    const SetNames* names = parent && parent->is<ComponentSetKind>() ? &set_names(doc, parent->id, cache) : nullptr;
    VariantProps current;
    if (names) {
        // The parsed pairs are normally at hand by id; the main's name is parsed again only when
        // the set's list lacks it.
        auto it = names->by_id.find(main);
        current = it != names->by_id.end() ? *it->second : comp_variant_pairs(m->name);
    } else if (m) {
        current = comp_variant_pairs(m->name);
    }
    // Kept to tell values that really change from those the instance already has.
    const VariantProps before = current;
    // Set aside because their definitions belong to the variant chosen further down. The pointers
    // lead into `properties`, which outlives this call.
    std::vector<std::pair<std::string, const Json*>> kept;
    for (const auto& [name, value] : properties.items()) {
        // An axis takes precedence over a component property of the same name.
        const VariantAxis* axis = nullptr;
        if (names)
            for (const VariantAxis& a : names->axes)
                if (a.property == name) axis = &a;
        if (!axis) {
            kept.emplace_back(name, &value);
            continue;
        }
        std::string text = value_text(value);
        // Only values already found on the axis are accepted, and the comparison is exact, with no
        // trimming or change of case.
        if (std::ranges::find(axis->values, text) == axis->values.end())
            return std::unexpected(cmd_error_owned(
                kSetProperties, fmt::format("`{}` must be one of {}", name, comp_quoted_list(axis->values))));
        current.insert_or_assign(name, std::move(text));
    }
    NodeId next = main;
    // Asking for the values the instance already shows changes nothing here, so no other variant
    // is looked for.
    if (names && current != before) {
        // The values asked for come first: of the variants that have them all, the one closest in the rest.
        // A closest match over every axis alike could keep the current variant for its other values.
        CompVariantNames having;
        for (const auto& [vid, pairs] : names->variants)
            if (std::ranges::all_of(current, [&](const auto& kv) {
                    // An unchanged pair passes for every variant, so only changed values filter.
                    // From Size=S, State=On with State=Off asked for, a variant Size=M, State=Off
                    // stays in the list although its size differs.
                    if (before.contains(kv.first) && before.at(kv.first) == kv.second) return true;
                    const auto it = pairs.find(kv.first);
                    return it != pairs.end() && it->second == kv.second;
                }))
                having.emplace_back(vid, pairs);
        // The full combination ranks the variants left over, so one that also has Size=S comes
        // before the others. If none is left, the instance keeps its main.
        next = comp_find_variant_in(having, current).value_or(main);
    }
    // Definitions come from the new variant, not the old one, so one call can switch the variant
    // and set a property that only the new one has.
    const Node* nm = doc_node(doc, next);
    const ComponentKind* defs = nm ? nm->as<ComponentKind>() : nullptr;
    std::vector<std::pair<std::string, Json>> values;
    for (const auto& [name, value] : kept) {
        const PropDef* def = nullptr;
        if (defs)
            if (auto it = defs->props.find(name); it != defs->props.end()) def = &it->second;
        if (!def) {
            // Gathers the names that would have been accepted, component properties first and then
            // axes, for the error text.
            std::string known;
            if (defs)
                for (const auto& [n, d] : defs->props) known += (known.empty() ? "" : ", ") + n;
            if (names)
                for (const VariantAxis& a : names->axes) known += (known.empty() ? "" : ", ") + a.property;
            return std::unexpected(
                cmd_error_owned(kSetProperties, fmt::format("unknown property `{}` (known: {})", name, known)));
        }
        auto v = comp_parse_prop_value(kSetProperties, doc, name, *def, *value);
        if (!v) return std::unexpected(v.error());
        values.emplace_back(name, std::move(*v));
    }
    // The node is opened for writing only now that every value has been parsed.
    Node* w = doc_node_mut_opt(doc, id);
    InstanceKind* wk = w->as_mut<InstanceKind>();
    wk->component = next;
    for (auto& [name, v] : values) wk->props.insert_or_assign(name, std::move(v));
    // Gives the instance a value for each property of its new main that it has none for. Values
    // already there are kept, and slots are left out.
    if (defs)
        for (const auto& [name, def] : defs->props)
            if (!std::holds_alternative<PropSlot>(def) && !wk->props.contains(name))
                wk->props.emplace(name, comp_prop_default_json(def));
    return {};
}

}  // namespace

CmdResult cmd_instance_set_properties(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids(kSetProperties, args);
    if (!targets) return std::unexpected(targets.error());
    // The object test comes first, so arguments of another JSON type give the error below instead
    // of a failed lookup.
    const Json* properties = args.is_object() && args.contains("properties") ? &args["properties"] : nullptr;
    if (!properties || !properties->is_object())
        return std::unexpected(cmd_error(kSetProperties, "`properties` object required"));
    Document& doc = ctx.doc();
    // Lives for one command. The loop writes only to instances and never to a set's variants, so
    // entries stay right from one target to the next.
    std::map<NodeId, SetNames> cache;
    for (NodeId id : *targets)
        if (auto r = set_properties(doc, id, *properties, cache); !r) return std::unexpected(r.error());
    return cmd_ok();
}

CmdResult cmd_instance_swap(const CmdCtx& ctx, const Json& args) {
    auto component = cmd_arg_node_id(kSwap, args, "component");
    if (!component) return std::unexpected(component.error());
    auto targets = ctx.target_ids(kSwap, args);
    if (!targets) return std::unexpected(targets.error());
    if (!ctx.tab) return std::unexpected(CmdError::no_document());
    Document& doc = doc_mut(*ctx.tab);
    // Resolved once before the loop, so a wrong component is refused before any instance has
    // changed.
    const auto main = instance_main_of(kSwap, doc, *component);
    if (!main) return std::unexpected(main.error());
    for (NodeId id : *targets)
        if (auto r = comp_swap_main(doc, id, *main); !r) return std::unexpected(cmd_error_owned(kSwap, r.error()));
    return cmd_ok();
}

CmdResult cmd_instance_swap_at(const CmdCtx& ctx, const Json& args) {
    auto component = cmd_arg_node_id(kSwapAt, args, "component");
    if (!component) return std::unexpected(component.error());
    auto x = cmd_arg_number(kSwapAt, args, "x");
    if (!x) return std::unexpected(x.error());
    auto y = cmd_arg_number(kSwapAt, args, "y");
    if (!y) return std::unexpected(y.error());
    const auto main = instance_main_of(kSwapAt, *ctx.tab->document, *component);
    if (!main) return std::unexpected(main.error());
    // Passes the set's name as well as the main, so that the search can prefer an instance of the
    // same set where several lie under the point.
    const auto inst = comp_instance_at_point(*ctx.tab->document, ctx.tab->page, *x, *y,
                                             comp_set_name_of_variant(*ctx.tab->document, *main), *main);
    if (!inst)
        return std::unexpected(CmdError::unavailable(std::string(kSwapAt), "there is no instance at that point to swap"));
    // Runs while the instance still has its old main. `cmd_instance_swap` doesn't make this call
    // itself, so the order of the two steps matters here.
    comp_reset_overrides_after_swap(ctx.doc(), *inst);
    Json swap = Json::object();
    // Names the found instance outright, so the swap doesn't act on whatever is selected.
    swap["ids"] = Json::array({comp_id_json(*inst)});
    swap["component"] = comp_id_json(*main);
    if (auto r = cmd_instance_swap(ctx, swap); !r) return std::unexpected(r.error());
    engine_set_selection(*ctx.tab, {*inst});
    Json out = Json::object();
    out["id"] = comp_id_json(*inst);
    out["component"] = comp_id_json(*main);
    return out;
}

CmdResult cmd_instance_exposed(const CmdCtx& ctx, const Json& args) {
    const std::vector<NodeId> targets = cmd_arg_target_ids(ctx.tab, args);
    if (targets.empty()) return std::unexpected(cmd_error("instance.exposed", "select an instance"));
    const Document& doc = *ctx.tab->document;
    Json list = Json::array();
    // Only the first target is looked at. Copies without an entry are skipped, and an empty list
    // is a normal answer, not an error.
    for (NodeId id : comp_exposed_instances(doc, targets.front()))
        if (auto entry = comp_exposed_entry(id, doc)) list.push_back(std::move(*entry));
    Json out = Json::object();
    out["instances"] = std::move(list);
    return out;
}

}  // namespace zelto
