#pragma once
// The libraries area: the libraries dialog and the publish form.
#include <span>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// The libraries area's rows in catalogue order.
std::span<const CommandSpec> libraries_rows();

[[nodiscard]] CmdResult cmd_libraries_open(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_libraries_publish(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
