#pragma once
// The layers area: the layers panel.
#include <span>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// The layers area's rows in catalogue order.
std::span<const CommandSpec> layers_rows();

[[nodiscard]] CmdResult cmd_layers_collapse_all(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
