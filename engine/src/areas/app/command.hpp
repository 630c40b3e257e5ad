#pragma once
// The command area: running several commands as one undo step.
#include <span>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

[[nodiscard]] CmdResult cmd_command_batch(const CmdCtx& ctx, const Json& args);

// The command area's rows in catalogue order.
std::span<const CommandSpec> command_rows();

}  // namespace zelto
