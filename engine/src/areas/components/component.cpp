// The component area: layers become components or variants of a set; an instance is detached from
// its main. The rows of the whole area are gathered here; their handlers live in the verb files.
#include "component.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "areas/components/comp_groups.hpp"
#include "zelto/engine/components/comp_ops.hpp"
#include "areas/components/comp_open_cycles.hpp"
#include "areas/components/comp_relink.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/tree_order.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// The ids used for resolving targets and for naming the command in errors. They have to stay equal
// to the ids in the rows at the end of the file.
constexpr std::string_view kCreate = "component.create";
constexpr std::string_view kDetach = "component.detach";

// The frame that `object.frameSelection` wraps the layers in.
std::expected<NodeId, CmdError> wrap_in_frame(const CmdCtx& ctx, const std::vector<NodeId>& ids) {
    // Looked up in the catalogue instead of called directly, so the wrapping is the same as the
    // user's own command. A row can be listed with a null handler, as the playground row below is,
    // hence the second check.
    const CommandSpec* wrap = engine_command_lookup("object.frameSelection");
    if (!wrap || !wrap->handler) return std::unexpected(CmdError::message("frame selection unavailable"));
    Json args = Json::object();
    args["ids"] = Json::array();
    for (NodeId id : ids) args["ids"].push_back(comp_id_json(id));
    auto r = wrap->run(ctx, args);
    if (!r) return std::unexpected(r.error());
    // The new frame is known only from the `id` in the wrap command's answer. An answer of another
    // shape counts as a failed wrap, because the caller has no other way to find the frame.
    auto frame = r->is_object() && r->contains("id") ? cmd_json_node_id((*r)["id"]) : std::nullopt;
    if (!frame) return std::unexpected(CmdError::message("wrap failed"));
    return *frame;
}

}  // namespace

// Makes one component out of all targets together. The targets are checked, reduced to the
// outermost ones, and then either the single frame or group is converted in place or everything is
// wrapped in a new frame that is converted instead. The component ends up selected and its id is
// returned.
CmdResult cmd_component_create(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids(kCreate, args);
    if (!targets) return std::unexpected(targets.error());
    {
        // Every target is checked before the wrap and the writes further down, so one layer inside
        // an instance refuses the whole command while this handler has still changed nothing.
        const Document& doc = *ctx.tab->document;
        for (NodeId id : *targets)
            if (comp_is_inside_instance(doc, id))
                return std::unexpected(
                    CmdError::unavailable(std::string(kCreate), "layers inside an instance can't become components"));
    }
    // The outermost targets, once each. A target with another target among its ancestors is
    // dropped, since it already travels with that ancestor: for targets A, B, A with B inside A,
    // only A remains.
    std::vector<NodeId> top;
    {
        const Document& doc = *ctx.tab->document;
        for (NodeId id : *targets) {
            const std::vector<NodeId> up = doc_ancestor_ids(doc, id);
            const bool below = std::ranges::any_of(
                up, [&](NodeId a) { return std::ranges::find(*targets, a) != targets->end(); });
            if (!below && std::ranges::find(top, id) == top.end()) top.push_back(id);
        }
        // The wrap receives the layers in tree order, whatever order they were selected or passed
        // in.
        top = cmd_ids_in_tree_order(doc, top);
    }
    NodeId target = 0;
    // Null unless exactly one layer is left. Two frames are therefore wrapped like any other
    // layers, and so is a single layer that is neither a frame nor a group.
    const Node* only = top.size() == 1 ? doc_node(*ctx.tab->document, top.front()) : nullptr;
    if (only && (only->is<FrameKind>() || only->is<GroupKind>())) {
        target = top.front();
    } else {
        auto frame = wrap_in_frame(ctx, top);
        if (!frame) return std::unexpected(frame.error());
        target = *frame;
        // Asked for only now, after the wrap command has run on the same context, so that the
        // steps below work on the document with the new frame in it.
        Document& doc = ctx.doc();
        // A single wrapped layer passes its name on to the component. The name is copied into its
        // own string before write access to the frame is taken. With several layers it stays empty
        // and the frame keeps the name the wrap gave it.
        std::string name;
        if (top.size() == 1)
            if (const Node* n = doc_node(doc, top.front())) name = n->name;
        auto w = doc_node_mut(doc, target);
        if (!w) return std::unexpected(cmd_error_from_doc(w.error()));
        (*w)->set_fills({});
        if (!name.empty()) (*w)->name = name;
    }
    Document& doc = ctx.doc();
    auto w = doc_node_mut(doc, target);
    if (!w) return std::unexpected(cmd_error_from_doc(w.error()));
    Node& n = **w;
    // This has to be asked before the kind is replaced below, because afterwards nothing tells a
    // former group from a former frame. A former group gets no fills, no clipping and a
    // pass-through blend mode.
    if (n.is<GroupKind>()) {
        n.set_fills({});
        n.clip = false;
        n.blend = BlendMode::passThrough;
    }
    // Only the kind is exchanged. The node keeps its id and its place in the tree, so for a frame
    // or group the returned id is the one that was passed in.
    n.kind = KindBox<ComponentKind>(ComponentKind{});
    engine_set_selection(*ctx.tab, {target});
    Json out = Json::object();
    out["id"] = comp_id_json(target);
    return out;
}

