#pragma once
// What a click of the shape builder tool does: merge the regions or remove them.
#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

class Engine;

// `shapeBuilder.mode` {mode: merge|remove} → {mode}: sets the mode, shows it in the overlay and
// redraws the active tab.
[[nodiscard]] CmdResult cmd_shape_builder_mode(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
