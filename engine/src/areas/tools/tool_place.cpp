// `tool.place`: what a click with the current shape or frame tool makes, centred on a point.
#include "tool.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// Optionally switches the tool, then places. The switch goes through tool_choose, so its refusal
// ends the command before anything is placed; once made, it is not undone if placing fails.
CmdResult cmd_tool_place(const CmdCtx& ctx, const Json& args) {
    if (auto name = cmd_arg_str_opt(args, "tool")) {
        auto kind = tool_kind_from_name(*name);
        if (!kind) return std::unexpected(CmdError::invalid_params("tool.place", "unknown tool `" + *name + "`"));
        if (auto chosen = tool_choose(ctx, *kind); !chosen) return chosen;
    }
    auto x = cmd_arg_number_opt(args, "x");
    auto y = cmd_arg_number_opt(args, "y");
    std::optional<Point> centre;
    // Both coordinates are needed; with only one given, the centre stays unset.
    if (x && y) centre = Point{*x, *y};
    if (auto placed = tool_place(ctx.engine, ctx.tab, centre); !placed) return std::unexpected(placed.error());
    Json out = Json::object();
    // Read after placing, because the ids reported are simply the tab's selection at that point.
    out["ids"] = node_ids_json(ctx.tab ? ctx.tab->selection : std::vector<NodeId>{});
    return out;
}

}  // namespace zelto
