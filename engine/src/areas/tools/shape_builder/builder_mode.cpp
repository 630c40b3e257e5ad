#include "areas/tools/shape_builder/builder_mode.hpp"

#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/tools/tool_state.hpp"

namespace zelto {

CmdResult cmd_shape_builder_mode(const CmdCtx& ctx, const Json& args) {
    const auto mode = cmd_arg_str_opt(args, "mode");
    if (mode != "merge" && mode != "remove")
        return std::unexpected(CmdError::invalid_params("shapeBuilder.mode", "mode: merge or remove"));
    ctx.engine.tool->builder_remove = *mode == "remove";
    ctx.engine.tool->overlay.builder_remove = ctx.engine.tool->builder_remove;
    if (DocTab* tab = ctx.engine.active_tab()) ++tab->revision;
    Json out = Json::object();
    out["mode"] = *mode;
    return out;
}

}  // namespace zelto
