#pragma once
// The help area: shortcuts, about, terms, the help page and the getting-started tips.
#include <span>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// The help area's rows in catalogue order.
std::span<const CommandSpec> help_rows();

[[nodiscard]] CmdResult cmd_help_shortcuts(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_help_about(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_help_eula(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_help_page(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_help_getting_started(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
