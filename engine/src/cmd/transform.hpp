#pragma once
// The transform area: nudging layers and sizes by the nudge amount, moving layers in page space.
#include <span>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The transform area's rows in catalogue order.
std::span<const CommandSpec> transform_rows();

[[nodiscard]] CmdResult cmd_transform_nudge(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_transform_nudge_size(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_transform_move(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_transform_move_to(Engine& e, const Json& args);

}  // namespace zelto
