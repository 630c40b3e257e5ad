#pragma once
// The fill area: a layer's fill list: add, remove, set, move, and pattern fills.
#include <span>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The fill area's rows in catalogue order.
std::span<const CommandSpec> fill_rows();

[[nodiscard]] CmdResult cmd_fill_add(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_fill_remove(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_fill_set(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_fill_move(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_fill_pattern(Engine& e, const Json& args);

}  // namespace zelto