// Runs the create command once per target, each time with a single id, so three targets give three
// components where one create call would give one around them all. The first failure ends the
// command with that error.
CmdResult cmd_component_create_multiple(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids("component.createMultiple", args);
    if (!targets) return std::unexpected(targets.error());
    Json made = Json::array();
    std::vector<NodeId> selection;
    for (NodeId id : *targets) {
        Json one = Json::object();
        one["ids"] = Json::array({comp_id_json(id)});
        auto r = cmd_component_create(ctx, one);
        if (!r) return std::unexpected(r.error());
        const auto c = r->is_object() && r->contains("id") ? cmd_json_node_id((*r)["id"]) : std::nullopt;
        if (!c) {
            // A null holds the place of a target whose answer had no id, so that the i-th entry of
            // `ids` still belongs to the i-th target. The selection leaves it out.
            made.push_back(Json());
            continue;
        }
        made.push_back(comp_id_json(*c));
        selection.push_back(*c);
    }
    // Each create call selected its own component, which would leave just the last one selected.
    // This puts all of them in the selection.
    engine_set_selection(*ctx.tab, selection);
    Json out = Json::object();
    out["ids"] = std::move(made);
    return out;
}

// Puts existing components into one new component set and gives them variant names. The set is
// selected and its id returned.
CmdResult cmd_component_combine_variants(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids(kCompCombineVariants, args);
    if (!targets) return std::unexpected(targets.error());
    Document& doc = ctx.doc();
    // The kinds are checked for all targets before the set is built, so a selection with anything
    // else in it is refused as a whole.
    for (NodeId id : *targets) {
        const Node* n = doc_node(doc, id);
        if (!n || !n->is<ComponentKind>())
            return std::unexpected(cmd_error(kCompCombineVariants, "select components only"));
    }
    // The tree order, not the selection order, decides which component is the first and so gets
    // the default name below.
    const std::vector<NodeId> ordered = cmd_ids_in_tree_order(doc, *targets);
    auto set = comp_combine_into_set(doc, ordered);
    if (!set) return std::unexpected(set.error());
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        Node* w = doc_node_mut_opt(doc, ordered[i]);
        if (!w) return std::unexpected(CmdError::no_such_node(ordered[i]));
        // A name with `=` in it is taken as a variant name already and kept, but it still uses up
        // its number. Three components whose second is called `Size=L` become `Property
        // 1=Default`, `Size=L` and `Property 1=Variant3`.
        if (w->name.find('=') != std::string::npos) continue;
        w->name = i == 0 ? std::string("Property 1=Default") : fmt::format("Property 1=Variant{}", i + 1);
    }
    engine_set_selection(*ctx.tab, {*set});
    Json out = Json::object();
    out["id"] = comp_id_json(*set);
    return out;
}

// Detaches each targeted instance in turn and selects the detached ones. Targets that aren't
// instances are passed over, and the command fails only when none was left to detach or one is
// nested.
CmdResult cmd_component_detach(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids(kDetach, args);
    if (!targets) return std::unexpected(targets.error());
    std::vector<NodeId> detached;
    for (NodeId id : *targets) {
        Document& doc = ctx.doc();
        const Node* n = doc_node(doc, id);
        if (!n || !n->is<InstanceKind>()) continue;
        // Asked anew for each target, against the document as the earlier detaches of this run
        // left it. The order of the targets can therefore matter when an outer instance and one
        // inside it are both given.
        if (comp_is_inside_instance(doc, id))
            return std::unexpected(CmdError::unavailable(
                std::string(kDetach), "a nested instance can't be detached on its own: detach the outer instance first"));
        comp_detach_instance(doc, id);
        detached.push_back(id);
    }
    // Reached with an empty list when every target was skipped. Without this the selection would
    // be emptied and the command would report success.
    if (detached.empty()) return std::unexpected(CmdError::unavailable(std::string(kDetach), "select an instance"));
    engine_set_selection(*ctx.tab, detached);
    Json out = Json::object();
    out["ids"] = Json::array();
    for (NodeId id : detached) out["ids"].push_back(comp_id_json(id));
    return out;
}

