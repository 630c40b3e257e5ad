#pragma once
// The fill area: a layer's fill list: add, remove, set, move, and pattern fills.
#include <span>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// The fill area's rows in catalogue order.
std::span<const CommandSpec> fill_rows();

[[nodiscard]] CmdResult cmd_fill_add(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_fill_remove(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_fill_set(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_fill_move(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_fill_pattern(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
