#pragma once
// The app area: the preferences dialog and the actions palette.
#include <span>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// The app area's rows in catalogue order.
std::span<const CommandSpec> app_rows();

[[nodiscard]] CmdResult cmd_app_preferences(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_app_actions(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_app_quit_ask(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
