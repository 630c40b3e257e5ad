// Overrides of instances by command: one group or all of one layer given back to the main, whole
// instances reset, overrides pushed into the main component, and a deleted main restored from one
// of its instances. The synchronisation after each command brings the shown values up to date.
#include <algorithm>
#include <array>
#include <map>
#include <set>

#include <fmt/format.h>

#include "component.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/components/comp_ops.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "areas/components/comp_groups.hpp"
#include "zelto/engine/components/comp_ops.hpp"
#include "areas/components/comp_relink.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/document/walk_limits.hpp"

namespace zelto {

namespace {

constexpr std::string_view kResetOverride = "component.resetOverride";
constexpr std::string_view kResetInstance = "component.resetInstance";
constexpr std::string_view kPush = "component.pushChanges";
constexpr std::string_view kRestore = "component.restoreMain";

// The groups in the order the reset command's help and its error list them.
constexpr std::array<std::string_view, 20> kResetGroups = {
    "fills",     "strokes", "effects", "opacity", "visible",      "name", "corners", "characters", "textStyle", "padding",
    "gap", "alignment", "grids", "exports", "interactions", "size", "position", "component", "props", "slot",
};

// An outermost instance's values back to its main's defaults; whether they changed.
bool reset_values(Document& doc, NodeId instance) {
    // The id must be that of an instance, as the kind is used unchecked. With the main deleted
    // there are no defaults to read, so the values are left alone.
    const InstanceKind* k = doc_node(doc, instance)->as<InstanceKind>();
    const Node* main = doc_node(doc, k->component);
    if (!main) return false;
    CompPropValues defaults = comp_default_prop_values(*main);
    // Equal values return before write access is taken, because taking it would mark the layer as
    // changed for the synchronisation.
    if (defaults == k->props) return false;
    doc_node_mut_opt(doc, instance)->as_mut<InstanceKind>()->props = std::move(defaults);
    return true;
}

// Whether `id` is `root` itself or lies below it. The walk up is bounded, so even a damaged parent
// chain that loops ends, with false as the answer.
bool inside(const Document& doc, NodeId id, NodeId root) {
    NodeId cur = id;
    for (std::size_t i = 0; i <= kWalkUpLimit; ++i) {
        if (cur == root) return true;
        const Node* n = doc_node(doc, cur);
        if (!n || !n->parent) return false;
        cur = *n->parent;
    }
    return false;
}

}  // namespace

// Gives one override group, or all of them, of the first target back to the main. Only the
// override marks and the instance's property values are changed here; the shown values follow in
// the synchronisation.
CmdResult cmd_component_reset_override(const CmdCtx& ctx, const Json& args) {
    const std::vector<NodeId> targets = cmd_arg_target_ids(ctx.tab, args);
    if (targets.empty()) return std::unexpected(cmd_error(kResetOverride, "select a layer inside an instance"));
    const auto group = cmd_arg_str_opt(args, "group");
    if (group && std::ranges::find(kResetGroups, *group) == kResetGroups.end()) {
        std::string known;
        for (std::string_view g : kResetGroups) known += fmt::format("{}{}", known.empty() ? "" : ", ", g);
        return std::unexpected(
            cmd_error_owned(kResetOverride, fmt::format("unknown group `{}` (known: {})", *group, known)));
    }
    Document& doc = ctx.doc();
    const NodeId target = targets.front();
    const Node* t = doc_node(doc, target);
    if (!t || !t->source || comp_chain_instances(doc, target).empty())
        return std::unexpected(cmd_error(kResetOverride, "not a layer of an instance"));
    // Both this and the copy of the overrides are taken before the write, since the result is
    // worked out by comparing with the state before it.
    const bool outermost = t->is<InstanceKind>() && !comp_is_inside_instance(doc, target);
    const std::set<std::string> was = t->overrides();
    Node* w = doc_node_mut_opt(doc, target);
    if (group)
        w->overrides_mut().erase(*group);
    else if (!w->overrides().empty())
        w->set_overrides({});
    bool changed = w->overrides() != was;
    // An instance's property values are stored in its kind, apart from the override marks, so they
    // are reset separately. reset_values stands on the left of `||` because on the right it would
    // be skipped whenever an override had already been removed.
    if (outermost && (!group || *group == "props")) changed = reset_values(doc, target) || changed;
    Json out = Json::object();
    out["changed"] = changed;
    return out;
}

// Clears the overrides of the instance each target belongs to, with all layers below it. Targets
// outside any instance are passed over, and it is an error if that leaves none.
CmdResult cmd_component_reset_instance(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids(kResetInstance, args);
    if (!targets) return std::unexpected(targets.error());
    Document& doc = ctx.doc();
    Json list = Json::array();
    for (NodeId target : *targets) {
        const std::vector<NodeId> chain = comp_chain_instances(doc, target);
        if (chain.empty()) continue;
        const NodeId inst = chain.front();
        const bool outermost = !comp_is_inside_instance(doc, inst);
        for (NodeId id : doc_subtree_ids(doc, inst)) {
            const Node* n = doc_node(doc, id);
            // An outermost instance keeps its own size override. With `size` and `fills` on it,
            // two is more than the one allowed, so the set becomes just `size`; with `size` alone
            // nothing is written. Other layers are cleared as soon as they have one override.
            const bool keep_size = id == inst && outermost && n->overrides().contains("size");
            if (n->overrides().size() <= (keep_size ? 1u : 0u)) continue;
            Node* w = doc_node_mut_opt(doc, id);
            w->set_overrides(keep_size ? std::set<std::string>{"size"} : std::set<std::string>{});
        }
        if (outermost) {
            reset_values(doc, inst);
            // Read again because reset_values may have written the node. The bindings are searched
            // before write access is taken, so an instance without property bindings isn't marked
            // as changed for nothing.
            const Node* n = doc_node(doc, inst);
            if (std::ranges::any_of(n->bound(), [](const auto& kv) { return comp_is_property_binding(kv.first); }))
                std::erase_if(doc_node_mut_opt(doc, inst)->bound_mut(),
                              [](const auto& kv) { return comp_is_property_binding(kv.first); });
        }
        list.push_back(comp_id_json(inst));
    }
    if (list.empty()) return std::unexpected(CmdError::unavailable(std::string(kResetInstance), "select an instance"));
    Json out = Json::object();
    out["ids"] = std::move(list);
    return out;
}

// Copies overridden groups from the instance's layers onto the layers of its main and then removes
// those override marks. `layers` counts the layers that had at least one group pushed.
CmdResult cmd_component_push_changes(const CmdCtx& ctx, const Json& args) {
    const std::vector<NodeId> targets = cmd_arg_target_ids(ctx.tab, args);
    if (targets.empty()) return std::unexpected(cmd_error(kPush, "select an instance"));
    Document& doc = ctx.doc();
    const std::vector<NodeId> chain = comp_chain_instances(doc, targets.front());
    if (chain.empty()) return std::unexpected(cmd_error(kPush, "not an instance"));
    const NodeId inst = chain.back();
    const NodeId main = doc_node(doc, inst)->as<InstanceKind>()->component;
    if (!doc_node(doc, main)) return std::unexpected(CmdError::unavailable(std::string(kPush), std::string(kCompDeletedMainMessage)));
    std::uint64_t layers = 0;
    for (NodeId id : doc_subtree_ids(doc, inst)) {
        const Node* n = doc_node(doc, id);
        // The instance itself corresponds to the main, and each layer below it to the layer named
        // by its `source`. Layers without a counterpart have nowhere to push to.
        const std::optional<NodeId> counterpart = id == inst ? std::optional<NodeId>(main) : n->source;
        if (!counterpart || n->overrides().empty()) continue;
        const Node* c = doc_node(doc, *counterpart);
        // A nested instance's layers may have a source outside this main. Those are skipped, so
        // the push doesn't reach into other components.
        if (!c || !inside(doc, *counterpart, main)) continue;
        std::vector<std::string> pushed;
        Node copy = *c;
        for (const std::string& g : n->overrides()) {
            // These groups belong to the instance alone and stay overridden, as does the
            // instance's own name. From an instance with `fills`, `name` and `size` only `fills`
            // is pushed; a layer below it would push its `name` too.
            if (g == "size" || g == "position" || g == "component" || g == "props" || g == "slot") continue;
            if (g == "name" && id == inst) continue;
            comp_copy_group(*n, copy, g);
            pushed.push_back(g);
        }
        if (pushed.empty()) continue;
        **doc_node_mut(doc, *counterpart) = std::move(copy);
        Node* w = doc_node_mut_opt(doc, id);
        // Only the pushed groups lose their mark, and only after the main has received the values.
        for (const std::string& g : pushed) w->overrides_mut().erase(g);
        ++layers;
    }
    Json out = Json::object();
    out["layers"] = layers;
    return out;
}

// Rebuilds a deleted main from the first target, which must be an outermost instance. The subtree
// is copied, the original removed, and the copy inserted at the same place as a component under
// the main's old id, so other instances that still hold that id find a main again.
CmdResult cmd_component_restore_main(const CmdCtx& ctx, const Json& args) {
    const std::vector<NodeId> targets = cmd_arg_target_ids(ctx.tab, args);
    if (targets.empty()) return std::unexpected(cmd_error(kRestore, "select an instance"));
    Document& doc = ctx.doc();
    const NodeId target = targets.front();
    const Node* t = doc_node(doc, target);
    if (!t || !t->is<InstanceKind>()) return std::unexpected(cmd_error(kRestore, "select an instance"));
    const NodeId main = t->as<InstanceKind>()->component;
    if (doc_node(doc, main))
        return std::unexpected(CmdError::unavailable(std::string(kRestore), "the main component still exists"));
    if (comp_is_inside_instance(doc, target))
        return std::unexpected(CmdError::unavailable(std::string(kRestore), "select the outer instance"));
    if (!t->parent) return std::unexpected(cmd_error(kRestore, "no parent"));
    const NodeId parent = *t->parent;
    // Taken before the removal below, after which the instance has no place among its parent's
    // children any more.
    const auto index = doc_parent_index(doc, target);

    // The deleted main's ids come back: the instance takes the main's, its layers those of the main
    // layers they copied (each once); the others get fresh ids.
    const std::vector<NodeId> subtree = doc_subtree_ids(doc, target);
    std::map<NodeId, NodeId> ids{{target, main}};
    std::set<NodeId> used{main};
    for (NodeId id : subtree) {
        if (id == target) continue;
        const std::optional<NodeId> s = doc_node(doc, id)->source;
        // A source id is reused only if no node holds it now and no earlier layer took it. With
        // main 7 gone, instance 20 becomes 7; of its layers 21 and 22, both copied from the
        // deleted 8, the first becomes 8 and the second gets a fresh id.
        if (s && !doc_node(doc, *s) && used.insert(*s).second) {
            ids.emplace(id, *s);
            continue;
        }
        auto fresh = doc_alloc_node_id(doc);
        if (!fresh) return std::unexpected(cmd_error_from_doc(fresh.error()));
        used.insert(*fresh);
        ids.emplace(id, *fresh);
    }
    std::vector<Node> copies;
    std::vector<NodeId> nested;
    copies.reserve(subtree.size());
    for (NodeId id : subtree) {
        Node c = *doc_node(doc, id);
        if (id == target) {
            ComponentKind k;
            // The instance's values become the defaults of the new main's properties, typed by
            // their JSON form. A whole number counts only if it names an existing node, and values
            // of any other form are dropped.
            for (const auto& [name, value] : c.as<InstanceKind>()->props) {
                const Json& v = value.json();
                if (v.is_boolean()) k.props.emplace(name, PropBoolean{v.get<bool>()});
                else if (v.is_string()) k.props.emplace(name, PropText{v.get<std::string>()});
                else if (auto ref = comp_json_whole(v); ref && doc_node(doc, *ref))
                    k.props.emplace(name, PropInstanceSwap{*ref, {}});
            }
            // Replaces the instance kind only after its values were read in the loop above.
            // Source, overrides and property references go as well, because a main copies nothing.
            c.kind = KindBox<ComponentKind>(std::move(k));
            c.source.reset();
            if (!c.overrides().empty()) c.set_overrides({});
            if (!c.prop_refs().empty()) c.set_prop_refs({});
        } else if (c.parent && comp_enclosing_instance(doc, *c.parent) == target) {
            // Nested instances remain instances and are noted under their new ids. Plain layers
            // become originals, without source or overrides. Layers deeper inside a nested
            // instance match neither case and keep both.
            if (c.is<InstanceKind>()) {
                nested.push_back(ids.at(id));
            } else {
                c.source.reset();
                if (!c.overrides().empty()) c.set_overrides({});
            }
        }
        copies.push_back(std::move(c));
    }
    // All copies and the id map are complete by now, so nothing is read from the old subtree once
    // it is gone.
    if (auto r = doc_remove_node(doc, target); !r) return std::unexpected(cmd_error_from_doc(r.error()));
    if (auto r = doc_insert_remapped(doc, copies, ids, target, parent, index); !r)
        return std::unexpected(cmd_error_from_doc(r.error()));
    // Relinking has to wait for the insertion, because the ids in `nested` exist in the document
    // only from then on.
    for (NodeId inner : nested) comp_relink_instance(doc, inner);
    // The target's old id left the document with the removal, so the selection moves to the
    // restored main.
    engine_set_selection(*ctx.tab, {main});
    Json out = Json::object();
    out["id"] = comp_id_json(main);
    return out;
}

}  // namespace zelto
