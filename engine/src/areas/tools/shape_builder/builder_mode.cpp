/*
 * Stores the click mode in the tool state and copies it to the overlay, so that the display agrees
 * before the next pointer event.
 */
#include "areas/tools/shape_builder/builder_mode.hpp"

#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {

CmdResult cmd_shape_builder_mode(const CmdCtx& ctx, const Json& args) {
    const auto mode = cmd_arg_str_opt(args, "mode");
    // A missing mode differs from both words and is refused here too, which makes reading `*mode`
    // below valid.
    if (mode != "merge" && mode != "remove")
        return std::unexpected(CmdError::invalid_params("shapeBuilder.mode", "mode: merge or remove"));
    engine_tools(ctx.engine).builder_remove = *mode == "remove";
    engine_tools(ctx.engine).overlay.builder_remove = engine_tools(ctx.engine).builder_remove;
    // The mode is set even with no tab open.
    if (DocTab* tab = ctx.tab) ++tab->revision;
    Json out = Json::object();
    out["mode"] = *mode;
    return out;
}

}  // namespace zelto
