// Slots of instances by command: an instance of a component put into a slot, and a slot given its
// main's default content back.
#include "instance.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "zelto/engine/components/comp_ops.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Edits the content of a slot inside an instance. Both commands take the first target and let
// `comp_resolve_slot` turn it, with the optional `slot` name, into the frame that holds the
// content. Inserting can empty that frame first, then builds an instance in it and selects the
// result; resetting drops the frame's "slot" override and tells whether there was one.
constexpr std::string_view kInsert = "instance.slotInsert";
constexpr std::string_view kReset = "instance.resetSlot";

}  // namespace

CmdResult cmd_instance_slot_insert(const CmdCtx& ctx, const Json& args) {
    auto component = cmd_arg_node_id(kInsert, args, "component");
    if (!component) return std::unexpected(component.error());
    const std::vector<NodeId> targets = cmd_arg_target_ids(ctx.tab, args);
    if (targets.empty()) return std::unexpected(cmd_error(kInsert, "select a slot inside an instance"));
    ChildIndex index;
    if (const Json* i = cmd_arg_value_opt(args, "index")) {
        // A value that gives no whole number is refused, while an absent `index` leaves this
        // empty, which puts the instance on top.
        index = comp_json_whole(*i);
        if (!index) return std::unexpected(cmd_error(kInsert, "`index`: a child index (0 = bottom)"));
    }
    Document& doc = ctx.doc();
    auto frame = comp_resolve_slot(kInsert, doc, targets.front(), cmd_arg_str_opt(args, "slot"));
    if (!frame) return std::unexpected(frame.error());
    // Resolved before anything is removed, so a wrong component leaves the slot's content in
    // place.
    const auto main = instance_main_of(kInsert, doc, *component);
    if (!main) return std::unexpected(main.error());
    // The loop walks a copy of the child list, because each removal changes the frame's own list.
    if (cmd_arg_bool_opt(args, "replace").value_or(false))
        for (NodeId child : std::vector<NodeId>(doc_node(doc, *frame)->children))
            if (auto r = doc_remove_node(doc, child); !r) return std::unexpected(cmd_error_from_doc(r.error()));
    auto inst = comp_instantiate(doc, *main, *frame, 0, 0, index);
    if (!inst) return std::unexpected(cmd_error_from_doc(inst.error()));
    engine_set_selection(*ctx.tab, {*inst});
    Json out = Json::object();
    out["id"] = static_cast<std::uint64_t>(*inst);
    out["slot"] = static_cast<std::uint64_t>(*frame);
    return out;
}

CmdResult cmd_instance_reset_slot(const CmdCtx& ctx, const Json& args) {
    const std::vector<NodeId> targets = cmd_arg_target_ids(ctx.tab, args);
    if (targets.empty()) return std::unexpected(cmd_error(kReset, "select a slot inside an instance"));
    Document& doc = ctx.doc();
    auto frame = comp_resolve_slot(kReset, doc, targets.front(), cmd_arg_str_opt(args, "slot"));
    if (!frame) return std::unexpected(frame.error());
    // Read before the erase, since afterwards the answer would always be false.
    const bool changed = doc_node(doc, *frame)->overrides().contains("slot");
    // The frame is opened for writing only when there is an override to drop. Its children aren't
    // touched here.
    if (changed) doc_node_mut_opt(doc, *frame)->overrides_mut().erase("slot");
    Json out = Json::object();
    out["id"] = static_cast<std::uint64_t>(*frame);
    out["changed"] = changed;
    return out;
}

}  // namespace zelto
