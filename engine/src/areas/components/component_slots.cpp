// Slots of main components by command: a frame of a main component becomes a slot (a slot property
// bound to it) or stops being one.
#include <fmt/format.h>

#include "component.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/components/comp_ops.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/routines/module_routines.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

constexpr std::string_view kMakeSlot = "component.makeSlot";
constexpr std::string_view kRemoveSlot = "component.removeSlot";

bool chain_holds_instance(const Document& doc, NodeId id) { return !comp_chain_instances(doc, id).empty(); }

}  // namespace

// Checks that the frame may become a slot, then hands over to the command that adds properties,
// with the frame as both target and layer. Name clashes, the definition and the binding are thus
// handled in one place.
CmdResult cmd_component_make_slot(const CmdCtx& ctx, const Json& args) {
    const std::vector<NodeId> targets = cmd_arg_target_ids(ctx.tab, args);
    if (targets.empty()) return std::unexpected(cmd_error(kMakeSlot, "select a frame inside a main component"));
    const Document& doc = *ctx.tab->document;
    const NodeId target = targets.front();
    const Node* frame = doc_node(doc, target);
    if (!frame) return std::unexpected(CmdError::no_such_node(target));
    const auto component = comp_enclosing_component(doc, target);
    // The search for a component starts at the node itself, so a component finds itself and has to
    // be excluded by the comparison.
    if (!component || *component == target || chain_holds_instance(doc, target) || !frame->is<FrameKind>())
        return std::unexpected(
            cmd_error(kMakeSlot, "only a frame inside a main component (not inside an instance) can become a slot"));
    if (comp_slot_prop_of_frame(doc, target))
        return std::unexpected(
            CmdError::unavailable(std::string(kMakeSlot), fmt::format("\"{}\" is already a slot", frame->name)));
    const PropertyOwner owner = comp_property_owner(doc, target);
    if (owner.kind == PropertyOwnerKind::none)
        return std::unexpected(cmd_error(kMakeSlot, "the frame isn't inside a component"));
    Json add = Json::object();
    add["id"] = static_cast<std::uint64_t>(target);
    add["layer"] = static_cast<std::uint64_t>(target);
    // A given name is passed on as it is, since adding the property checks it.
    add["name"] = cmd_arg_str_opt(args, "name").value_or(
        comp_default_slot_name(doc, target, owner.id, owner.kind == PropertyOwnerKind::set));
    add["type"] = "slot";
    const Json* preferred = cmd_arg_value_opt(args, "preferred");
    // The key is present even without a list, then holding a JSON null.
    add["preferred"] = preferred ? *preferred : Json();
    return cmd_component_add_property(ctx, add);
}

CmdResult cmd_component_remove_slot(const CmdCtx& ctx, const Json& args) {
    const std::vector<NodeId> targets = cmd_arg_target_ids(ctx.tab, args);
    if (targets.empty()) return std::unexpected(cmd_error(kRemoveSlot, "select a slot frame of a main component"));
    const Document& doc = *ctx.tab->document;
    const NodeId target = targets.front();
    // Tested before the slot lookup, so a layer in an instance gets the message that points to the
    // main component.
    if (chain_holds_instance(doc, target))
        return std::unexpected(CmdError::unavailable(std::string(kRemoveSlot), "slots are removed on the main component"));
    const auto slot = comp_slot_prop_of_frame(doc, target);
    if (!slot) return std::unexpected(cmd_error(kRemoveSlot, "not a slot frame of a main component"));
    Json del = Json::object();
    del["id"] = static_cast<std::uint64_t>(target);
    // The frame only identifies the slot; deletion goes by the property's name and so reaches
    // every carrier that holds it, which in a set can be several variants.
    del["name"] = slot->first;
    if (auto r = cmd_component_delete_property(ctx, del); !r) return std::unexpected(r.error());
    // The result is built here because deleting returns no id or name. The frame itself isn't
    // removed, so its id stays valid for the caller.
    Json out = Json::object();
    out["id"] = static_cast<std::uint64_t>(target);
    out["name"] = slot->first;
    return out;
}

}  // namespace zelto