// The table is a function-local static, so the returned span stays valid after the call. The last
// number rises from row to row, and new rows should keep that order. The flag after the handler is
// true for commands that edit the document, and false for ones such as goToMain and list, which
// leave its layers as they are.
std::span<const CommandSpec> component_rows() {
    static const CommandSpec kRows[] = {
        {"component.create", "Create component",
         "{ids?}  (one frame/group becomes a component; several layers are wrapped in one)", cmd_component_create, true, {}, 16010},
        {"component.createMultiple", "Create multiple components", "{ids?}", cmd_component_create_multiple, true, {}, 16020},
        {"component.combineVariants", "Combine as variants", "{ids? (components)}", cmd_component_combine_variants, true, {}, 16030},
        {"component.addVariant", "Add variant",
         "{id? (component set or variant), property?, value?}  (duplicates the variant; `property`=`value` names the "
         "new one)",
         cmd_component_add_variant, true, {}, 16040},
        {"component.exposeInstance", "Expose nested instance",
         "{id? (an instance inside a main component), exposed? (default true)} — its properties then show on the "
         "main's instances",
         cmd_component_expose_instance, true, {}, 16070},
        {"component.makeSlot", "Make slot",
         "{id? (a frame inside a main component), name? (the slot property's name; the frame's by default), "
         "preferred? [component or set ids]}  (its instances take any content there)",
         cmd_component_make_slot, true, {}, 16090},
        {"component.removeSlot", "Remove slot",
         "{id? (a slot frame of a main component)}  (instances lose their own content in it)",
         cmd_component_remove_slot, true, {}, 16100},
        {"component.hideWhenPublishing", "Hide when publishing",
         "{ids? (components, sets or layers in them; default the selection), on? (default: toggle, hiding unless all "
         "are hidden)}  keeps them out of the library this file publishes, the way a name starting with `.` or `_` "
         "does: hiding puts a `.` before the name, showing takes the leading `.` and `_` away → {ids, hidden}",
         cmd_component_hide_when_publishing, true, {}, 16130},
        {"component.detach", "Detach instance", "{ids?}", cmd_component_detach, true, {}, 16140},
        {"component.resetInstance", "Reset all changes", "{ids?}", cmd_component_reset_instance, true, {}, 16150},
        {"component.resetOverride", "Reset override",
         "{id?, group? "
         "(fills|strokes|effects|opacity|visible|name|corners|characters|textStyle|padding|gap|alignment|grids|"
         "exports|interactions|size|position|component|props|slot; all when omitted)}",
         cmd_component_reset_override, true, {}, 16160},
        {"component.goToMain", "Go to main component", "{id?}", cmd_component_go_to_main, false, {}, 16170},
        {"component.pushChanges", "Push changes to main component", "{id?}", cmd_component_push_changes, true, {}, 16180},
        {"component.restoreMain", "Restore main component",
         "{id?}  (an instance whose main was deleted becomes the main again, in its place)",
         cmd_component_restore_main, true, {}, 16190},
        {"component.addProperty", "Add component property",
         "{id? (component, set, or a layer inside a component: it gets bound), name, type: "
         "boolean|text|instanceSwap|variant|slot, default?, layer? (node bound to it; a frame for slots), preferred? "
         "(instance swap and slot properties: component or set ids offered first)}",
         cmd_component_add_property, true, {}, 16230},
        {"component.editProperty", "Edit component property",
         "{id? (component or set), name, newName?, default? (variant properties: that variant takes the top-left "
         "place), value? + newValue? (rename a variant value), index? (variant properties: move to this place; the "
         "variants' names follow), preferred? (instance swap and slot properties: component or set ids offered "
         "first)}",
         cmd_component_edit_property, true, {}, 16240},
        {"component.deleteProperty", "Delete component property", "{id? (component or set), name}",
         cmd_component_delete_property, true, {}, 16250},
        {"component.bindProperty", "Bind layer to property",
         "{layer? (default the first of `ids`, else of the selection), ids?, property (null/\"\" unbinds), field?: "
         "visible|characters|mainComponent|slot}",
         cmd_component_bind_property, true, {}, 16260},
        {"component.properties", "Component properties", "{id? (component, set or instance)}",
         cmd_component_properties, false, {}, 16270},
        {"component.list", "List components",
         "{} → [{id, name, type, page, instances, folder (the Assets panel's folders: page, frames, slash names), "
         "label, library?}]",
         cmd_component_list, false, {}, 16280},
        // Gathered with the inspection rows; its handler comes with the code generation of components.
        {"component.playground", "Component playground", R"~({id? (an instance, a component or a component set; default the selection), properties? {name: value} (variant, boolean, text and instance-swap properties, as instance.setProperties takes them), language? css|html|react|swiftui|compose (default react), path? (write the preview there as a PNG), scale? (the PNG's, default 2)} → {component, properties: [{name, type, options?, value}], language, code, width, height, path?}  the component with those property values, tried on a copy: its code and its look. Nothing in the document changes)~", nullptr /* dev mode's (filled in by the wiring) */, false, {}, 21100},
    };
    return kRows;
}

}  // namespace zelto
