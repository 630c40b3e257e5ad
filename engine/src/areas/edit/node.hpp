#pragma once
// The node area: creating layers by type, setting and reading their properties, moving them in the tree.
#include <span>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// The node area's rows in catalogue order.
std::span<const CommandSpec> node_rows();

[[nodiscard]] CmdResult cmd_node_set(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_node_reparent(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_node_reorder(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
