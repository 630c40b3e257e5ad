// transform.scale: every length of the layers and their content grows by one factor about a point.
#include "transform.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "areas/edit/structure.hpp"
#include "areas/edit/transform_ops.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

CmdResult cmd_transform_scale(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "transform.scale";
    // true would read as a factor of 1: a success that scaled nothing.
    if (const Json* v = cmd_arg_value_opt(args, "factor"); v && v->is_boolean())
        return std::unexpected(cmd_error(kCmd, "`factor` must be a number"));
    const auto factor = cmd_arg_number(kCmd, args, "factor");
    if (!factor) return std::unexpected(factor.error());
    if (*factor <= 0) return std::unexpected(cmd_error(kCmd, "`factor` must be positive"));
    auto targets = cmd_top_targets_mut(kCmd, ctx.tab, args);
    if (!targets) return std::unexpected(targets.error());
    auto& [doc, top] = *targets;
    const auto box = cmd_targets_box(doc, top);
    const auto cx = cmd_arg_number_opt(args, "cx"), cy = cmd_arg_number_opt(args, "cy");
    const double px = cx.value_or(box ? box->x0 : 0), py = cy.value_or(box ? box->y0 : 0);
    const double f = *factor;
    // Top-level targets only: no parent in the cache changes while the loop runs.
    ParentWorlds parents;
    for (NodeId id : top) {
        const auto b0 = cmd_layer_box(doc, id, parents);
        if (!b0) continue;
        if (auto ok = node_scale_content(doc, id, f, kCmd); !ok) return std::unexpected(ok.error());
        const auto b1 = cmd_layer_box(doc, id, parents);
        if (!b1) continue;
        const double dx = (b0->x0 - px) * f + px - b1->x0;
        const double dy = (b0->y0 - py) * f + py - b1->y0;
        if (auto ok = cmd_check_finite(kCmd, cx ? "cx" : "factor", {dx}); !ok) return std::unexpected(ok.error());
        if (auto ok = cmd_check_finite(kCmd, cy ? "cy" : "factor", {dy}); !ok) return std::unexpected(ok.error());
        if (auto ok = cmd_node_move_by(doc, id, dx, dy, kCmd, "factor", &parents); !ok)
            return std::unexpected(ok.error());
    }
    return cmd_ok();
}

}  // namespace zelto
