#pragma once
// The grid area: a frame's layout grid list: add, remove and move.
#include <span>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// The grid area's rows in catalogue order.
std::span<const CommandSpec> grid_rows();

[[nodiscard]] CmdResult cmd_grid_add(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_grid_remove(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_grid_move(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
