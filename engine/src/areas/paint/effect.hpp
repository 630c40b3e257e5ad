#pragma once
// The effect area: a layer's effect list: add, remove, set and move.
#include <span>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// The effect area's rows in catalogue order.
std::span<const CommandSpec> effect_rows();

[[nodiscard]] CmdResult cmd_effect_add(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_effect_remove(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_effect_set(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_effect_move(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
