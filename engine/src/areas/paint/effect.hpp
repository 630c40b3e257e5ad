#pragma once
// The effect area: a layer's effect list: add, remove, set and move.
#include <span>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The effect area's rows in catalogue order.
std::span<const CommandSpec> effect_rows();

[[nodiscard]] CmdResult cmd_effect_add(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_effect_remove(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_effect_set(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_effect_move(Engine& e, const Json& args);

}  // namespace zelto
