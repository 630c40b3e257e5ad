// transform.move and transform.moveTo: the top-level targets shifted in page space.
#include "transform.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "areas/edit/structure.hpp"
#include "zelto/engine/tree_order.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// Both deltas are optional, so {dx: 5} alone shifts along x with dy = 0. The first target whose
// move fails ends the command with that error.
CmdResult cmd_transform_move(const CmdCtx& ctx, const Json& args) {
    const double dx = cmd_arg_number_opt(args, "dx").value_or(0);
    const double dy = cmd_arg_number_opt(args, "dy").value_or(0);
    auto targets = cmd_top_targets_mut("transform.move", ctx.tab, args);
    if (!targets) return std::unexpected(targets.error());
    auto& [doc, top] = *targets;
    for (NodeId id : top)
        if (auto ok = cmd_node_move_by_axes(doc, id, dx, dy, "transform.move", "dx", "dy"); !ok)
            return std::unexpected(ok.error());
    return cmd_ok();
}

// The box around all targets together is read once, before the loop, and every target gets the
// same shift, so their spacing is kept. With a box starting at x0 = 30 and x = 100, each layer
// moves by 70.
CmdResult cmd_transform_move_to(const CmdCtx& ctx, const Json& args) {
    auto targets = cmd_top_targets_mut("transform.moveTo", ctx.tab, args);
    if (!targets) return std::unexpected(targets.error());
    auto& [doc, top] = *targets;
    const auto box = cmd_targets_box(doc, top);
    if (!box) return std::unexpected(cmd_error("transform.moveTo", "nothing to move"));
    // A missing coordinate falls back to the box's own edge, which makes the shift on that axis 0.
    const double x = cmd_arg_number_opt(args, "x").value_or(box->x0);
    const double y = cmd_arg_number_opt(args, "y").value_or(box->y0);
    for (NodeId id : top)
        if (auto ok = cmd_node_move_by_axes(doc, id, x - box->x0, y - box->y0, "transform.moveTo", "x", "y");
            !ok)
            return std::unexpected(ok.error());
    return cmd_ok();
}

}  // namespace zelto
