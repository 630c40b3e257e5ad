// Masks: one layer's mask flag toggled, or several layers wrapped in a group whose bottom layer
// masks the rest; releasing clears the flag.
#include "object.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/args_ids.hpp"
#include "areas/edit/structure.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {

CmdResult cmd_object_mask(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids("object.mask", args);
    if (!targets) return std::unexpected(targets.error());
    // A single layer is not wrapped: its flag is flipped, so running the command again on it turns
    // the mask off.
    if (targets->size() == 1) {
        DocTab* tab = ctx.tab;
        if (!tab) return std::unexpected(CmdError::no_document());
        Node* n = doc_node_mut_opt(doc_mut(*tab), targets->front());
        if (!n) return std::unexpected(CmdError::no_such_node(targets->front()));
        n->is_mask = !n->is_mask;
        return cmd_ok();
    }
    // The resolved ids are passed on explicitly, so the group is made of the same layers that were
    // counted above.
    Json wrap_args = Json::object();
    wrap_args["ids"] = node_ids_json(*targets);
    wrap_args["name"] = "Mask group";
    auto wrapped = cmd_wrap_layers(ctx.tab, wrap_args, WrapKind::group);
    // If the wrap is refused, its error is returned and no mask flag is set.
    if (!wrapped) return wrapped;
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    const NodeId group = (*wrapped)["id"].get<NodeId>();
    const Node* g = doc_node(*tab->document, group);
    if (!g) return std::unexpected(CmdError::no_such_node(group));
    if (!g->children.empty()) {
        // Children are stored bottom first: for a group holding A, B, C in that order, A becomes
        // the mask.
        const NodeId bottom = g->children.front();
        Node* n = doc_node_mut_opt(doc_mut(*tab), bottom);
        if (!n) return std::unexpected(CmdError::no_such_node(bottom));
        // Set, not flipped, so a bottom layer that already was a mask stays one.
        n->is_mask = true;
    }
    // The caller gets the wrap's own result, with the new group's id.
    return wrapped;
}

CmdResult cmd_object_release_mask(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids("object.releaseMask", args);
    if (!targets) return std::unexpected(targets.error());
    for (NodeId id : *targets) {
        Node* n = doc_node_mut_opt(ctx.doc(), id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        // Clearing a flag that is already off does no harm to the result. Only the flag is
        // touched; a group made for the mask stays in place.
        n->is_mask = false;
    }
    return cmd_ok();
}

}  // namespace zelto
