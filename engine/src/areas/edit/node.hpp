#pragma once
// The node area: creating layers by type, setting and reading their properties, moving them in the tree.
#include <span>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The node area's rows in catalogue order.
std::span<const CommandSpec> node_rows();

[[nodiscard]] CmdResult cmd_node_set(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_node_get(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_node_reparent(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_node_reorder(Engine& e, const Json& args);

}  // namespace zelto
