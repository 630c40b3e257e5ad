#pragma once
// The window area: new windows and bringing one to the front.
#include <span>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// The window area's rows in catalogue order.
std::span<const CommandSpec> window_rows();

[[nodiscard]] CmdResult cmd_window_new(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_window_focus(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
