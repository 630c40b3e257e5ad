#pragma once
// Handlers of the commands that rebuild layers from their geometry: outline stroke, flatten, join,
// reverse, simplify, offset and rasterize.
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

[[nodiscard]] CmdResult cmd_vector_outline_stroke(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_vector_flatten(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_vector_join(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_vector_smooth_join(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_vector_reverse(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_vector_simplify(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_vector_offset(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_rasterize(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
